// Puts the store back into its state at page load (actions stay).
import { DEFAULT_SETTINGS } from "../store/settings";
import { cancelViewSwitch, useStore } from "../store/store";

export function resetStore(): void {
  cancelViewSwitch();
  useStore.setState({
    view: "timer",
    projects: [],
    entries: [],
    entryRange: null,
    running: null,
    runningAlone: false,
    entryStamp: 0,
    totalsStamp: 0,
    ready: false,
    error: null,
    settings: { ...DEFAULT_SETTINGS },
    autoTracking: false,
    browserDetail: false,
    rules: [],
    quickAdd: false,
    toasts: [],
    lastToastId: 0,
  });
}
