// The project drop-down shared by the entry editor, the timer bar and the
// rule dialog: a colour dot and "No project" followed by the store's projects.
import type { Project } from "../api/types";
import { useStore } from "../store/store";
import "./entry-editor.css";
import { projectColor } from "../design/projectColor";

export function projectLabel(p: Project): string {
  const base = p.client ? `${p.client} · ${p.name}` : p.name;
  return p.archived ? `${base} (archived)` : base;
}

export interface ProjectSelectProps {
  value: string | null;
  onChange: (projectId: string | null) => void;
  includeArchived?: boolean;
  // As wide as the chosen label (within the room it has), not as the longest.
  fit?: boolean;
}

export function ProjectSelect({ value, onChange, includeArchived = false, fit = false }: ProjectSelectProps) {
  const projects = useStore((s) => s.projects);
  const selected = value ? projects.find((p) => p.id === value) : undefined;
  const shown = includeArchived ? projects : projects.filter((p) => !p.archived);
  const label = selected ? projectLabel(selected) : "No project";
  return (
    <div className={fit ? "project-select fit" : "project-select"}>
      <span className="project-dot" style={{ background: selected ? projectColor(selected.color) : "var(--border)" }} />
      {fit && (
        <span className="project-select-sizer" aria-hidden="true">
          {label}
        </span>
      )}
      <select
        aria-label="Project"
        title={fit ? label : undefined}
        value={value ?? ""}
        onChange={(e) => onChange(e.target.value === "" ? null : e.target.value)}
      >
        <option value="">No project</option>
        {shown.map((p) => (
          <option key={p.id} value={p.id}>
            {projectLabel(p)}
          </option>
        ))}
      </select>
    </div>
  );
}
