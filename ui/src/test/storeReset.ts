// Puts the store and the toast queue back into their state at page load
// (actions stay).
import { DEFAULT_SETTINGS } from "../store/settings";
import { cancelViewSwitch, initialState, useStore } from "../store/store";
import { resetToasts } from "../store/toasts";

export function resetStore(): void {
  cancelViewSwitch();
  useStore.setState({ ...initialState(), settings: { ...DEFAULT_SETTINGS } });
  resetToasts();
}
