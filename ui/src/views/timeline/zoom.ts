// Zoom levels of the canvas and how a level change keeps its centre.
export const ZOOM_KEY = "brindlecove.timelineZoom";
export const PX_PER_HOUR = [56, 112, 224, 448] as const;
export const MAX_ZOOM = PX_PER_HOUR.length - 1;

export const zoomFactor = (index: number) => `${PX_PER_HOUR[index] / PX_PER_HOUR[0]}×`;

// Anything but an integer 0..3 (or nothing at all) reads as 0.
export function readZoom(text: string | null): number {
  if (text === null || text.trim() === "") return 0;
  const n = Number(text);
  return Number.isInteger(n) && n >= 0 && n <= MAX_ZOOM ? n : 0;
}

export const stepZoom = (index: number, step: number) => Math.min(MAX_ZOOM, Math.max(0, index + step));

export const centreMinute = (scrollTop: number, visibleHeight: number, pxPerHour: number) =>
  ((scrollTop + visibleHeight / 2) / pxPerHour) * 60;

// The scroll offset that puts minute m in the middle of the visible area.
export const scrollForMinute = (m: number, pxPerHour: number, visibleHeight: number) =>
  Math.max(0, (m / 60) * pxPerHour - visibleHeight / 2);

export interface ZoomKeyPress {
  key: string;
  ctrlKey: boolean;
  metaKey: boolean;
  altKey: boolean;
  target: EventTarget | null;
}

function isTyping(target: EventTarget | null): boolean {
  const el = target as HTMLElement | null;
  if (!el || typeof el.tagName !== "string") return false;
  const tag = el.tagName.toLowerCase();
  return tag === "input" || tag === "textarea" || tag === "select" || el.isContentEditable === true;
}

// +1, −1 or 0 (not a zoom key here).
export function zoomKeyStep(e: ZoomKeyPress, modalOpen: boolean): number {
  if (e.ctrlKey || e.metaKey || e.altKey || modalOpen || isTyping(e.target)) return 0;
  if (e.key === "+" || e.key === "=") return 1;
  if (e.key === "-") return -1;
  return 0;
}
