// The daily review: on or off, and the hour from which it reminds.
import { hourLabel } from "../../format/dates";
import { useStore } from "../../store/store";
import { CheckField } from "./CheckField";

const HOURS = Array.from({ length: 24 }, (_, h) => h);

export function DailyReviewSection() {
  const settings = useStore((s) => s.settings);
  const set = useStore((s) => s.setSettings);
  return (
    <section className="report-block">
      <h2 className="section-title">Daily review</h2>
      <p className="sub muted">
        When automatic tracking has drafted entries for your day, Brindlecove offers them as a one-tap
        review on the Timer view and sends one gentle local reminder after the hour you pick. Nothing is
        added without you.
      </p>
      <CheckField checked={settings.dailyReviewEnabled} change={(on) => set({ dailyReviewEnabled: on })}>
        Offer a daily review of drafted time
      </CheckField>
      <label className="field">
        <span>Remind me after</span>
        <select
          value={settings.dailyReviewHour}
          disabled={!settings.dailyReviewEnabled}
          onChange={(e) => set({ dailyReviewHour: Number(e.target.value) })}
        >
          {HOURS.map((h) => (
            <option key={h} value={h}>
              {hourLabel(h)}
            </option>
          ))}
        </select>
      </label>
    </section>
  );
}
