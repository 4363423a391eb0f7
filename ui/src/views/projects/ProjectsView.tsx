// The projects list: active projects, then the archived ones, each with its
// recent time, rate and budget meter.
import { useEffect, useMemo, useState, type KeyboardEvent } from "react";
import { useLatest } from "../../async/latest";
import { confirmDialog } from "../../api/shell";
import type { Project, ProjectTotal } from "../../api/types";
import { Icon } from "../../design/Icon";
import { IconButton } from "../../design/IconButton";
import { formatDuration } from "../../format/format";
import { lastAnswer } from "../../store/lastAnswer";
import { PROJECT_TOTALS, projectTotals } from "../../store/viewLoads";
import { useStore } from "../../store/store";
import { showFailure } from "../../store/toasts";
import { budgetMeter, monthSpent, windowTotals, type SecondsById } from "./budget";
import { ProjectEditor } from "./ProjectEditor";
import "./projects.css";
import { projectColor } from "../../design/projectColor";

interface RowProps {
  project: Project;
  month: SecondsById;
  allTime: SecondsById;
  tracked: SecondsById;
  onEdit: (p: Project) => void;
}

function ProjectRow({ project: p, month, allTime, tracked, onEdit }: RowProps) {
  const meter = budgetMeter(p, month, allTime);
  const edit = () => onEdit(p);
  const onKey = (e: KeyboardEvent) => {
    if (e.key === "Enter" || e.key === " ") {
      e.preventDefault();
      edit();
    }
  };
  const remove = async () => {
    try {
      if (!(await confirmDialog(`Delete "${p.name}"? Its time entries are kept but detached from any project.`))) return;
      await useStore.getState().deleteProject(p.id);
    } catch (e) {
      showFailure(e);
    }
  };
  return (
    <div className="project-row">
      <span className="entry-dot" style={{ background: projectColor(p.color) }} />
      <div className="project-main" role="button" tabIndex={0} onClick={edit} onKeyDown={onKey}>
        <div className="project-name">{p.name}</div>
        {p.client && <div className="project-client muted">{p.client}</div>}
        {meter && (
          <div className={meter.state ? `budget-line ${meter.state}` : "budget-line"}>
            <div className="budget-meter">
              <div className="budget-meter-fill" style={{ width: `${meter.fill}%` }} />
            </div>
            <span className="budget-text">{meter.text}</span>
          </div>
        )}
      </div>
      <span className="project-total muted">{formatDuration(tracked.get(p.id) ?? 0)} tracked</span>
      <span className="project-rate muted">{p.hourly_rate != null ? `${p.hourly_rate}/hr` : "—"}</span>
      <div className="entry-actions">
        <IconButton icon="edit" label="Edit" onClick={edit} />
        <IconButton icon="trash" label="Delete" danger onClick={remove} />
      </div>
    </div>
  );
}

const NONE: ProjectTotal[] = [];

export function ProjectsView() {
  const projects = useStore((s) => s.projects);
  const entries = useStore((s) => s.entries);
  const totalsStamp = useStore((s) => s.totalsStamp);
  const [totals, setTotals] = useState<ProjectTotal[]>(() => lastAnswer<ProjectTotal[]>(PROJECT_TOTALS, totalsStamp) ?? NONE);
  const allTime = useMemo<SecondsById>(() => new Map(totals.map((t) => [t.project_id, t.seconds])), [totals]);
  const [editor, setEditor] = useState<{ project?: Project } | null>(null);
  const beginTotals = useLatest();

  // Asked again whenever finished entries change; an answer that comes after
  // the next change is dropped, and a failure keeps the previous figures.
  useEffect(() => {
    const current = beginTotals();
    projectTotals(totalsStamp).then(
      (list) => {
        if (current()) setTotals(list);
      },
      () => {},
    );
  }, [totalsStamp, beginTotals]);

  const month = useMemo(() => monthSpent(entries, new Date()), [entries]);
  const tracked = useMemo(() => windowTotals(entries), [entries]);
  const active = projects.filter((p) => !p.archived);
  const archived = projects.filter((p) => p.archived);
  const onEdit = (project: Project) => setEditor({ project });
  const row = (p: Project) => (
    <ProjectRow key={p.id} project={p} month={month} allTime={allTime} tracked={tracked} onEdit={onEdit} />
  );

  return (
    <section className="view projects-view">
      <div className="view-head" data-drag-region>
        <h1>Projects</h1>
        <button type="button" className="btn primary" onClick={() => setEditor({})}>
          <Icon name="plus" size={15} />
          New project
        </button>
      </div>
      {active.length === 0 && <div className="empty muted">No active projects yet.</div>}
      {active.length > 0 && <div className="project-list">{active.map(row)}</div>}
      {archived.length > 0 && (
        <>
          <h3 className="section-title muted">Archived</h3>
          <div className="project-list archived">{archived.map(row)}</div>
        </>
      )}
      {editor && <ProjectEditor project={editor.project} onClose={() => setEditor(null)} />}
    </section>
  );
}
