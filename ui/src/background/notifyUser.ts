// A system notification, when the desktop lets us post one. The shell is
// asked every time: the desktop's answer can change while the page runs.
// Nothing here ever fails or shows anything.
import { isPermissionGranted, requestPermission, sendNotification } from "../api/shell";

export async function notifyUser(title: string, body: string): Promise<void> {
  try {
    let permitted = await isPermissionGranted();
    if (!permitted) permitted = (await requestPermission()) === "granted";
    if (permitted) await sendNotification(title, body);
  } catch {
    // A notification is a courtesy; the toasts beside it still show.
  }
}
