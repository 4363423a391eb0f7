// Placeholder until the view is built: its head with the title.
export function ReportsView() {
  return (
    <section className="view">
      <div className="view-head" data-drag-region>
        <h1>Reports</h1>
      </div>
    </section>
  );
}
