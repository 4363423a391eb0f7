// Placeholder until the view is built: its head with the title.
export function TeamView() {
  return (
    <section className="view">
      <div className="view-head" data-drag-region>
        <h1>Team</h1>
      </div>
    </section>
  );
}
