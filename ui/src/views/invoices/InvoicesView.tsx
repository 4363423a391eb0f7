// Placeholder until the view is built: its head with the title.
export function InvoicesView() {
  return (
    <section className="view">
      <div className="view-head" data-drag-region>
        <h1>Invoices</h1>
      </div>
    </section>
  );
}
