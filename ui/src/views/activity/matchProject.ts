// The one place where an activity segment's project is decided. Patterns are
// compared as plain text (exact, case-sensitive): they come from other
// programs' names and from web addresses and must never act as patterns.
import type { ActivitySegment, AssignmentRule, Project } from "../../api/types";

/** The segment's browser domain, or null; an empty text counts as none. */
export function segmentDetail(seg: Pick<ActivitySegment, "detail">): string | null {
  return seg.detail ? seg.detail : null;
}

/**
 * The project the rules give a segment: a site rule wins for a browser
 * segment, otherwise the app rule; rules are searched in the order given.
 */
export function matchProject(
  seg: Pick<ActivitySegment, "app" | "detail">,
  rules: readonly AssignmentRule[],
  projects: readonly Project[],
): Project | null {
  const detail = segmentDetail(seg);
  if (detail !== null) {
    const rule = rules.find((r) => r.match_type === "domain" && r.pattern === detail);
    const project = rule ? projects.find((p) => p.id === rule.project_id) : undefined;
    if (project) return project;
  }
  const rule = rules.find((r) => r.match_type === "app" && r.pattern === seg.app);
  if (!rule) return null;
  return projects.find((p) => p.id === rule.project_id) ?? null;
}
