import { describe, expect, it } from "vitest";
import { projectInput, type ProjectForm } from "./projectForm";

const form = (patch: Partial<ProjectForm>): ProjectForm => ({
  name: "Site",
  client: "",
  color: "#6366f1",
  rate: "",
  budget: "",
  period: "month",
  archived: false,
  ...patch,
});

describe("projectInput", () => {
  it.each([
    [{ name: "  " }, "Project name is required."],
    [{ name: "", rate: "abc" }, "Project name is required."],
    [{ rate: "-5" }, "Hourly rate must be a positive number."],
    [{ rate: "abc" }, "Hourly rate must be a positive number."],
    [{ rate: "1,5" }, "Hourly rate must be a positive number."],
    [{ rate: "Infinity" }, "Hourly rate must be a positive number."],
    [{ rate: "1e3" }, "Hourly rate must be a positive number."],
    [{ rate: "0x10" }, "Hourly rate must be a positive number."],
    [{ rate: "x", budget: "0" }, "Hourly rate must be a positive number."],
    [{ budget: "0" }, "Budget must be a positive number of hours."],
    [{ budget: "-1" }, "Budget must be a positive number of hours."],
    [{ budget: "Infinity" }, "Budget must be a positive number of hours."],
    [{ budget: "2e1" }, "Budget must be a positive number of hours."],
  ])("%j is refused with %j", (patch, error) => {
    expect(projectInput(form(patch))).toEqual({ ok: false, error });
  });

  it("sends all seven fields, trimmed, in order", () => {
    const r = projectInput(form({ name: " Site ", client: " Vantrell ", rate: " 85 ", budget: "20", period: "total", archived: true }));
    expect(r.ok && Object.entries(r.input)).toEqual([
      ["name", "Site"],
      ["client", "Vantrell"],
      ["color", "#6366f1"],
      ["hourly_rate", 85],
      ["budget_hours", 20],
      ["budget_period", "total"],
      ["archived", true],
    ]);
  });

  it("accepts a rate of 0 and leaves blank fields empty, the period too", () => {
    expect(projectInput(form({ rate: "0", client: "  ", period: "total" }))).toEqual({
      ok: true,
      input: { name: "Site", client: null, color: "#6366f1", hourly_rate: 0, budget_hours: null, budget_period: null, archived: false },
    });
  });
});
