// What a dialog with a long-running action needs of its own lifetime: the
// first field focused when it opens, and whether it is still there when an
// answer arrives (a result for a dialog that went away changes nothing).
import { useEffect, useRef } from "react";

export function useDialogLife<T extends HTMLElement = HTMLInputElement>() {
  const first = useRef<T>(null);
  const alive = useRef(true);
  useEffect(() => {
    alive.current = true;
    first.current?.focus();
    return () => {
      alive.current = false;
    };
  }, []);
  return { first, alive };
}
