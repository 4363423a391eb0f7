// The calendar file drawn behind the timeline: chosen, shown by its path, removed.
import { openDialog } from "../../api/shell";
import { useStore } from "../../store/store";

export function CalendarSection() {
  const settings = useStore((s) => s.settings);
  const set = useStore((s) => s.setSettings);

  const chooseCalendar = async () => {
    try {
      const path = await openDialog({ filters: [{ name: "Calendar", extensions: ["ics"] }] });
      if (path) set({ calendarPath: path });
    } catch {
      // Nothing chosen, nothing changed.
    }
  };

  return (
    <section className="report-block">
      <h2 className="section-title">Calendar overlay</h2>
      <p className="sub muted">
        Show events from a calendar file behind your tracked time in the Timeline, so "what was that
        gap?" answers itself. Read-only: nothing is imported, nothing leaves the device. Export an .ics
        from Calendar or subscribe-and-save one.
      </p>
      {settings.calendarPath ? (
        <div className="settings-actions">
          <span className="pattern-chip">{settings.calendarPath}</span>
          <button className="btn ghost" onClick={() => set({ calendarPath: "" })}>
            Remove
          </button>
        </div>
      ) : (
        <button className="btn ghost" onClick={() => void chooseCalendar()}>
          Choose calendar file (.ics)
        </button>
      )}
    </section>
  );
}
