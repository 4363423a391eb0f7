// Small record builders shared by the activity, draft and review tests.
import type { ActivitySegment, AssignmentRule, Project, TimeEntry } from "../../api/types";

export function project(id: string, name = id, client: string | null = null, archived = false): Project {
  return {
    id,
    name,
    client,
    color: "#6366f1",
    hourly_rate: null,
    budget_hours: null,
    budget_period: null,
    archived,
    created_at: "2024-01-01T00:00:00.000Z",
  };
}

export function rule(matchType: "app" | "domain", pattern: string, projectId: string): AssignmentRule {
  return { id: `${matchType}:${pattern}`, match_type: matchType, pattern, project_id: projectId, created_at: "" };
}

let segCount = 0;
export function seg(app: string, start: Date | number, end: Date | number, detail: string | null = null): ActivitySegment {
  segCount += 1;
  return {
    id: `s${segCount}`,
    app,
    detail,
    start: new Date(start).toISOString(),
    end: new Date(end).toISOString(),
    created_at: "",
  };
}

export function timeEntry(start: Date | number, end: Date | number | null, projectId: string | null = null): TimeEntry {
  return {
    id: `e${new Date(start).getTime()}`,
    project_id: projectId,
    description: "",
    start: new Date(start).toISOString(),
    end: end === null ? null : new Date(end).toISOString(),
    billable: true,
    tags: "",
    created_at: "",
  };
}

/** A local time on 15 May 2024 (a Wednesday, far from any daylight-saving change). */
export function at(h: number, m = 0, s = 0, ms = 0, day = 15): Date {
  return new Date(2024, 4, day, h, m, s, ms);
}
