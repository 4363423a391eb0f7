// Entries of one day as blocks, side by side where they overlap. A cluster
// is a run of blocks that overlap one another in a chain; it is as wide as
// the most lanes it needed at any moment. Blocks that merely touch never
// share a cluster.
import type { TimeEntry } from "../../api/types";
import { entryTimes } from "../../format/entryTimes";
import { DAY_MINUTES, clampMinute, minuteOf } from "./dayMinutes";

export const TOLERANCE = 0.001;

export interface Block {
  entry: TimeEntry;
  startMin: number;
  endMin: number;
  clipped: boolean;
  lane: number;
  lanes: number;
}

export const isRunning = (b: Block) => b.entry.end === null;
export const isLocked = (b: Block) => isRunning(b) || b.clipped;

export function layoutLanes(entries: TimeEntry[], dayStartMs: number, nowMs: number): Block[] {
  const blocks: Block[] = [];
  // The whole entry window is walked to find one day: its times are read
  // through the shared cache, which the timer view has mostly filled.
  for (const entry of entries) {
    const times = entryTimes(entry);
    const s = minuteOf(times.start, dayStartMs);
    const e = minuteOf(entry.end === null ? nowMs : times.end, dayStartMs);
    if (!(e > 0) || !(s < DAY_MINUTES)) continue;
    const startMin = clampMinute(s);
    const endMin = clampMinute(e);
    if (!(endMin > startMin)) continue;
    const clipped = s < -TOLERANCE || e > DAY_MINUTES + TOLERANCE;
    blocks.push({ entry, startMin, endMin, clipped, lane: 0, lanes: 1 });
  }
  blocks.sort((a, b) => a.startMin - b.startMin || b.endMin - a.endMin);

  let cluster: Block[] = [];
  let laneEnds: number[] = [];
  let clusterEnd = -1;
  const close = () => {
    for (const b of cluster) b.lanes = Math.max(1, laneEnds.length);
    cluster = [];
    laneEnds = [];
  };
  for (const b of blocks) {
    if (cluster.length > 0 && b.startMin >= clusterEnd - TOLERANCE) close();
    let lane = laneEnds.findIndex((end) => end <= b.startMin + TOLERANCE);
    if (lane < 0) {
      lane = laneEnds.length;
      laneEnds.push(0);
    }
    laneEnds[lane] = b.endMin;
    b.lane = lane;
    cluster.push(b);
    clusterEnd = Math.max(clusterEnd, b.endMin);
  }
  close();
  return blocks;
}
