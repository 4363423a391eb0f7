// What an empty entry window shows: three ways to begin.
import { useStore } from "../../store/store";
import { Icon } from "../../design/Icon";
import { PALETTE_KEY } from "../../format/keys";

export function Welcome() {
  return (
    <div className="welcome">
      <div className="welcome-head">
        <div className="empty-ico">
          <Icon name="timer" size={22} />
        </div>
        <div>
          <h2>Your time, kept close</h2>
          <p className="muted">Everything you track stays on this computer. Three ways to begin:</p>
        </div>
      </div>
      <ol className="welcome-steps">
        <li className="welcome-step">
          <span className="welcome-num">1</span>
          <div>
            <b>Start a timer</b>
            <p className="muted">
              Type what you're doing above and hit Start — or press <kbd className="kbd">S</kbd> anywhere.
            </p>
          </div>
        </li>
        <li className="welcome-step">
          <span className="welcome-num">2</span>
          <div>
            <b>Or let it track itself</b>
            <p className="muted">
              Turn on automatic tracking in{" "}
              <button type="button" className="link-btn" onClick={() => useStore.getState().setView("settings")}>
                Settings
              </button>{" "}
              and accept your drafted day with one tap.
            </p>
          </div>
        </li>
        <li className="welcome-step">
          <span className="welcome-num">3</span>
          <div>
            <b>Add time in plain English</b>
            <p className="muted">
              <kbd className="kbd">{PALETTE_KEY}</kbd> then "2h Vantrell redesign yesterday 2pm #design".
            </p>
          </div>
        </li>
      </ol>
    </div>
  );
}
