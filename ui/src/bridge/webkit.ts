// The real transport inside the shell's webview: one script message handler
// "bc" that answers each message with a JSON envelope, {"ok": value} or
// {"err": text}; events arrive through window.__bcDeliver(name, payloadJson).
// A large envelope does not travel in the reply: the reply is {"at": path}
// and the page fetches the envelope from that path of its own origin, once.
import type { Bridge, EventHandler, Unlisten } from "./bridge";

interface ReplyHandler {
  postMessage(message: string): Promise<unknown>;
}

interface ShellWindow {
  webkit?: { messageHandlers?: { bc?: ReplyHandler } };
  __BC_LABEL__?: unknown;
  __bcDeliver?: (event: string, payloadJson: string) => void;
}

function shellWindow(): ShellWindow {
  return globalThis as unknown as ShellWindow;
}

function decodeReply(reply: unknown): unknown {
  if (typeof reply !== "string") throw "the shell answered with no reply text";
  let envelope: unknown;
  try {
    envelope = JSON.parse(reply);
  } catch {
    throw "the shell answered with an unreadable reply";
  }
  if (envelope && typeof envelope === "object") {
    const e = envelope as { ok?: unknown; err?: unknown };
    if ("err" in e) throw typeof e.err === "string" ? e.err : String(e.err);
    if ("ok" in e) return e.ok;
  }
  throw "the shell answered with an unreadable reply";
}

const ANSWER_PATH = "/.answers/";

async function fetchedReply(reply: unknown): Promise<unknown> {
  if (typeof reply !== "string" || !reply.startsWith('{"at":')) return reply;
  let at: unknown;
  try {
    at = (JSON.parse(reply) as { at?: unknown }).at;
  } catch {
    return reply;
  }
  if (typeof at !== "string" || !at.startsWith(ANSWER_PATH)) return reply;
  let response: Response;
  try {
    response = await fetch(at);
  } catch {
    throw "the shell's answer could not be fetched";
  }
  if (!response.ok) throw "the shell's answer could not be fetched";
  return response.text();
}

export function createWebkitBridge(): Bridge {
  const listeners = new Map<string, Set<EventHandler>>();

  const post = async (message: Record<string, unknown>): Promise<unknown> => {
    const handler = shellWindow().webkit?.messageHandlers?.bc;
    if (!handler) throw "the shell bridge is not available in this page";
    let reply: unknown;
    try {
      reply = await handler.postMessage(JSON.stringify(message));
    } catch (e) {
      throw e instanceof Error ? e.message : String(e);
    }
    return decodeReply(await fetchedReply(reply));
  };

  const deliver = (event: string, payloadJson: string) => {
    const set = listeners.get(event);
    if (!set) return;
    let payload: unknown = null;
    try {
      payload = JSON.parse(payloadJson);
    } catch {
      payload = null;
    }
    for (const h of [...set]) {
      try {
        h(payload);
      } catch (e) {
        console.error(e);
      }
    }
  };

  const bridge: Bridge = {
    invoke: (cmd, args) => post({ k: "cmd", name: cmd, args: args ?? {} }),
    service: (op, args) => post({ k: "svc", op, args: args ?? {} }),
    async listen(event, handler): Promise<Unlisten> {
      await post({ k: "svc", op: "event.listen", args: { event } });
      shellWindow().__bcDeliver = deliver;
      let set = listeners.get(event);
      if (!set) listeners.set(event, (set = new Set()));
      set.add(handler);
      return () => {
        set!.delete(handler);
      };
    },
    async emit(event, payload) {
      await post({ k: "svc", op: "event.emit", args: { event, payload: payload ?? null } });
    },
    async windowLabel() {
      const injected = shellWindow().__BC_LABEL__;
      if (typeof injected === "string") return injected;
      return String(await post({ k: "svc", op: "window.label", args: {} }));
    },
  };
  return bridge;
}
