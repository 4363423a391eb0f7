// Background check of the main window: once a day, from the review hour on,
// a system notification that today's activity is drafted. Checked at once
// and then each minute of the clock, which keeps going while the window is
// hidden.
import { useEffect } from "react";
import { listActivity } from "../api/commands";
import { isPermissionGranted, requestPermission, sendNotification } from "../api/shell";
import { watch } from "../clock/clock";
import { useStore } from "../store/store";
import { notifierCheck, type CheckDeps } from "./notifierCheck";

const deps: CheckDeps = {
  inputs: () => {
    const s = useStore.getState();
    return {
      enabled: s.settings.dailyReviewEnabled,
      autoTracking: s.autoTracking,
      hour: s.settings.dailyReviewHour,
      rules: s.rules,
      projects: s.projects,
      entries: s.entries,
    };
  },
  now: () => new Date(),
  listActivity,
  notifier: { isPermitted: isPermissionGranted, requestPermission, show: sendNotification },
};

export function DailyReviewNotifier() {
  useEffect(() => {
    let busy = false;
    const check = () => {
      if (busy) return;
      busy = true;
      void notifierCheck(deps).finally(() => {
        busy = false;
      });
    };
    check();
    return watch("minute", check);
  }, []);
  return null;
}
