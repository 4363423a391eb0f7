// What stays on this computer, said once at the end of the settings.
export function PrivacySection() {
  return (
    <section className="report-block privacy-block">
      <h2 className="section-title">Privacy</h2>
      <p className="sub muted">
        Everything lives in a local database on this device. No account, no cloud, no telemetry.
        Brindlecove never uploads your activity, and there are no screenshots, keystroke logging, or
        manager dashboards. It is for you, not your boss.
      </p>
    </section>
  );
}
