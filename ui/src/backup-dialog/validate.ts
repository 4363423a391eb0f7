// The passphrase checks made before any file dialog opens. Length is counted
// in the page's text units; the shell counts characters and may still refuse.
export type BackupMode = "export" | "restore";

export const modeOf = (mode: string): BackupMode => (mode === "export" ? "export" : "restore");

export function passphraseError(mode: BackupMode, passphrase: string, confirmation: string): string | null {
  if (passphrase === "") return "Enter a passphrase.";
  if (mode === "export") {
    if (passphrase.length < 8) return "Passphrase must be at least 8 characters.";
    if (passphrase !== confirmation) return "Passphrases don't match.";
  }
  return null;
}
