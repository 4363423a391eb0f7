// The shell names the families of the font stacks that this machine has no
// font for (window.__BC_ABSENT_FONTS__). The engine looks each of them up
// again for every size and weight a page uses, so they are left out of the
// stacks before the first render. The fonts chosen stay the same: an absent
// family is passed over either way.

const STACK_PROPERTIES = ["--font-body", "--font-display"] as const;

// The entries of a CSS font-family list, each trimmed and as written (quotes
// kept). Commas inside quotes, and escaped characters, belong to the entry.
export function splitFamilies(stack: string): string[] {
  const out: string[] = [];
  let current = "";
  let quote: string | null = null;
  for (let i = 0; i < stack.length; i++) {
    const c = stack[i];
    if (c === "\\" && i + 1 < stack.length) {
      current += c + stack[++i];
    } else if (quote) {
      if (c === quote) quote = null;
      current += c;
    } else if (c === '"' || c === "'") {
      quote = c;
      current += c;
    } else if (c === ",") {
      out.push(current.trim());
      current = "";
    } else {
      current += c;
    }
  }
  out.push(current.trim());
  return out.filter((e) => e !== "");
}

// The family an entry names: quotes and escapes taken off; an unquoted name
// is its words joined by single spaces.
export function familyName(entry: string): string {
  const e = entry.trim();
  const q = e[0];
  if ((q === '"' || q === "'") && e.length >= 2 && e[e.length - 1] === q) {
    return e.slice(1, -1).replace(/\\(.)/g, "$1");
  }
  return e.replace(/\\(.)/g, "$1").split(/\s+/).join(" ");
}

const foldCase = (s: string) => s.replace(/[A-Z]/g, (c) => c.toLowerCase());

// The stack without the absent families (names compare with ASCII case
// folded, as the engine compares them). A stack that would be left empty is
// kept whole.
export function withoutFamilies(stack: string, absent: readonly string[]): string {
  if (absent.length === 0) return stack;
  const gone = new Set(absent.map(foldCase));
  const entries = splitFamilies(stack);
  const kept = entries.filter((e) => !gone.has(foldCase(familyName(e))));
  if (kept.length === entries.length || kept.length === 0) return stack;
  return kept.join(", ");
}

// Sets the root's stacks without what the shell found absent. Anything but
// a list of names changes nothing. False while a stack is not yet styled
// (the style sheet has not applied), so there was nothing to trim.
export function leaveOutAbsentFonts(root: HTMLElement, absent: unknown): boolean {
  if (!Array.isArray(absent)) return true;
  const names = absent.filter((a): a is string => typeof a === "string");
  if (names.length === 0) return true;
  const style = getComputedStyle(root);
  let styled = true;
  for (const property of STACK_PROPERTIES) {
    const stack = style.getPropertyValue(property).trim();
    if (!stack) {
      styled = false;
      continue;
    }
    const kept = withoutFamilies(stack, names);
    if (kept !== stack) root.style.setProperty(property, kept);
  }
  return styled;
}

// As above for the document's root, now or, when the style sheets have not
// applied yet, as soon as one of them has loaded: a module script may run
// before them, and trimming nothing then would keep every lookup.
export function leaveOutAbsentFontsOnceStyled(doc: Document, absent: unknown): void {
  if (leaveOutAbsentFonts(doc.documentElement, absent)) return;
  const again = () => {
    leaveOutAbsentFonts(doc.documentElement, absent);
  };
  for (const link of doc.querySelectorAll('link[rel="stylesheet"]')) link.addEventListener("load", again, { once: true });
  doc.defaultView?.addEventListener("load", again, { once: true });
}
