// The colours a project can take; the first is a new project's.
export const PROJECT_COLORS = [
  "#6366f1",
  "#8b5cf6",
  "#ec4899",
  "#ef4444",
  "#f97316",
  "#f59e0b",
  "#10b981",
  "#14b8a6",
  "#0ea5e9",
  "#64748b",
] as const;

export const DEFAULT_PROJECT_COLOR = PROJECT_COLORS[0];
