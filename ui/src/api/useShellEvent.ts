// Listens to a shell event for the life of a component. The shell answers
// the registration later; a component gone by then releases the handle as
// soon as it arrives, so a reload never leaves a doubled listener.
import { useEffect, useRef } from "react";
import { listen, type EventHandler } from "./shell";

export function useShellEvent(event: string, handler: EventHandler): void {
  const latest = useRef(handler);
  latest.current = handler;

  useEffect(() => {
    let gone = false;
    let stop: (() => void) | null = null;
    listen(event, (payload) => latest.current(payload)).then(
      (unlisten) => {
        if (gone) unlisten();
        else stop = unlisten;
      },
      () => {},
    );
    return () => {
      gone = true;
      stop?.();
    };
  }, [event]);
}
