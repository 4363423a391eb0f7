// The sidebar's views, in sidebar and Ctrl+1 to Ctrl+8 order.
import type { ViewId } from "../store/store";

export interface ViewItem {
  id: ViewId;
  label: string;
  icon: string;
}

export const VIEWS: ViewItem[] = [
  { id: "timer", label: "Timer", icon: "timer" },
  { id: "timeline", label: "Timeline", icon: "timeline" },
  { id: "projects", label: "Projects", icon: "projects" },
  { id: "reports", label: "Reports", icon: "reports" },
  { id: "activity", label: "Activity", icon: "activity" },
  { id: "invoices", label: "Invoices", icon: "invoice" },
  { id: "team", label: "Team", icon: "users" },
  { id: "settings", label: "Settings", icon: "settings" },
];
