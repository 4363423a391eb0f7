// Records as the shell's commands send and take them. Field names are the
// commands' own (snake_case); timestamps are UTC texts.

export interface Project {
  id: string;
  name: string;
  client: string | null;
  color: string;
  hourly_rate: number | null;
  budget_hours: number | null;
  budget_period: "month" | "total" | null;
  archived: boolean;
  created_at: string;
}

export interface ProjectInput {
  name: string;
  client: string | null;
  color: string;
  hourly_rate: number | null;
  budget_hours: number | null;
  budget_period: string | null;
  archived: boolean;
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

export interface NewEntry {
  project_id: string | null;
  description: string;
  start: string;
  end: string;
  billable?: boolean;
  tags?: string;
}

export type MatchType = "app" | "domain";

export interface AssignmentRule {
  id: string;
  match_type: MatchType;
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

export interface DayTotal {
  day: string;
  seconds: number;
}

export interface ProjectTotal {
  project_id: string;
  seconds: number;
}

export interface AllTimeStats {
  total_seconds: number;
  active_days: number;
  first_day: string | null;
  best_day: DayTotal | null;
  best_week: DayTotal | null;
  longest_session_seconds: number;
  longest_session_day: string | null;
  longest_streak_days: number;
  // Days in a row with time up to today (or yesterday while today has none).
  current_streak_days: number;
}

export interface InvoiceLine {
  project: string;
  hours: number;
  rate: number;
  amount: number;
}

export type InvoiceStatus = "draft" | "sent" | "paid";

export interface InvoiceSummary {
  id: string;
  number: string;
  client: string;
  status: InvoiceStatus;
  currency: string;
  total: number;
  issue_date: string;
  due_date: string | null;
  created_at: string;
}

export interface Expense {
  description: string;
  amount: number;
}

export interface InvoiceInput {
  client: string;
  from: string;
  to: string;
  business_name: string;
  business_details: string;
  client_details: string;
  logo: string;
  invoice_number: string;
  issue_date: string;
  due_date: string;
  payment_link: string;
  notes: string;
  currency: string;
  expenses: Expense[];
  tax_rate: number;
}

export interface ImportResult {
  entries: number;
  projects_created: number;
  skipped: number;
  source: string;
}

export interface CalendarEvent {
  title: string;
  start: string;
  end: string;
}

export interface TeamMember {
  id: string;
  member: string;
  from_ts: string;
  to_ts: string;
  total_seconds: number;
  total_amount: number;
  entries_json: string;
  imported_at: string;
}

// The team view's answer: the imported timesheets without their entries,
// and the project rows of all their entries in first-appearance order.
export type TeamMemberRow = Omit<TeamMember, "entries_json">;
export interface TeamProjectRow {
  label: string;
  seconds: number;
  amount: number;
}
export interface TeamSummaryAnswer {
  members: TeamMemberRow[];
  rows: TeamProjectRow[];
}

export interface SyncInfo {
  folder: string | null;
  last: string | null;
  device: string;
  auto: boolean;
  has_pass: boolean;
}

export interface SyncNowResult {
  merged_files: number;
}
