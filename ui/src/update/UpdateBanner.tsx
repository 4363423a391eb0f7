// Offers a newer version at the top of the main area: checks once a few
// seconds after the first load and whenever the settings view asks, then
// downloads, installs and restarts on the user's word.
import { useEffect, useReducer, useRef } from "react";
import { checkForUpdate, downloadAndInstall, relaunch, type UpdateOffer } from "../api/shell";
import { errorText } from "../bridge";
import { Icon } from "../design/Icon";
import { IconButton } from "../design/IconButton";
import { readStored, writeStored } from "../store/storage";
import { showToast } from "../store/toasts";
import {
  bannerReducer,
  bannerTitle,
  DISMISSED_KEY,
  INITIAL_BANNER,
  meterPercent,
  offerShown,
  restartFailureText,
} from "./bannerState";
import "./update.css";

export const AUTO_CHECK_DELAY_MS = 3000;
export const CHECK_EVENT = "bc-check-updates";

export function UpdateBanner() {
  const [state, dispatch] = useReducer(bannerReducer, INITIAL_BANNER);
  const offer = useRef<UpdateOffer | null>(null);
  const gone = useRef(false);

  useEffect(() => {
    gone.current = false;
    const check = async (automatic: boolean) => {
      let found: UpdateOffer | null;
      try {
        found = await checkForUpdate();
      } catch (e) {
        if (!gone.current && !automatic) showToast("error", "Update check failed: " + errorText(e));
        return;
      }
      if (gone.current) return;
      if (!found) {
        if (!automatic) showToast("success", "You're on the latest version.");
        return;
      }
      if (!offerShown(found.version, automatic, automatic ? readStored(DISMISSED_KEY) : null)) return;
      offer.current = found;
      dispatch({ type: "offer", version: String(found.version), notes: found.body });
    };
    const timer = setTimeout(() => void check(true), AUTO_CHECK_DELAY_MS);
    const onManual = () => void check(false);
    window.addEventListener(CHECK_EVENT, onManual);
    return () => {
      gone.current = true;
      clearTimeout(timer);
      window.removeEventListener(CHECK_EVENT, onManual);
    };
  }, []);

  const update = async () => {
    const current = offer.current;
    if (!current) return;
    dispatch({ type: "download" });
    try {
      await downloadAndInstall(current, (report) => {
        if (!gone.current) dispatch({ type: "progress", report });
      });
      if (!gone.current) dispatch({ type: "installed" });
    } catch (e) {
      if (!gone.current) dispatch({ type: "failed", error: errorText(e) });
    }
  };

  const restart = async () => {
    try {
      await relaunch();
    } catch (e) {
      if (!gone.current) dispatch({ type: "failed", error: restartFailureText(errorText(e)) });
    }
  };

  const dismiss = () => {
    if (state.phase === "idle" && state.shown) writeStored(DISMISSED_KEY, state.shown.version);
    dispatch({ type: "dismiss" });
  };

  if (!state.shown) return null;
  const { phase } = state;
  return (
    <div className="update-banner" role="status">
      <div className="update-ico">
        <Icon name="download" size={15} />
      </div>
      <div className="update-main">
        <div className={phase === "error" ? "update-title err" : "update-title"}>
          {bannerTitle(state)}
        </div>
        {phase === "idle" && state.shown.notes !== "" && (
          <div className="update-notes">{state.shown.notes}</div>
        )}
        {phase === "downloading" && (
          <div className="update-meter">
            <div
              className="update-meter-fill"
              style={{ width: `${Math.min(100, meterPercent(state.downloaded, state.total))}%` }}
            />
          </div>
        )}
      </div>
      <div className="update-actions">
        {phase === "idle" && (
          <button className="btn primary" onClick={() => void update()}>
            Update now
          </button>
        )}
        {phase === "ready" && (
          <button className="btn primary" onClick={() => void restart()}>
            Restart now
          </button>
        )}
        {phase === "error" && (
          <button className="btn ghost" onClick={() => void update()}>
            Retry
          </button>
        )}
        {phase !== "downloading" && (
          <IconButton icon="close" label="Not now" size={15} onClick={dismiss} />
        )}
      </div>
    </div>
  );
}
