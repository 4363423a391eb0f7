// Watches the running timer in the background: offers to discard the time
// the user was away once they return, and nudges about a timer that has run
// for hours.
import { useEffect, useRef, useState } from "react";
import { useLatest } from "../async/latest";
import { getIdleSeconds } from "../api/commands";
import { Modal } from "../dialog/Modal";
import { Icon } from "../design/Icon";
import { formatDuration, formatTime } from "../format/format";
import { useStore } from "../store/store";
import { showFailure } from "../store/toasts";
import { IDLE_WATCH_START, idleStep, nudgeBody, type IdlePrompt } from "./idleWatch";
import { notifyUser } from "./notifyUser";
import "./background.css";

export const IDLE_POLL_MS = 4000;

export function IdleWatcher() {
  const runningId = useStore((s) => s.running?.id ?? null);
  const runningStart = useStore((s) => s.running?.start ?? null);
  // A prompt belongs to the entry it arose under.
  const [pending, setPending] = useState<(IdlePrompt & { entryId: string }) | null>(null);
  const [busy, setBusy] = useState(false);
  const nudged = useRef<string | null>(null);
  const beginPoll = useLatest();

  useEffect(() => {
    const live = beginPoll();
    setPending(null);
    if (runningId === null || runningStart === null) return;
    let polling = false;
    let state = IDLE_WATCH_START;
    const poll = async () => {
      if (polling) return;
      polling = true;
      let reading: number;
      try {
        reading = Number(await getIdleSeconds());
      } catch {
        return;
      } finally {
        polling = false;
      }
      if (!live() || !Number.isFinite(reading)) return;
      const now = Date.now();
      const { settings, running } = useStore.getState();
      const step = idleStep(state, reading, now, settings, Date.parse(runningStart));
      state = step.state;
      if (step.prompt) setPending({ ...step.prompt, entryId: runningId });
      if (!running || running.id !== runningId) return;
      const body = nudgeBody(running, now, settings, nudged.current);
      if (body) {
        nudged.current = running.id;
        void notifyUser("Timer still running", body);
      }
    };
    const timer = setInterval(() => void poll(), IDLE_POLL_MS);
    return () => {
      clearInterval(timer);
    };
  }, [runningId, runningStart, beginPoll]);

  if (!pending || pending.entryId !== runningId) return null;

  const keep = () => setPending(null);
  const discard = async () => {
    const r = useStore.getState().running;
    if (!r || r.id !== pending.entryId) return setPending(null);
    setBusy(true);
    try {
      await useStore.getState().updateEntry(r.id, r.project_id, r.description, r.start, pending.sinceIso);
      setPending(null);
    } catch (e) {
      // The prompt stays; the user can try again or keep the time.
      showFailure(e);
    } finally {
      setBusy(false);
    }
  };
  // Escape, like a click beside the prompt, keeps the time.
  return (
    <Modal className="modal idle-modal" labelledBy="idle-title" onClose={keep}>
      <div className="idle-icon">
        <Icon name="coffee" size={26} />
      </div>
      <h2 id="idle-title">You were away</h2>
      <p className="idle-body">
        {"No activity for "}
        <b>{formatDuration(pending.seconds)}</b>
        {" (since "}
        {formatTime(pending.sinceIso)}
        {") while the timer kept running. Keep that time, or discard it?"}
      </p>
      <div className="modal-actions">
        <span className="spacer" />
        <button className="btn ghost" disabled={busy} onClick={() => void discard()}>
          Discard idle time
        </button>
        <button className="btn primary" onClick={keep}>
          Keep it
        </button>
      </div>
    </Modal>
  );
}
