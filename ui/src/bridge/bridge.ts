// The page's way to the shell: application commands by name, the shell's own
// services by operation name, and the shell's named events. Resolved at call
// time, so tests (and pages outside the shell) can install another bridge.
export type Unlisten = () => void;
export type EventHandler = (payload: unknown) => void;

export interface Bridge {
  // Resolves with the command's result; rejects with its error text, a plain string.
  invoke(cmd: string, args?: Record<string, unknown>): Promise<unknown>;
  // A shell service operation such as "dialog.open"; same answer shape.
  service(op: string, args?: Record<string, unknown>): Promise<unknown>;
  listen(event: string, handler: EventHandler): Promise<Unlisten>;
  emit(event: string, payload?: unknown): Promise<void>;
  windowLabel(): Promise<string>;
}

let current: Bridge | null = null;
let makeDefault: (() => Bridge) | null = null;

export function setDefaultBridgeFactory(factory: () => Bridge): void {
  makeDefault = factory;
}

export function setBridge(bridge: Bridge | null): void {
  current = bridge;
}

export function getBridge(): Bridge {
  if (!current) {
    if (!makeDefault) throw "no shell bridge is available";
    current = makeDefault();
  }
  return current;
}

// The bridge calls would go through now, or null where there is none; what
// answers are kept against, so another bridge finds none of them.
export function currentBridge(): Bridge | null {
  try {
    return getBridge();
  } catch {
    return null;
  }
}

// Text of anything a call rejected with: bridge rejections are already plain
// strings; other failures (a TypeError in page code) are Error objects.
export function errorText(e: unknown): string {
  if (typeof e === "string") return e;
  if (e instanceof Error) return e.message;
  return String(e);
}
