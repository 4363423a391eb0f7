// The three drags on the canvas and what each would write at its end.
import { DAY_MINUTES, SNAP_MINUTES } from "./dayMinutes";

export const MOVE_THRESHOLD_PX = 4;

export interface CreateDrag {
  kind: "create";
  startMin: number;
  curMin: number;
}

export interface MoveDrag {
  kind: "move";
  id: string;
  grabMin: number;
  origStart: number;
  origEnd: number;
  curMin: number;
  startY: number;
  moved: boolean;
}

export interface ResizeDrag {
  kind: "resize";
  id: string;
  origStart: number;
  curMin: number;
}

export type Drag = CreateDrag | MoveDrag | ResizeDrag;

export interface Span {
  startMin: number;
  endMin: number;
}

// The pointer reached minute curMin at vertical client position y.
export function dragTo(d: Drag, curMin: number, y: number): Drag {
  if (d.kind !== "move") return { ...d, curMin };
  const moved = d.moved || Math.abs(y - d.startY) >= MOVE_THRESHOLD_PX;
  return { ...d, curMin, moved };
}

// The span a create drag would open the editor with; null when it spans
// less than one step (a plain click on empty space).
export function createSpan(d: CreateDrag): Span | null {
  const startMin = Math.min(d.startMin, d.curMin);
  const endMin = Math.max(d.startMin, d.curMin);
  return endMin - startMin >= SNAP_MINUTES ? { startMin, endMin } : null;
}

// Shifted by whole steps (both minutes are on the grid), kept inside the
// day with the length unchanged.
export function moveSpan(d: MoveDrag): Span {
  const duration = d.origEnd - d.origStart;
  let startMin = Math.min(DAY_MINUTES, Math.max(0, d.origStart + d.curMin - d.grabMin));
  if (startMin + duration > DAY_MINUTES) startMin = DAY_MINUTES - duration;
  return { startMin, endMin: startMin + duration };
}

// The end as drawn while resizing: never shorter than one step.
export const resizeDrawnEnd = (d: ResizeDrag) => Math.max(d.origStart + SNAP_MINUTES, d.curMin);

export const resizeEnd = (d: ResizeDrag) => Math.min(DAY_MINUTES, resizeDrawnEnd(d));
