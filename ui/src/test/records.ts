// Small records for tests.
import type { Project, TimeEntry } from "../api/types";

export const project = (id: string, over: Partial<Project> = {}): Project => ({
  id,
  name: `Project ${id}`,
  client: null,
  color: "#6366f1",
  hourly_rate: null,
  budget_hours: null,
  budget_period: null,
  archived: false,
  created_at: "2024-01-01T00:00:00.000Z",
  ...over,
});

export const entry = (id: string, start: string, end: string | null, over: Partial<TimeEntry> = {}): TimeEntry => ({
  id,
  project_id: null,
  description: "",
  start,
  end,
  billable: true,
  tags: "",
  created_at: start,
  ...over,
});
