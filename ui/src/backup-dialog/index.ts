export { BackupDialog, BACKUP_FILE_NAME, type BackupDialogProps } from "./BackupDialog";
export { onBackupRestored } from "./restored";
