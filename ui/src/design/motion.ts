// Motion for code that animates by itself: the one easing curve, and whether
// the system asks for reduced motion (the style sheet already cuts every CSS
// animation and transition to 0.01 ms then).
export const EASE = "cubic-bezier(.22, 1, .36, 1)";

export function prefersReducedMotion(): boolean {
  try {
    return globalThis.matchMedia?.("(prefers-reduced-motion: reduce)").matches ?? false;
  } catch {
    return false;
  }
}

