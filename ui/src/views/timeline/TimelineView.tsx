// One local day as a zoomable canvas: the store's entries as blocks in
// lanes, the chosen calendar's events faintly behind them, and drags that
// create, move and resize entries.
import { useEffect, useLayoutEffect, useMemo, useRef, useState, type PointerEvent as ReactPointerEvent } from "react";
import { readCalendarEvents } from "../../api/commands";
import type { TimeEntry } from "../../api/types";
import { useLatest } from "../../async/latest";
import { useMinute, useToday } from "../../clock/useClock";
import { isActivateKey } from "../../dialog/activateKey";
import { IconButton } from "../../design/IconButton";
import { EntryEditor, type EntryDraft } from "../../entry-editor/EntryEditor";
import { dateKeyOf, pad2 } from "../../format/dates";
import { dayLabel, formatDuration } from "../../format/format";
import { readStored, writeStored } from "../../store/storage";
import { useStore } from "../../store/store";
import { showFailure } from "../../store/toasts";
import { useRangeEntries } from "../../store/useRangeEntries";
import { calendarItems, type CalendarItem } from "./calendarItems";
import { clampMinute, dayStartOf, minuteOf, minuteToTime, pointerToMinute } from "./dayMinutes";
import { createSpan, dragTo, moveSpan, resizeDrawnEnd, resizeEnd, type Drag } from "./drag";
import { isLocked, isRunning, layoutLanes, type Block } from "./layoutLanes";
import { PX_PER_HOUR, MAX_ZOOM, ZOOM_KEY, centreMinute, readZoom, scrollForMinute, stepZoom, zoomFactor, zoomKeyStep } from "./zoom";
import "./timeline.css";
import { projectColor } from "../../design/projectColor";

const OTHER_DAY_MINUTE = 480;
const BLOCK_MIN_PX = 14;
const EVENT_MIN_PX = 16;

const shortDate = new Intl.DateTimeFormat(undefined, { month: "short", day: "numeric" });

function dayName(dayStartMs: number, offset: number): string {
  if (offset === 0) return `Today, ${shortDate.format(dayStartMs)}`;
  if (offset === -1) return `Yesterday, ${shortDate.format(dayStartMs)}`;
  return dayLabel(dateKeyOf(new Date(dayStartMs).toISOString()));
}

const HOURS = Array.from({ length: 25 }, (_, h) => h);

// The store's write, for a drag that has already ended: a refusal leaves
// the block where the stored entry puts it, and says why.
function write(entry: TimeEntry, start: string, end: string) {
  useStore
    .getState()
    .updateEntry(entry.id, entry.project_id, entry.description, start, end, undefined, undefined)
    .catch(showFailure);
}

const NO_ENTRIES: TimeEntry[] = [];
const NO_EVENTS: CalendarItem[] = [];

export function TimelineView() {
  const running = useStore((s) => s.running);
  const projectById = useStore((s) => s.projectById);
  useStore((s) => s.projects);
  const calendarPath = useStore((s) => s.settings.calendarPath);

  const [dayOffset, setDayOffset] = useState(0);
  const [zoom, setZoom] = useState(() => readZoom(readStored(ZOOM_KEY)));
  const [drag, setDragState] = useState<Drag | null>(null);
  const dragRef = useRef<Drag | null>(null);
  const [editing, setEditing] = useState<TimeEntry | null>(null);
  const [adding, setAdding] = useState<EntryDraft | null>(null);
  const [events, setEvents] = useState<CalendarItem[]>(NO_EVENTS);
  const beginEvents = useLatest();
  const wrapRef = useRef<HTMLDivElement>(null);
  const contentRef = useRef<HTMLDivElement>(null);
  const pendingCentre = useRef<number | null>(null);

  const setDrag = (d: Drag | null) => {
    dragRef.current = d;
    setDragState(d);
  };

  // Today follows the clock over midnight; the now line and a running
  // block's end move together, once a minute.
  const todayKey = useToday();
  const now = useMinute(dayOffset === 0 || running !== null);
  // Recomputed when the offset changes or the date rolls over.
  const dayStartMs = useMemo(() => dayStartOf(new Date(), dayOffset), [todayKey, dayOffset]);
  const dayEndMs = useMemo(() => dayStartOf(new Date(dayStartMs), 1), [dayStartMs]);
  // A day before the store's window is read from the core.
  const entries = useRangeEntries(dayStartMs, dayEndMs) ?? NO_ENTRIES;
  const shown = useRef(entries);
  shown.current = entries;
  const entryInList = (id: string) => shown.current.find((e) => e.id === id);
  const pph = PX_PER_HOUR[zoom];
  const zoomRef = useRef(zoom);
  zoomRef.current = zoom;
  const blocks = useMemo(() => layoutLanes(entries, dayStartMs, now), [entries, dayStartMs, now]);

  // Arrival and every change of day: now in the middle, or 08:00 on other days.
  useLayoutEffect(() => {
    const wrap = wrapRef.current;
    if (!wrap) return;
    const minute = dayOffset === 0 ? clampMinute(minuteOf(Date.now(), dayStartMs)) : OTHER_DAY_MINUTE;
    wrap.scrollTop = scrollForMinute(minute, PX_PER_HOUR[zoomRef.current], wrap.clientHeight);
  }, [dayStartMs, dayOffset]);

  // After the canvas is laid out at a new scale, the remembered minute goes back to the middle.
  useLayoutEffect(() => {
    const wrap = wrapRef.current;
    const m = pendingCentre.current;
    pendingCentre.current = null;
    if (wrap && m !== null) wrap.scrollTop = scrollForMinute(m, PX_PER_HOUR[zoom], wrap.clientHeight);
  }, [zoom]);

  const changeZoom = (step: number) => {
    const old = zoomRef.current;
    const next = stepZoom(old, step);
    if (next === old) return;
    const wrap = wrapRef.current;
    if (wrap) pendingCentre.current = centreMinute(wrap.scrollTop, wrap.clientHeight, PX_PER_HOUR[old]);
    zoomRef.current = next;
    setZoom(next);
    writeStored(ZOOM_KEY, String(next));
  };
  const changeZoomRef = useRef(changeZoom);
  changeZoomRef.current = changeZoom;

  useEffect(() => {
    const onKey = (e: KeyboardEvent) => {
      const step = zoomKeyStep(e, document.querySelector(".modal-overlay") !== null);
      if (step === 0) return;
      e.preventDefault();
      changeZoomRef.current(step);
    };
    window.addEventListener("keydown", onKey);
    return () => window.removeEventListener("keydown", onKey);
  }, []);

  // An answer for a path or day the user has left is dropped.
  useEffect(() => {
    const live = beginEvents();
    // The same empty list, so a day without a calendar is not drawn twice.
    setEvents(NO_EVENTS);
    if (!calendarPath) return;
    const from = new Date(dayStartMs).toISOString();
    const to = new Date(dayStartMs + 86_400_000).toISOString();
    readCalendarEvents(calendarPath, from, to).then(
      (list) => live() && setEvents(calendarItems(list, dayStartMs)),
      () => live() && setEvents(NO_EVENTS),
    );
  }, [calendarPath, dayStartMs, beginEvents]);

  const minuteAt = (clientY: number) => {
    const top = contentRef.current?.getBoundingClientRect().top ?? 0;
    return pointerToMinute(clientY - top, pph);
  };
  const capture = (e: ReactPointerEvent) => {
    try {
      contentRef.current?.setPointerCapture?.(e.pointerId);
    } catch {
      // The pointer is gone already; the drag still ends on its release.
    }
  };

  const onCanvasDown = (e: ReactPointerEvent<HTMLDivElement>) => {
    if (e.button !== 0) return;
    const m = minuteAt(e.clientY);
    capture(e);
    setDrag({ kind: "create", startMin: m, curMin: m });
  };
  const onBlockDown = (e: ReactPointerEvent, b: Block) => {
    // Even a locked block keeps the press from the canvas underneath.
    e.stopPropagation();
    if (e.button !== 0 || isLocked(b)) return;
    const m = minuteAt(e.clientY);
    capture(e);
    setDrag({
      kind: "move",
      id: b.entry.id,
      grabMin: m,
      origStart: b.startMin,
      origEnd: b.endMin,
      curMin: m,
      startY: e.clientY,
      moved: false,
    });
  };
  const onResizeDown = (e: ReactPointerEvent, b: Block) => {
    e.stopPropagation();
    if (e.button !== 0 || isLocked(b)) return;
    capture(e);
    setDrag({ kind: "resize", id: b.entry.id, origStart: b.startMin, curMin: minuteAt(e.clientY) });
  };
  const onMove = (e: ReactPointerEvent) => {
    const d = dragRef.current;
    if (d) setDrag(dragTo(d, minuteAt(e.clientY), e.clientY));
  };
  const onUp = (e: ReactPointerEvent) => {
    const last = dragRef.current;
    if (!last) return;
    const d = dragTo(last, minuteAt(e.clientY), e.clientY);
    setDrag(null);
    if (d.kind === "create") {
      const span = createSpan(d);
      if (span) setAdding({ start: minuteToTime(dayStartMs, span.startMin), end: minuteToTime(dayStartMs, span.endMin) });
      return;
    }
    const entry = entryInList(d.id);
    if (!entry) return;
    if (d.kind === "move") {
      if (!d.moved) {
        setEditing(entry);
        return;
      }
      const span = moveSpan(d);
      write(entry, minuteToTime(dayStartMs, span.startMin), minuteToTime(dayStartMs, span.endMin));
      return;
    }
    // Only the end was dragged, so the stored start stays exactly as it is.
    write(entry, entry.start, minuteToTime(dayStartMs, resizeEnd(d)));
  };
  const onCancel = () => setDrag(null);

  const drawnSpan = (b: Block): [number, number] => {
    if (drag?.kind === "move" && drag.moved && drag.id === b.entry.id) {
      const s = moveSpan(drag);
      return [s.startMin, s.endMin];
    }
    if (drag?.kind === "resize" && drag.id === b.entry.id) return [b.startMin, resizeDrawnEnd(drag)];
    return [b.startMin, b.endMin];
  };
  const top = (m: number) => (m / 60) * pph;
  const height = (from: number, to: number, min: number) => Math.max(min, ((to - from) / 60) * pph);
  const ghost = drag?.kind === "create" ? [Math.min(drag.startMin, drag.curMin), Math.max(drag.startMin, drag.curMin)] : null;
  const nowMin = dayOffset === 0 ? clampMinute(minuteOf(now, dayStartMs)) : null;

  return (
    <section className="view timeline-view">
      <div className="view-head" data-drag-region>
        <h1>Timeline</h1>
        <div className="head-tools">
          <div className="day-nav">
            <span className="zoom-label muted">Zoom</span>
            <IconButton
              icon="minus"
              label="Zoom out (−)"
              size={15}
              disabled={zoom === 0}
              onClick={() => changeZoom(-1)}
            />
            <span className="zoom-level">{zoomFactor(zoom)}</span>
            <IconButton
              icon="plus"
              label="Zoom in (+)"
              size={15}
              disabled={zoom === MAX_ZOOM}
              onClick={() => changeZoom(1)}
            />
          </div>
          <div className="day-nav">
            <IconButton icon="chevronLeft" label="Previous day" onClick={() => setDayOffset((o) => o - 1)} />
            <span className="day-nav-label">{dayName(dayStartMs, dayOffset)}</span>
            <IconButton
              icon="chevronRight"
              label="Next day"
              disabled={dayOffset >= 0}
              onClick={() => setDayOffset((o) => Math.min(0, o + 1))}
            />
          </div>
        </div>
      </div>
      <p className="sub muted">
        Drag an empty slot to create an entry, drag a block to move it, or drag its bottom edge to resize. Click a block
        to edit.
      </p>
      <div className="tl-wrap" ref={wrapRef}>
        <div
          className="tl-content"
          ref={contentRef}
          style={{ height: 24 * pph }}
          onPointerDown={onCanvasDown}
          onPointerMove={onMove}
          onPointerUp={onUp}
          onPointerCancel={onCancel}
        >
          {HOURS.map((h) => (
            <div key={h} className="tl-hour" style={{ top: h * pph }}>
              <span className="tl-hour-label">{pad2(h % 24)}:00</span>
            </div>
          ))}
          {events.map((ev, i) => (
            <div
              key={i}
              className="tl-event"
              title={ev.title}
              style={{ top: top(ev.startMin), height: height(ev.startMin, ev.endMin, EVENT_MIN_PX) }}
            >
              <span className="tl-event-title">{ev.title || "Event"}</span>
            </div>
          ))}
          {blocks.map((b) => {
            const [s, en] = drawnSpan(b);
            const locked = isLocked(b);
            const project = projectById(b.entry.project_id);
            const cls = ["tl-block", isRunning(b) ? "running" : "", locked ? "locked" : ""].filter(Boolean).join(" ");
            const share = `(100% - 18px) / ${b.lanes}`;
            return (
              <div
                key={b.entry.id}
                className={cls}
                data-entry-id={b.entry.id}
                style={{
                  top: top(s),
                  height: height(s, en, BLOCK_MIN_PX),
                  left: `calc(6px + ${share} * ${b.lane})`,
                  width: `calc(${share}${b.lanes > 1 ? " - 3px" : ""})`,
                  background: project ? projectColor(project.color) : "var(--muted)",
                }}
                onPointerDown={(e) => onBlockDown(e, b)}
                // Opened from the keyboard as by a click; locked blocks open from neither.
                tabIndex={locked ? undefined : 0}
                role={locked ? undefined : "button"}
                aria-label={`${b.entry.description || project?.name || "Entry"}, ${formatDuration(Math.round((en - s) * 60))}`}
                onKeyDown={(e) => {
                  if (locked || !isActivateKey(e)) return;
                  e.preventDefault();
                  const entry = entryInList(b.entry.id);
                  if (entry) setEditing(entry);
                }}
              >
                <div className="tl-block-label">
                  <span className="tl-block-desc">{b.entry.description || project?.name || "Entry"}</span>
                  <span className="tl-block-dur">{formatDuration(Math.round((en - s) * 60))}</span>
                </div>
                {!locked && <div className="tl-resize" onPointerDown={(e) => onResizeDown(e, b)} />}
              </div>
            );
          })}
          {nowMin !== null && <div className="tl-now" style={{ top: top(nowMin) }} />}
          {ghost && <div className="tl-ghost" style={{ top: top(ghost[0]), height: ((ghost[1] - ghost[0]) / 60) * pph }} />}
        </div>
      </div>
      {editing && <EntryEditor entry={editing} onClose={() => setEditing(null)} />}
      {adding && <EntryEditor initial={adding} onClose={() => setAdding(null)} />}
    </section>
  );
}
