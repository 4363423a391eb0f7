// A scripted shell bridge for component tests: each command answers through
// its handler (or resolves null), and every call is recorded.
import { setBridge, type Bridge } from "../bridge";

export type Handler = (args: Record<string, unknown>) => unknown;

export function installFakeBridge(handlers: Record<string, Handler> = {}) {
  const calls: { cmd: string; args: Record<string, unknown> }[] = [];
  const services: { op: string; args: Record<string, unknown> }[] = [];
  const bridge: Bridge = {
    async invoke(cmd, args = {}) {
      calls.push({ cmd, args });
      const h = handlers[cmd];
      return h ? await h(args) : null;
    },
    async service(op, args = {}) {
      services.push({ op, args });
      const h = handlers[op];
      return h ? await h(args) : null;
    },
    async listen() {
      return () => {};
    },
    async emit() {},
    async windowLabel() {
      return "main";
    },
  };
  setBridge(bridge);
  const named = (cmd: string) => calls.filter((c) => c.cmd === cmd);
  return { calls, services, handlers, named };
}

/** A promise with its resolve and reject exposed. */
export function deferred<T>() {
  let resolve!: (v: T) => void;
  let reject!: (e: unknown) => void;
  const promise = new Promise<T>((res, rej) => {
    resolve = res;
    reject = rej;
  });
  return { promise, resolve, reject };
}
