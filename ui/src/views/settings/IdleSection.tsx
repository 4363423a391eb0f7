// The away prompt: on or off, and after how many idle minutes.
import { useStore } from "../../store/store";
import { NumberField } from "./NumberField";
import { atLeastOne } from "./rules";
import { CheckField } from "./CheckField";

export function IdleSection() {
  const settings = useStore((s) => s.settings);
  const set = useStore((s) => s.setSettings);
  return (
    <section className="report-block">
      <h2 className="section-title">Idle detection</h2>
      <p className="sub muted">
        When a timer is running and you step away, Brindlecove offers to keep or discard the idle time
        when you return. It reads only the time since your last input, never the input itself.
      </p>
      <CheckField checked={settings.idleEnabled} change={(on) => set({ idleEnabled: on })}>
        Prompt me when I return after being idle
      </CheckField>
      <NumberField
        label="Idle threshold (minutes)"
        min={1}
        value={settings.idleThresholdMin}
        disabled={!settings.idleEnabled}
        store={(t) => set({ idleThresholdMin: atLeastOne(t) })}
      />
    </section>
  );
}
