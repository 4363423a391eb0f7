// Both windows load this page; the heads-up window shows its panel, every
// other window the whole application.
import { createRoot, type Root } from "react-dom/client";
import { windowLabel } from "../api/shell";
import { keepRestState } from "../design/rest";
import { HudPanel } from "../hud/HudPanel";
import { settledOrAfter } from "../store/settledOrAfter";
import { useStore } from "../store/store";
import { AppShell } from "./AppShell";
import { keepEarlyKeys } from "./earlyKeys";

// How long the first frame of the application waits for the first load. A
// load that answers sooner is drawn at once, sparing the engine a whole
// page of "Loading…" laid out and painted just before the view; a slower
// one shows "Loading…" then.
export const FIRST_FRAME_WAIT_MS = 400;

export async function startPage(element: HTMLElement): Promise<Root> {
  const earlyKeys = keepEarlyKeys(window);
  let label = "main";
  try {
    label = await windowLabel();
  } catch {
    label = "main";
  }
  keepRestState(window, document, document.documentElement);
  const root = createRoot(element);
  if (label === "hud") {
    document.body.classList.add("hud-window");
    earlyKeys();
    root.render(<HudPanel />);
  } else {
    const loading = useStore.getState().init();
    await settledOrAfter(loading, FIRST_FRAME_WAIT_MS);
    root.render(<AppShell loading={loading} earlyKeys={earlyKeys} />);
  }
  return root;
}
