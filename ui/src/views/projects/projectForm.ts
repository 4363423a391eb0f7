// The project editor's form turned into the record sent on save, or the
// first message that stops it.
import type { ProjectInput } from "../../api/types";
import { parseDecimal } from "./decimalText";

export interface ProjectForm {
  name: string;
  client: string;
  color: string;
  rate: string;
  budget: string;
  period: "month" | "total";
  archived: boolean;
}

export type FormResult = { ok: true; input: ProjectInput } | { ok: false; error: string };

export function projectInput(form: ProjectForm): FormResult {
  const name = form.name.trim();
  if (!name) return { ok: false, error: "Project name is required." };

  let rate: number | null = null;
  if (form.rate.trim()) {
    rate = parseDecimal(form.rate);
    if (rate === null || rate < 0) return { ok: false, error: "Hourly rate must be a positive number." };
  }

  let budget: number | null = null;
  if (form.budget.trim()) {
    budget = parseDecimal(form.budget);
    if (budget === null || budget <= 0) return { ok: false, error: "Budget must be a positive number of hours." };
  }

  const client = form.client.trim();
  return {
    ok: true,
    input: {
      name,
      client: client || null,
      color: form.color,
      hourly_rate: rate,
      budget_hours: budget,
      budget_period: budget !== null ? form.period : null,
      archived: form.archived,
    },
  };
}
