// Imported teammates' timesheets, rolled up by member and by project, and
// the export of the user's own. Every text from a teammate's file is shown
// as text.
import { useEffect, useMemo, useState } from "react";
import { useLatest } from "../../async/latest";
import { deleteTeamMember, importTeamTimesheet, listTeamSummary } from "../../api/commands";
import { switchAnswer, TEAM_SUMMARY, teamList } from "../../store/viewLoads";
import type { TeamMemberRow, TeamSummaryAnswer } from "../../api/types";
import { confirmDialog, openDialog } from "../../api/shell";
import { errorText } from "../../bridge";
import { BarList } from "../../charts/BarList";
import { HistoryRow } from "../../design/HistoryRow";
import { Icon } from "../../design/Icon";
import { IconButton } from "../../design/IconButton";
import { formatAmount, formatDate, formatDuration } from "../../format/format";
import { showFailure, showToast } from "../../store/toasts";
import { teamSummary } from "./summary";
import { TEAM_FILTERS, TeamExportDialog } from "./TeamExportDialog";
import "./team.css";

const NOTHING: TeamSummaryAnswer = { members: [], rows: [] };

export function TeamView() {
  // The timesheets without their entries, and the core's project rows of them.
  const [answer, setAnswer] = useState<TeamSummaryAnswer>(() => switchAnswer<TeamSummaryAnswer>(TEAM_SUMMARY) ?? NOTHING);
  const [exporting, setExporting] = useState(false);
  const members = answer.members;
  const summary = useMemo(() => teamSummary(answer.members, answer.rows), [answer]);

  // Of overlapping loads (the first one, one after an import or a removal) the latest counts.
  const latest = useLatest();
  async function load(first = false) {
    const current = latest();
    try {
      const a = await (first ? teamList() : listTeamSummary());
      if (current()) setAnswer(a);
    } catch {
      // the previous list stays
    }
  }

  useEffect(() => {
    void load(true);
  }, []);

  async function importTeammate() {
    let path: string | null;
    try {
      path = await openDialog({ filters: TEAM_FILTERS });
    } catch (e) {
      showToast("error", "Import failed: " + errorText(e));
      return;
    }
    if (typeof path !== "string") return;
    try {
      await importTeamTimesheet(path);
    } catch (e) {
      showToast("error", "Import failed: " + errorText(e));
      return;
    }
    await load();
  }

  async function remove(m: TeamMemberRow) {
    try {
      if (!(await confirmDialog("Remove " + m.member + "'s timesheet?"))) return;
      await deleteTeamMember(m.id);
    } catch (e) {
      showFailure(e);
      return;
    }
    await load();
  }

  return (
    <section className="view team-view">
      <div className="view-head" data-drag-region>
        <h1>Team</h1>
        <div className="head-tools">
          <button type="button" className="btn ghost" onClick={() => setExporting(true)}>
            <Icon name="download" size={15} /> Export my timesheet
          </button>
          <button type="button" className="btn primary" onClick={() => void importTeammate()}>
            <Icon name="plus" size={15} /> Import teammate
          </button>
        </div>
      </div>
      <p className="sub muted team-note">
        A privacy-preserving way to roll up a team's hours. Each person exports an approved timesheet
        (completed entries only — no activity or screenshots) and you import them here. No server,
        nothing uploaded.
      </p>
      {members.length === 0 ? (
        <div className="empty">
          <div className="empty-ico">
            <Icon name="projects" size={24} />
          </div>
          <p className="muted">
            No timesheets yet. Import a teammate's <code>.bcteam</code> file, or export your own to share.
          </p>
        </div>
      ) : (
        <>
          <div className="stat-row">
            <div className="stat-card">
              <div className="stat-label">Members</div>
              <div className="stat-value">{members.length}</div>
              <div className="stat-sub muted">timesheets imported</div>
            </div>
            <div className="stat-card">
              <div className="stat-label">Total hours</div>
              <div className="stat-value">{formatDuration(summary.totalSeconds)}</div>
              <div className="stat-sub muted">across the team</div>
            </div>
            <div className="stat-card">
              <div className="stat-label">Billable</div>
              <div className="stat-value">{formatAmount(summary.totalAmount)}</div>
              <div className="stat-sub muted">from members' rates</div>
            </div>
          </div>
          <div className="report-block">
            <div className="section-title">By member</div>
            <div className="rule-list">
              {members.map((m) => (
                <HistoryRow
                  key={m.id}
                  title={m.member}
                  sub={
                    <>
                      {formatDate(m.from_ts)} – {formatDate(m.to_ts)}
                    </>
                  }
                  total={formatDuration(m.total_seconds)}
                >
                  <IconButton icon="trash" label="Remove" danger onClick={() => void remove(m)} />
                </HistoryRow>
              ))}
            </div>
          </div>
          <div className="report-block">
            <div className="section-title">By project</div>
            <BarList
              max={summary.maxSeconds}
              rows={summary.rows.map((r) => ({
                key: r.label,
                label: r.label,
                seconds: r.seconds,
                value: (
                  <>
                    {formatDuration(r.seconds)}
                    {r.amount > 0 && <span className="muted"> · {formatAmount(r.amount)}</span>}
                  </>
                ),
              }))}
            />
          </div>
        </>
      )}
      {exporting && <TeamExportDialog onClose={() => setExporting(false)} />}
    </section>
  );
}
