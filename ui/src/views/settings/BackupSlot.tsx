// The backup dialog as the settings view opens it: "export" or "restore".
export { BackupDialog as BackupSlot } from "../../backup-dialog";
export type BackupMode = "export" | "restore";
