// Every preference on one scrolling page. Interface preferences go straight
// into the store (saved at once); the shell's switches and sync settings go
// through its commands.
import { useEffect, useState, type ChangeEvent } from "react";
import { openDialog } from "../../api/shell";
import { Icon } from "../../design/Icon";
import { hourLabel } from "../../format/dates";
import { useStore } from "../../store/store";
import { showFailure, showToast } from "../../store/toasts";
import { APP_VERSION, switchAnswer, versionText } from "../../store/viewLoads";
import { BackupSlot, type BackupMode } from "./BackupSlot";
import { ImportSection } from "./ImportSection";
import { NumberField } from "./NumberField";
import {
  atLeastOne,
  breakMinutesInput,
  focusMinutesInput,
  logoAccepted,
  weeklyGoalInput,
} from "./rules";
import { SyncSection } from "./SyncSection";
import "./settings.css";
import { projectColor } from "../../design/projectColor";

const ignore = () => {};
const HOURS = Array.from({ length: 24 }, (_, h) => h);

function Tracking() {
  const autoTracking = useStore((s) => s.autoTracking);
  const browserDetail = useStore((s) => s.browserDetail);
  return (
    <section className="report-block">
      <h2 className="section-title">Automatic activity tracking</h2>
      <p className="sub muted">
        Records only which application is in front, sampled on-device, so time you forgot to track isn't
        lost. No window titles, no content, no screenshots, nothing uploaded. See it in the Activity tab.
        Off by default.
      </p>
      <label className="field-check">
        <input
          type="checkbox"
          checked={autoTracking}
          onChange={(e) => useStore.getState().setAutoTracking(e.target.checked).catch(showFailure)}
        />
        <span>Automatically record foreground app usage</span>
      </label>
      <label className="field-check">
        <input
          type="checkbox"
          checked={browserDetail}
          disabled={!autoTracking && !browserDetail}
          onChange={(e) => useStore.getState().setBrowserDetail(e.target.checked).catch(showFailure)}
        />
        <span>
          Also record the active browser tab's <b>domain</b> (Safari, Chrome, Brave, Edge, Arc)
        </span>
      </label>
      <p className="settings-note muted">
        Domain only, e.g. <code>github.com</code> — never the full URL, page title, or content. Requires
        automatic tracking to be on.
      </p>
    </section>
  );
}

function Rules() {
  const rules = useStore((s) => s.rules);
  useStore((s) => s.projects); // redraw when project names or colours change
  const projectById = useStore((s) => s.projectById);
  return (
    <section className="report-block">
      <h2 className="section-title">Auto-assignment rules</h2>
      <p className="sub muted">
        Map an app or website to a project. Matching activity is suggested against that project when you
        draft a timesheet. Create rules from the Activity tab (the folder icon on any block).
      </p>
      {rules.length === 0 ? (
        <div className="empty muted settings-empty">No rules yet.</div>
      ) : (
        <div className="rule-list">
          {rules.map((r) => {
            const p = projectById(r.project_id);
            return (
              <div className="rule-row" key={r.id}>
                <span className="rule-type">{r.match_type === "domain" ? "Site" : "App"}</span>
                <span className="rule-pattern">{r.pattern}</span>
                <span className="rule-arrow muted">→</span>
                <span className="rule-project">
                  <span className="rule-dot" style={{ background: p ? projectColor(p.color) : "var(--border)" }} />
                  {p ? p.name : "—"}
                </span>
                <button
                  className="icon-btn danger"
                  title="Delete rule"
                  aria-label="Delete rule"
                  onClick={() => useStore.getState().deleteRule(r.id).catch(showFailure)}
                >
                  <Icon name="trash" size={15} />
                </button>
              </div>
            );
          })}
        </div>
      )}
    </section>
  );
}

function Preferences() {
  const settings = useStore((s) => s.settings);
  const set = useStore((s) => s.setSettings);
  const [version, setVersion] = useState<string | null>(() => switchAnswer<string>(APP_VERSION) ?? null);

  useEffect(() => {
    let live = true;
    versionText().then((v) => live && setVersion(v), ignore);
    return () => {
      live = false;
    };
  }, []);

  const checkUpdates = () => {
    showToast("info", "Checking for updates…");
    window.dispatchEvent(new Event("bc-check-updates"));
  };

  const chooseCalendar = async () => {
    try {
      const path = await openDialog({ filters: [{ name: "Calendar", extensions: ["ics"] }] });
      if (path) set({ calendarPath: path });
    } catch {
      // Nothing chosen, nothing changed.
    }
  };

  return (
    <>
      <section className="report-block">
        <h2 className="section-title">Idle detection</h2>
        <p className="sub muted">
          When a timer is running and you step away, Brindlecove offers to keep or discard the idle time
          when you return. It reads only the time since your last input, never the input itself.
        </p>
        <label className="field-check">
          <input
            type="checkbox"
            checked={settings.idleEnabled}
            onChange={(e) => set({ idleEnabled: e.target.checked })}
          />
          <span>Prompt me when I return after being idle</span>
        </label>
        <NumberField
          label="Idle threshold (minutes)"
          min={1}
          value={settings.idleThresholdMin}
          disabled={!settings.idleEnabled}
          store={(t) => set({ idleThresholdMin: atLeastOne(t) })}
        />
      </section>

      <section className="report-block">
        <h2 className="section-title">Long-running timer nudge</h2>
        <p className="sub muted">
          Get a local notification if a timer has been running longer than expected, so you never bill a
          client for an overnight timer.
        </p>
        <label className="field-check">
          <input
            type="checkbox"
            checked={settings.nudgeEnabled}
            onChange={(e) => set({ nudgeEnabled: e.target.checked })}
          />
          <span>Notify me about long-running timers</span>
        </label>
        <NumberField
          label="Notify after (hours)"
          min={1}
          value={settings.nudgeAfterHours}
          disabled={!settings.nudgeEnabled}
          store={(t) => set({ nudgeAfterHours: atLeastOne(t) })}
        />
      </section>

      <section className="report-block">
        <h2 className="section-title">Updates</h2>
        <p className="sub muted">
          Updates are downloaded from Brindlecove's release server and verified against a signing key
          baked into the app before anything is installed. Checking sends no data beyond the request
          itself.
        </p>
        <div className="settings-actions">
          <button className="btn ghost" onClick={checkUpdates}>
            Check for updates
          </button>
          {version !== null && <span className="muted settings-version">{"Brindlecove v" + version}</span>}
        </div>
      </section>

      <section className="report-block">
        <h2 className="section-title">Daily review</h2>
        <p className="sub muted">
          When automatic tracking has drafted entries for your day, Brindlecove offers them as a one-tap
          review on the Timer view and sends one gentle local reminder after the hour you pick. Nothing is
          added without you.
        </p>
        <label className="field-check">
          <input
            type="checkbox"
            checked={settings.dailyReviewEnabled}
            onChange={(e) => set({ dailyReviewEnabled: e.target.checked })}
          />
          <span>Offer a daily review of drafted time</span>
        </label>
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

      <section className="report-block">
        <h2 className="section-title">Focus sessions</h2>
        <p className="sub muted">
          Pomodoro-style work blocks: the timer stops when a block completes, you get a break reminder, and
          the tracked entry feeds your deep-work stats. Toggle from the target icon in the timer bar too.
        </p>
        <label className="field-check">
          <input
            type="checkbox"
            checked={settings.focusEnabled}
            onChange={(e) => set({ focusEnabled: e.target.checked })}
          />
          <span>Run timers as focus sessions</span>
        </label>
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

      <section className="report-block">
        <h2 className="section-title">Weekly focus goal</h2>
        <p className="sub muted">
          Your personal target for tracked hours per week — it drives the goal ring in Reports and the week
          meter on the Timer. Yours alone; never shared, never a boss metric. Set 0 to turn it off.
        </p>
        <NumberField
          label="Hours per week"
          min={0}
          max={168}
          value={settings.weeklyGoalHours}
          store={(t) => set({ weeklyGoalHours: weeklyGoalInput(t) })}
        />
      </section>
    </>
  );
}

function BusinessProfile() {
  const settings = useStore((s) => s.settings);
  const set = useStore((s) => s.setSettings);

  const chooseLogo = (e: ChangeEvent<HTMLInputElement>) => {
    const input = e.target;
    const file = input.files?.[0];
    input.value = "";
    if (!file) return;
    if (!logoAccepted(file.size)) {
      showToast("error", "Choose an image under 1 MB.");
      return;
    }
    const reader = new FileReader();
    reader.onload = () => {
      if (typeof reader.result === "string") useStore.getState().setSettings({ logo: reader.result });
    };
    reader.readAsDataURL(file);
  };

  return (
    <section className="report-block">
      <h2 className="section-title">Business profile</h2>
      <p className="sub muted">Shown on the invoices you generate. Your logo and details stay on this device.</p>
      <div className="field">
        <span>Logo</span>
        <div className="logo-row">
          {settings.logo ? (
            <img className="logo-preview" src={settings.logo} alt="logo" />
          ) : (
            <div className="logo-empty muted">No logo</div>
          )}
          <label className="btn ghost logo-choose">
            Choose image
            <input type="file" accept="image/*" hidden onChange={chooseLogo} />
          </label>
          {settings.logo && (
            <button className="btn ghost" onClick={() => set({ logo: "" })}>
              Remove
            </button>
          )}
        </div>
      </div>
      <label className="field">
        <span>Business name</span>
        <input
          value={settings.businessName}
          placeholder="e.g. Northwind Studio"
          onChange={(e) => set({ businessName: e.target.value })}
        />
      </label>
      <label className="field">
        <span>Business details (address, email…)</span>
        <textarea
          rows={3}
          value={settings.businessDetails}
          placeholder={"123 Main St\nhello@example.com"}
          onChange={(e) => set({ businessDetails: e.target.value })}
        />
      </label>
      <label className="field">
        <span>Default currency symbol</span>
        <input
          className="currency-input"
          value={settings.currency}
          placeholder="$"
          onChange={(e) => set({ currency: e.target.value })}
        />
      </label>
      <label className="field">
        <span>Payment link (Stripe, PayPal)</span>
        <input
          value={settings.paymentLink}
          placeholder="https://buy.stripe.com/your-link"
          onChange={(e) => set({ paymentLink: e.target.value })}
        />
      </label>
      <p className="settings-hint muted">
        Adds a "Pay online" button to your invoices. Your own link — we don't process payments.
      </p>
    </section>
  );
}

function Backup() {
  const [mode, setMode] = useState<BackupMode | null>(null);
  return (
    <section className="report-block">
      <h2 className="section-title">Backup</h2>
      <p className="sub muted">
        A one-off encrypted snapshot of everything — projects, time, activity, and rules. Only your
        passphrase can open it; we never see your data and cannot recover a lost passphrase. (For
        continuous multi-device sync, use "Sync across devices" above.)
      </p>
      <div className="settings-actions">
        <button className="btn ghost" onClick={() => setMode("export")}>
          <Icon name="download" size={15} /> Export backup
        </button>
        <button className="btn ghost" onClick={() => setMode("restore")}>
          <Icon name="resume" size={15} /> Restore backup
        </button>
      </div>
      {mode !== null && <BackupSlot mode={mode} onClose={() => setMode(null)} />}
    </section>
  );
}

export function SettingsView() {
  return (
    <section className="view settings-view">
      <div className="view-head" data-drag-region>
        <h1>Settings</h1>
      </div>
      <Tracking />
      <Rules />
      <Preferences />
      <BusinessProfile />
      <SyncSection />
      <Backup />
      <ImportSection />
      <section className="report-block privacy-block">
        <h2 className="section-title">Privacy</h2>
        <p className="sub muted">
          Everything lives in a local database on this device. No account, no cloud, no telemetry.
          Brindlecove never uploads your activity, and there are no screenshots, keystroke logging, or
          manager dashboards. It is for you, not your boss.
        </p>
      </section>
    </section>
  );
}
