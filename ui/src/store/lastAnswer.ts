// The last answer of a view's command, kept so that the view mounts again
// already filled. An answer is handed out only while the data it was read
// from is unchanged: it is kept with the store's stamp of that data and the
// local day it was read on, through this shell's bridge, and any other
// stamp, day or bridge finds nothing (keptAnswer hands out the last one
// under any stamp, to a caller that brings it up to date). A fresh answer
// equal to the kept one gives back the kept object, so the view does not
// draw the same figures again.
import { currentBridge } from "../bridge";
import { localDayKey } from "../format/dates";
import { useStore } from "./store";

const kept = () => useStore.getState().answers.kept;

/** The answer kept for `key` read at `stamp` today, if any. */
export function lastAnswer<T>(key: string, stamp: number): T | undefined {
  const k = kept().get(key);
  if (!k || k.stamp !== stamp || k.day !== localDayKey(new Date()) || k.via !== currentBridge()) return undefined;
  return k.value as T;
}

/** The answer kept for `key` today under whatever stamp, with that stamp. */
export function keptAnswer<T>(key: string): { stamp: number; value: T } | undefined {
  const k = kept().get(key);
  if (!k || k.day !== localDayKey(new Date()) || k.via !== currentBridge()) return undefined;
  return { stamp: k.stamp, value: k.value as T };
}

/** Keeps a fresh answer read at `stamp`; returns the kept object when it equals the fresh one. */
export function keepAnswer<T>(key: string, stamp: number, value: T): T {
  let text: string;
  try {
    text = JSON.stringify(value);
  } catch {
    kept().delete(key);
    return value;
  }
  const day = localDayKey(new Date());
  const via = currentBridge();
  const k = kept().get(key);
  if (k && k.text === text && k.via === via) {
    kept().set(key, { ...k, stamp, day });
    return k.value as T;
  }
  kept().set(key, { via, stamp, day, value, text });
  return value;
}
