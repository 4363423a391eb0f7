// Placeholder until the view is built: its head with the title.
export function ProjectsView() {
  return (
    <section className="view">
      <div className="view-head" data-drag-region>
        <h1>Projects</h1>
      </div>
    </section>
  );
}
