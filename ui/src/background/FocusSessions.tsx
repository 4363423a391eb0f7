// Focus sessions: a running timer is a focus block that stops itself after
// the set minutes, and a break is counted down after it. Both are checked
// at the clock's second, which keeps going while the window is hidden.
import { useEffect, useRef, useState } from "react";
import { errorText } from "../bridge";
import { watch } from "../clock/clock";
import { useStore } from "../store/store";
import { showToast } from "../store/toasts";
import { notifyUser } from "./notifyUser";

export function FocusSessions() {
  const focusEnabled = useStore((s) => s.settings.focusEnabled);
  const focusMinutes = useStore((s) => s.settings.focusMinutes);
  const breakMinutes = useStore((s) => s.settings.breakMinutes);
  const runningId = useStore((s) => s.running?.id ?? null);
  const runningStart = useStore((s) => s.running?.start ?? null);
  const handled = useRef<string | null>(null);
  const [breakEnd, setBreakEnd] = useState<number | null>(null);

  useEffect(() => {
    if (!focusEnabled || runningId === null) return;
    const tick = () => {
      const s = useStore.getState();
      const r = s.running;
      if (!r || handled.current === r.id) return;
      if ((Date.now() - Date.parse(r.start)) / 1000 < s.settings.focusMinutes * 60) return;
      handled.current = r.id;
      s.stopRunning().then(
        () => {
          const now = useStore.getState().settings;
          if (!now.focusEnabled) return;
          setBreakEnd(Date.now() + now.breakMinutes * 60_000);
          showToast("success", `Focus block done \u2014 ${now.breakMinutes} minute break.`);
          void notifyUser(
            "Focus block complete",
            `${now.focusMinutes} minutes tracked. Step away \u2014 break ends in ${now.breakMinutes} minutes.`,
          );
        },
        (e: unknown) => {
          handled.current = null;
          showToast("error", "Could not stop the focus block: " + errorText(e));
        },
      );
    };
    return watch("second", tick);
  }, [focusEnabled, focusMinutes, breakMinutes, runningId, runningStart]);

  // The next block started early: no break-over message for this break.
  useEffect(() => {
    if (runningId !== null && breakEnd !== null) setBreakEnd(null);
  }, [runningId, breakEnd]);

  useEffect(() => {
    if (breakEnd === null) return;
    return watch("second", (now) => {
      if (now < breakEnd) return;
      setBreakEnd(null);
      showToast("info", "Break's over \u2014 jump back in when ready.");
      void notifyUser("Break's over", "Start your next focus block when you're ready.");
    });
  }, [breakEnd]);

  return null;
}
