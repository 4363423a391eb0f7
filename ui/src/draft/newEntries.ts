import type { NewEntry } from "../api/types";
import type { Draft } from "./buildDrafts";

// Billable flag and tags are left out on purpose: the entries are then
// billable and untagged.
export function draftToNewEntry(d: Draft): NewEntry {
  return {
    project_id: d.project.id,
    description: d.description,
    start: new Date(d.startMs).toISOString(),
    end: new Date(d.endMs).toISOString(),
  };
}
