// The long-running timer notification: on or off, and after how many hours.
import { useStore } from "../../store/store";
import { NumberField } from "./NumberField";
import { atLeastOne } from "./rules";
import { CheckField } from "./CheckField";

export function NudgeSection() {
  const settings = useStore((s) => s.settings);
  const set = useStore((s) => s.setSettings);
  return (
    <section className="report-block">
      <h2 className="section-title">Long-running timer nudge</h2>
      <p className="sub muted">
        Get a local notification if a timer has been running longer than expected, so you never bill a
        client for an overnight timer.
      </p>
      <CheckField checked={settings.nudgeEnabled} change={(on) => set({ nudgeEnabled: on })}>
        Notify me about long-running timers
      </CheckField>
      <NumberField
        label="Notify after (hours)"
        min={1}
        value={settings.nudgeAfterHours}
        disabled={!settings.nudgeEnabled}
        store={(t) => set({ nudgeAfterHours: atLeastOne(t) })}
      />
    </section>
  );
}
