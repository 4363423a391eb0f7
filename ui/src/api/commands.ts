// The command client: one function per application command of the shell.
// Each sends one argument object (top-level keys camelCase, record fields
// snake_case), leaves out keys whose value is undefined and sends null as
// null. It resolves with the decoded result or rejects with the shell's error
// text unchanged; nothing here catches, retries, converts or caches.
import { getBridge } from "../bridge";
import type {
  ActivitySegment,
  AllTimeStats,
  AssignmentRule,
  CalendarEvent,
  DayTotal,
  ImportResult,
  InvoiceInput,
  InvoiceLine,
  InvoiceSummary,
  MatchType,
  NewEntry,
  Project,
  ProjectInput,
  ProjectTotal,
  SyncInfo,
  SyncNowResult,
  TeamMember,
  TeamSummaryAnswer,
  TimeEntry,
} from "./types";

function call<T>(name: string, args: Record<string, unknown> = {}): Promise<T> {
  const sent: Record<string, unknown> = {};
  for (const [k, v] of Object.entries(args)) if (v !== undefined) sent[k] = v;
  return getBridge().invoke(name, sent) as Promise<T>;
}

// Projects
export const listProjects = (includeArchived = false) =>
  call<Project[]>("list_projects", { includeArchived });
export const createProject = (input: ProjectInput) => call<Project>("create_project", { input });
export const updateProject = (id: string, input: ProjectInput) =>
  call<Project>("update_project", { id, input });
export const deleteProject = (id: string) => call<null>("delete_project", { id });

// Entries and the timer
export const listEntries = (from: string, to: string) =>
  call<TimeEntry[]>("list_entries", { from, to });
export const getRunningEntry = () => call<TimeEntry | null>("get_running_entry");
export const startTimer = (projectId: string | null, description: string) =>
  call<TimeEntry>("start_timer", { projectId, description });
export const stopTimer = (id: string) => call<TimeEntry>("stop_timer", { id });
export const createEntry = (
  projectId: string | null,
  description: string,
  start: string,
  end: string | null,
  billable?: boolean | null,
  tags?: string | null,
) => call<TimeEntry>("create_entry", { projectId, description, start, end, billable, tags });
export const createEntries = (entries: NewEntry[]) => call<number>("create_entries", { entries });
export const updateEntry = (
  id: string,
  projectId: string | null,
  description: string,
  start: string,
  end: string | null,
  billable?: boolean | null,
  tags?: string | null,
) => call<TimeEntry>("update_entry", { id, projectId, description, start, end, billable, tags });
export const deleteEntry = (id: string) => call<null>("delete_entry", { id });

// Statistics and exports
export const dailyTotals = (from: string, to: string) =>
  call<DayTotal[]>("daily_totals", { from, to });
export const projectTotals = () => call<ProjectTotal[]>("project_totals");
export const allTimeStats = () => call<AllTimeStats>("all_time_stats");
export const exportCsv = (path: string, from: string, to: string) =>
  call<null>("export_csv", { path, from, to });
export const exportPdfReport = (from: string, to: string) =>
  call<string>("export_pdf_report", { from, to });

// Tracking switches, activity and rules
export const getAutoTracking = () => call<boolean>("get_auto_tracking");
export const setAutoTracking = (enabled: boolean) => call<null>("set_auto_tracking", { enabled });
export const getBrowserDetail = () => call<boolean>("get_browser_detail");
export const setBrowserDetail = (enabled: boolean) =>
  call<null>("set_browser_detail", { enabled });
export const listActivity = (from: string, to: string) =>
  call<ActivitySegment[]>("list_activity", { from, to });
export const listRules = () => call<AssignmentRule[]>("list_rules");
export const createRule = (matchType: MatchType, pattern: string, projectId: string) =>
  call<AssignmentRule>("create_rule", { matchType, pattern, projectId });
export const deleteRule = (id: string) => call<null>("delete_rule", { id });
export const getIdleSeconds = () => call<number>("get_idle_seconds");
export const showMainWindow = () => call<null>("show_main_window");

// Backups and imports
export const exportBackup = (path: string, passphrase: string) =>
  call<null>("export_backup", { path, passphrase });
export const importBackup = (path: string, passphrase: string) =>
  call<null>("import_backup", { path, passphrase });
export const importCsv = (path: string) => call<ImportResult>("import_csv", { path });
export const importIcs = (path: string) => call<ImportResult>("import_ics", { path });
export const readCalendarEvents = (path: string, from: string, to: string) =>
  call<CalendarEvent[]>("read_calendar_events", { path, from, to });

// Team timesheets
export const exportTeamTimesheet = (path: string, member: string, from: string, to: string) =>
  call<null>("export_team_timesheet", { path, member, from, to });
export const importTeamTimesheet = (path: string) =>
  call<TeamMember>("import_team_timesheet", { path });
export const listTeamMembers = () => call<TeamMember[]>("list_team_members");
export const listTeamSummary = () => call<TeamSummaryAnswer>("list_team_summary");
export const deleteTeamMember = (id: string) => call<null>("delete_team_member", { id });

// Sync
export const getSyncInfo = () => call<SyncInfo>("get_sync_info");
export const setSyncFolder = (folder: string) => call<null>("set_sync_folder", { folder });
export const syncNow = (passphrase: string) => call<SyncNowResult>("sync_now", { passphrase });
export const setAutoSync = (enabled: boolean, passphrase: string) =>
  call<null>("set_auto_sync", { enabled, passphrase });

// Invoices
export const previewInvoice = (client: string, from: string, to: string) =>
  call<InvoiceLine[]>("preview_invoice", { client, from, to });
export const exportInvoice = (input: InvoiceInput) => call<string>("export_invoice", { input });
export const listInvoices = () => call<InvoiceSummary[]>("list_invoices");
export const setInvoiceStatus = (id: string, status: string) =>
  call<null>("set_invoice_status", { id, status });
export const deleteInvoice = (id: string) => call<null>("delete_invoice", { id });
export const openInvoice = (id: string) => call<string>("open_invoice", { id });
export const getClientBilling = (client: string) =>
  call<string | null>("get_client_billing", { client });
export const setClientBilling = (client: string, details: string) =>
  call<null>("set_client_billing", { client, details });
