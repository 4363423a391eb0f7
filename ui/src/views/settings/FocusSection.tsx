// Focus sessions: on or off, the block and the break in minutes.
import { useStore } from "../../store/store";
import { NumberField } from "./NumberField";
import { breakMinutesInput, focusMinutesInput } from "./rules";
import { CheckField } from "./CheckField";

export function FocusSection() {
  const settings = useStore((s) => s.settings);
  const set = useStore((s) => s.setSettings);
  return (
    <section className="report-block">
      <h2 className="section-title">Focus sessions</h2>
      <p className="sub muted">
        Pomodoro-style work blocks: the timer stops when a block completes, you get a break reminder, and
        the tracked entry feeds your deep-work stats. Toggle from the target icon in the timer bar too.
      </p>
      <CheckField checked={settings.focusEnabled} change={(on) => set({ focusEnabled: on })}>
        Run timers as focus sessions
      </CheckField>
      <div className="field-row">
        <NumberField
          label="Focus block (minutes)"
          min={5}
          max={180}
          value={settings.focusMinutes}
          disabled={!settings.focusEnabled}
          store={(t) => set({ focusMinutes: focusMinutesInput(t) })}
        />
        <NumberField
          label="Break (minutes)"
          min={1}
          max={60}
          value={settings.breakMinutes}
          disabled={!settings.focusEnabled}
          store={(t) => set({ breakMinutes: breakMinutesInput(t) })}
        />
      </div>
    </section>
  );
}
