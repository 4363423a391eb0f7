// Both windows load this page; the heads-up window shows its panel, every
// other window the whole application.
import { createRoot, type Root } from "react-dom/client";
import { windowLabel } from "../api/shell";
import { HudPanel } from "../hud/HudPanel";
import { useStore } from "../store/store";
import { AppShell } from "./AppShell";

export async function startPage(element: HTMLElement): Promise<Root> {
  let label = "main";
  try {
    label = await windowLabel();
  } catch {
    label = "main";
  }
  const root = createRoot(element);
  if (label === "hud") {
    document.body.classList.add("hud-window");
    root.render(<HudPanel />);
  } else {
    // The shell reads the first data while the page draws its frame.
    const loading = useStore.getState().init();
    root.render(<AppShell loading={loading} />);
  }
  return root;
}
