// Placeholder until the view is built: its head with the title.
export function ActivityView() {
  return (
    <section className="view">
      <div className="view-head" data-drag-region>
        <h1>Activity</h1>
      </div>
    </section>
  );
}
