import { createRoot } from "react-dom/client";
import { windowLabel } from "./api/shell";
import "./design/index.css";
import { HudPanel } from "./hud/HudPanel";
import { AppShell } from "./shell/AppShell";

// Both windows load this page; the heads-up window shows its panel, every
// other window the whole application.
async function start(): Promise<void> {
  const root = document.getElementById("root");
  if (!root) return;
  let label = "main";
  try {
    label = await windowLabel();
  } catch {
    label = "main";
  }
  if (label === "hud") {
    document.body.classList.add("hud-window");
    createRoot(root).render(<HudPanel />);
  } else {
    createRoot(root).render(<AppShell />);
  }
}

void start();
