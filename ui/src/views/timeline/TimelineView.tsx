// Placeholder until the view is built: its head with the title.
export function TimelineView() {
  return (
    <section className="view">
      <div className="view-head" data-drag-region>
        <h1>Timeline</h1>
      </div>
    </section>
  );
}
