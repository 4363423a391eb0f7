// A stand-in for the shell in tests: records every call, answers commands
// from a handler table (or leaves them pending until the test settles them),
// and delivers events the test fires.
import { vi } from "vitest";
import type { Bridge, EventHandler } from "../bridge";
import { setBridge } from "../bridge";

export type Handler = (args: Record<string, unknown>) => unknown;

export interface Deferred<T = unknown> {
  promise: Promise<T>;
  resolve(v: T): void;
  reject(e: unknown): void;
}

export function deferred<T = unknown>(): Deferred<T> {
  let resolve!: (v: T) => void;
  let reject!: (e: unknown) => void;
  const promise = new Promise<T>((a, b) => {
    resolve = a;
    reject = b;
  });
  return { promise, resolve, reject };
}

export interface FakeBridge extends Bridge {
  calls: [string, Record<string, unknown>][];
  handlers: Record<string, Handler>;
  services: Record<string, Handler>;
  label: string;
  listeners: Map<string, Set<EventHandler>>;
  // Holds back the answers of listen() until released.
  holdListen: Deferred<void> | null;
  fire(event: string, payload?: unknown): void;
  names(): string[];
  // The calls of one command or service, oldest first.
  named(name: string): { name: string; args: Record<string, unknown> }[];
}

// A handler that throws a string rejects the call with that text.
export function installFakeBridge(handlers: Record<string, Handler> = {}): FakeBridge {
  const fake: FakeBridge = {
    calls: [],
    handlers,
    services: {},
    label: "main",
    listeners: new Map(),
    holdListen: null,
    async invoke(cmd, args = {}) {
      fake.calls.push([cmd, args]);
      const h = fake.handlers[cmd];
      if (!h) throw `unknown command ${cmd}`;
      return await h(args);
    },
    async service(op, args = {}) {
      fake.calls.push([op, args]);
      const h = fake.services[op];
      if (!h) throw `operation ${op} is not allowed for window ${fake.label}`;
      return await h(args);
    },
    async listen(event, handler) {
      if (fake.holdListen) await fake.holdListen.promise;
      let set = fake.listeners.get(event);
      if (!set) fake.listeners.set(event, (set = new Set()));
      const own = (p: unknown) => handler(p);
      set.add(own);
      return () => {
        set!.delete(own);
      };
    },
    async emit(event, payload) {
      fake.fire(event, payload ?? null);
    },
    async windowLabel() {
      return fake.label;
    },
    fire(event, payload = null) {
      for (const h of [...(fake.listeners.get(event) ?? [])]) h(payload);
    },
    names() {
      return fake.calls.map((c) => c[0]);
    },
    named(name) {
      return fake.calls.filter((c) => c[0] === name).map(([n, args]) => ({ name: n, args }));
    },
  };
  setBridge(fake);
  return fake;
}

// Answers the confirmation box with `answer`; the returned mock is called
// with each message asked, and can be given another answer.
export function answerConfirm(fake: FakeBridge, answer: boolean) {
  const asked = vi.fn((_message: string) => answer);
  fake.services["dialog.message"] = (args) => asked(String(args.message));
  return asked;
}

export const listenerCount = (fake: FakeBridge, event: string) =>
  fake.listeners.get(event)?.size ?? 0;
