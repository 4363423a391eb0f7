// Placeholder until the view is built: its head with the title.
export function SettingsView() {
  return (
    <section className="view">
      <div className="view-head" data-drag-region>
        <h1>Settings</h1>
      </div>
    </section>
  );
}
