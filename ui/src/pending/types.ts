// Stand-ins for the command client's records until the interface foundation lands.
export interface Project {
  id: string;
  name: string;
  client: string | null;
  color: string;
  hourly_rate: number | null;
  budget_hours: number | null;
  budget_period: string | null;
  archived: boolean;
  created_at: string;
}

export interface TimeEntry {
  id: string;
  project_id: string | null;
  description: string;
  start: string;
  end: string | null;
  billable: boolean;
  tags: string;
  created_at: string;
}

export interface AssignmentRule {
  id: string;
  match_type: string;
  pattern: string;
  project_id: string;
  created_at: string;
}

export interface ActivitySegment {
  id: string;
  app: string;
  detail: string | null;
  start: string;
  end: string;
  created_at: string;
}

export interface NewEntry {
  project_id: string | null;
  description: string;
  start: string;
  end: string;
}
