import { afterEach, beforeEach, describe, expect, it } from "vitest";
import { createWebkitBridge } from "./webkit";
import { errorText, getBridge, setBridge } from "./index";

type Answer = (message: unknown) => unknown;

interface FakeShell {
  sent: unknown[];
  answer: Answer;
}

let shell: FakeShell;
const g = globalThis as Record<string, unknown>;

beforeEach(() => {
  shell = { sent: [], answer: () => JSON.stringify({ ok: null }) };
  g.webkit = {
    messageHandlers: {
      bc: {
        postMessage: async (text: string) => {
          expect(typeof text).toBe("string");
          const message = JSON.parse(text);
          shell.sent.push(message);
          return shell.answer(message);
        },
      },
    },
  };
});

afterEach(() => {
  delete g.webkit;
  delete g.__BC_LABEL__;
  delete g.__bcDeliver;
  setBridge(null);
});

describe("commands", () => {
  it("calls a command by name with one argument object, undefined keys left out", async () => {
    shell.answer = () => JSON.stringify({ ok: { id: "e1", billable: true } });
    const bridge = createWebkitBridge();
    const result = await bridge.invoke("start_timer", {
      projectId: undefined,
      description: "x",
      tags: null,
    });
    expect(result).toEqual({ id: "e1", billable: true });
    expect(shell.sent).toEqual([
      { k: "cmd", name: "start_timer", args: { description: "x", tags: null } },
    ]);
  });

  it("sends an empty object when a command takes no arguments", async () => {
    const bridge = createWebkitBridge();
    expect(await bridge.invoke("get_running_entry")).toBeNull();
    expect(shell.sent).toEqual([{ k: "cmd", name: "get_running_entry", args: {} }]);
  });

  it("rejects with the shell's error text as a plain string", async () => {
    const text = "End time must be at or after the start time.";
    shell.answer = () => JSON.stringify({ err: text });
    const bridge = createWebkitBridge();
    const failure = await bridge.invoke("stop_timer", { id: "x" }).then(
      () => "resolved",
      (e: unknown) => e,
    );
    expect(failure).toBe(text);
    expect(errorText(failure)).toBe(text);
  });

  it("turns a transport failure into plain text too", async () => {
    (g.webkit as any).messageHandlers.bc.postMessage = async () => {
      throw new Error("handler gone");
    };
    const failure = await createWebkitBridge()
      .invoke("list_rules")
      .catch((e: unknown) => e);
    expect(failure).toBe("handler gone");
  });

  it("rejects an unreadable reply rather than resolving with it", async () => {
    shell.answer = () => "not json";
    const failure = await createWebkitBridge()
      .invoke("list_rules")
      .catch((e: unknown) => e);
    expect(typeof failure).toBe("string");
  });

  it("rejects with text outside the shell", async () => {
    delete g.webkit;
    const failure = await createWebkitBridge()
      .invoke("list_rules")
      .catch((e: unknown) => e);
    expect(typeof failure).toBe("string");
  });
});

describe("a large answer fetched from where the reply names", () => {
  const realFetch = globalThis.fetch;
  let fetched: string[];
  let served: (path: string) => Response | Promise<Response>;

  beforeEach(() => {
    fetched = [];
    served = () => new Response("", { status: 404 });
    globalThis.fetch = (async (input: RequestInfo | URL) => {
      fetched.push(String(input));
      return served(String(input));
    }) as typeof fetch;
  });
  afterEach(() => {
    globalThis.fetch = realFetch;
  });

  const at = '{"at":"/.answers/4f1c2b9e-0d3a-4c57-9a61-2b7e8d0f5a13"}';

  it.each([
    ["an answer", JSON.stringify({ ok: [{ id: "e1" }, { id: "e2" }] }), [{ id: "e1" }, { id: "e2" }], null],
    ["a failure", JSON.stringify({ err: "Entry not found" }), null, "Entry not found"],
  ])("reads %s from the fetched envelope", async (_, body, value, error) => {
    shell.answer = () => at;
    served = () => new Response(body);
    const result = await createWebkitBridge()
      .invoke("list_entries", { from: "a", to: "b" })
      .then((v: unknown) => ({ v }), (e: unknown) => ({ e }));
    expect(fetched).toEqual(["/.answers/4f1c2b9e-0d3a-4c57-9a61-2b7e8d0f5a13"]);
    expect(result).toEqual(error === null ? { v: value } : { e: error });
  });

  it.each([
    ["the path is not served", () => new Response("Not Found", { status: 404 })],
    ["the fetch fails", () => Promise.reject(new TypeError("Load failed"))],
  ])("fails with plain text when %s", async (_, serve) => {
    shell.answer = () => at;
    served = serve;
    const failure = await createWebkitBridge()
      .invoke("list_entries")
      .catch((e: unknown) => e);
    expect(failure).toBe("the shell's answer could not be fetched");
  });

  it("fetches nothing for a reply that names a path outside the answers", async () => {
    shell.answer = () => '{"at":"https://example.com/x"}';
    const failure = await createWebkitBridge()
      .invoke("list_entries")
      .catch((e: unknown) => e);
    expect(fetched).toEqual([]);
    expect(typeof failure).toBe("string");
  });
});

describe("services and events", () => {
  it("calls a service operation with its arguments", async () => {
    shell.answer = () => JSON.stringify({ ok: "0.26.1" });
    const bridge = createWebkitBridge();
    expect(await bridge.service("app.version")).toBe("0.26.1");
    expect(shell.sent).toEqual([{ k: "svc", op: "app.version", args: {} }]);
  });

  it("delivers events to listeners of that name until they stop listening", async () => {
    const bridge = createWebkitBridge();
    const got: unknown[] = [];
    const other: unknown[] = [];
    const stop = await bridge.listen("synced", (p) => got.push(p));
    await bridge.listen("sync-error", (p) => other.push(p));
    expect(shell.sent[0]).toEqual({ k: "svc", op: "event.listen", args: { event: "synced" } });

    const deliver = g.__bcDeliver as (e: string, p: string) => void;
    deliver("synced", "3");
    deliver("sync-error", JSON.stringify('bad "quote"\nline'));
    stop();
    deliver("synced", "4");
    expect(got).toEqual([3]);
    expect(other).toEqual(['bad "quote"\nline']);
  });

  it("does not register a listener the shell refused", async () => {
    shell.answer = () => JSON.stringify({ err: "not allowed" });
    const bridge = createWebkitBridge();
    await expect(bridge.listen("synced", () => {})).rejects.toBe("not allowed");
  });

  it("emits with a null payload when none is given", async () => {
    const bridge = createWebkitBridge();
    await bridge.emit("timer-changed");
    expect(shell.sent).toEqual([
      { k: "svc", op: "event.emit", args: { event: "timer-changed", payload: null } },
    ]);
  });

  it("reads the injected window label without a round trip", async () => {
    g.__BC_LABEL__ = "hud";
    expect(await createWebkitBridge().windowLabel()).toBe("hud");
    expect(shell.sent).toEqual([]);
  });

  it("resolves the default bridge lazily and lets tests replace it", async () => {
    shell.answer = () => JSON.stringify({ ok: 1 });
    expect(await getBridge().invoke("x")).toBe(1);
    const fake = { invoke: async () => 2 } as any;
    setBridge(fake);
    expect(await getBridge().invoke("x")).toBe(2);
  });
});
