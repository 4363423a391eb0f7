// The auto-assignment rules, each with its project and a delete button.
import { IconButton } from "../../design/IconButton";
import { projectColor } from "../../design/projectColor";
import { useStore } from "../../store/store";
import { showFailure } from "../../store/toasts";

export function RulesSection() {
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
                <IconButton
                  icon="trash"
                  label="Delete rule"
                  size={15}
                  danger
                  onClick={() => useStore.getState().deleteRule(r.id).catch(showFailure)}
                />
              </div>
            );
          })}
        </div>
      )}
    </section>
  );
}
