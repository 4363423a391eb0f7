import type { Project } from "../../api/types";

/** "Client · Name", or the name alone when the project has no client. */
export function projectLabel(p: Pick<Project, "name" | "client">): string {
  return p.client ? `${p.client} · ${p.name}` : p.name;
}
