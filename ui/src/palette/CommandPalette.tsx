// One field that is at once a quick-add line and a filter over commands:
// start/stop, the jumps to the views and recent work to resume.
import { useEffect, useMemo, useRef, useState, type KeyboardEvent } from "react";
import type { Project } from "../api/types";
import { useLatest } from "../async/latest";
import { errorText } from "../bridge";
import { Modal } from "../dialog/Modal";
import { Icon } from "../design/Icon";
import { formatDuration } from "../format/format";
import { QuickAddRow, quickAddSeconds } from "../quick-add/QuickAddRow";
import { isReloadFailed } from "../store/afterWrite";
import { useStore, type ViewId } from "../store/store";
import { showToast } from "../store/toasts";
import { clampSelection, paletteRows, type PaletteRow } from "./paletteRows";
import "./palette.css";
import { projectColor } from "../design/projectColor";

async function runRow(row: PaletteRow<Project>): Promise<void> {
  const s = useStore.getState();
  switch (row.kind) {
    case "add": {
      const { parsed } = row;
      const project = parsed.project;
      await s.createEntry(
        project?.id ?? null,
        parsed.description || project?.name || "",
        parsed.start.toISOString(),
        parsed.end.toISOString(),
        true,
        parsed.tags,
      );
      const on = project ? ` on ${project.name}` : "";
      showToast("success", `Added ${formatDuration(quickAddSeconds(parsed))}${on}`);
      return;
    }
    case "action":
      if (row.key === "stop") {
        await s.stopRunning();
        showToast("success", "Timer stopped");
      } else {
        await s.startTimer(null, "");
        showToast("success", "Timer running");
      }
      return;
    case "view":
      s.setView(row.view as ViewId);
      return;
    case "resume":
      await s.startTimer(row.projectId, row.description);
      showToast("success", `Timer running — ${row.label}`);
      return;
  }
}

export function CommandPalette({ onClose }: { onClose: () => void }) {
  const projects = useStore((s) => s.projects);
  const entries = useStore((s) => s.entries);
  const running = useStore((s) => s.running);
  const [query, setQuery] = useState("");
  const [selected, setSelected] = useState(0);
  const [busy, setBusy] = useState(false);
  const busyRef = useRef(false);
  const listRef = useRef<HTMLDivElement>(null);
  const latest = useLatest();

  const rows = useMemo(
    () => paletteRows(query, { projects, entries, running }, new Date()),
    [query, projects, entries, running],
  );
  const index = clampSelection(selected, rows.length);

  useEffect(() => {
    if (index !== selected) setSelected(index);
  }, [index, selected]);

  useEffect(() => {
    const el = listRef.current?.querySelector<HTMLElement>(`[data-idx="${index}"]`);
    el?.scrollIntoView?.({ block: "nearest" });
  }, [index]);

  const choose = async (row: PaletteRow<Project> | undefined) => {
    if (!row || busyRef.current) return;
    busyRef.current = true;
    setBusy(true);
    const shown = latest();
    try {
      await runRow(row);
      if (shown()) onClose();
    } catch (e) {
      showToast("error", errorText(e));
      // Stored already: the palette closes so Enter cannot add it twice.
      if (isReloadFailed(e) && shown()) onClose();
    } finally {
      busyRef.current = false;
      if (shown()) setBusy(false);
    }
  };

  const onKeyDown = (e: KeyboardEvent) => {
    if (e.key === "ArrowDown") {
      e.preventDefault();
      setSelected(Math.min(index + 1, Math.max(rows.length - 1, 0)));
    } else if (e.key === "ArrowUp") {
      e.preventDefault();
      setSelected(Math.max(index - 1, 0));
    } else if (e.key === "Enter") {
      // Enter that confirms an input method's text is not a choice.
      if (e.nativeEvent.isComposing || e.keyCode === 229) return;
      e.preventDefault();
      void choose(rows[index]);
    } else if (e.key === "Escape") {
      e.preventDefault();
      onClose();
    }
  };

  return (
    <Modal
      className="palette"
      overlayClassName="pal-overlay"
      label="Command palette"
      onKeyDown={onKeyDown}
      onClose={onClose}
    >
      <input
        className="pal-input"
        type="text"
        autoFocus
        value={query}
        placeholder="Add time, jump anywhere, resume work…  e.g. 2h Vantrell redesign #design"
        aria-label="Command palette"
        onChange={(e) => {
          setQuery(e.target.value);
          setSelected(0);
        }}
      />
      <div className="pal-list" ref={listRef}>
        {rows.map((row, i) => (
          <button
            key={row.key}
            type="button"
            data-idx={i}
            className={`pal-item${row.kind === "add" ? " pal-add" : ""}${i === index ? " selected" : ""}`}
            disabled={busy}
            onMouseMove={() => i !== index && setSelected(i)}
            onClick={() => void choose(row)}
          >
            {row.kind === "add" ? (
              <QuickAddRow parsed={row.parsed} />
            ) : (
              <>
                <span
                  className={row.kind === "resume" ? "pal-ico resume" : "pal-ico"}
                  style={row.kind === "resume" && row.color ? { color: projectColor(row.color) } : undefined}
                >
                  <Icon name={row.icon} size={15} />
                </span>
                <span className="pal-text">
                  <span className="pal-label">{row.label}</span>
                  {row.sub !== undefined && <span className="pal-sub">{row.sub}</span>}
                </span>
                {row.hint && <kbd className="kbd">{row.hint}</kbd>}
              </>
            )}
          </button>
        ))}
      </div>
      <div className="pal-foot muted">
        <span>↑↓ navigate</span>
        <span>↵ run</span>
        <span>esc close</span>
      </div>
    </Modal>
  );
}
