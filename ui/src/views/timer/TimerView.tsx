// Placeholder until the view is built: its head with the title.
export function TimerView() {
  return (
    <section className="view">
      <div className="view-head" data-drag-region>
        <h1>Timer</h1>
      </div>
    </section>
  );
}
