// The heads-up window's page; an empty card until the panel is built.
export function HudPanel() {
  return <div className="hud-panel" />;
}
