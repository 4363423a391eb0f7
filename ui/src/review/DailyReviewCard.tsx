// The timer view's offer to book the review day's drafted activity.
import { useEffect, useRef, useState } from "react";
import { createEntries, getRunningEntry, listActivity, listEntries } from "../api/commands";
import { useLatest } from "../async/latest";
import type { ActivitySegment } from "../api/types";
import { errorText } from "../bridge";
import { useHourKey } from "../clock/useClock";
import { Icon } from "../design/Icon";
import { IconButton } from "../design/IconButton";
import { DraftTimesheetDialog } from "../draft/DraftTimesheetDialog";
import { dayLabel } from "../format/format";
import { reloadAfterWrite } from "../store/afterWrite";
import { useStore } from "../store/store";
import { showToast } from "../store/toasts";
import { acceptAll } from "./acceptAll";
import { draftForDay, type Review } from "./draftForDay";
import { reviewDayBounds, reviewDayKey } from "./reviewDay";
import { decisionFor, setDecision, type Decision } from "./reviewRecord";
import { bookedTitle, reviewSubline } from "./reviewText";
import "./review.css";

export const BOOKED_MS = 1600;

interface OpenDialog {
  day: string;
  segments: ActivitySegment[];
  fromMs: number;
  toMs: number;
}

export function DailyReviewCard() {
  const entries = useStore((s) => s.entries);
  const rules = useStore((s) => s.rules);
  const projects = useStore((s) => s.projects);
  const autoTracking = useStore((s) => s.autoTracking);
  const enabled = useStore((s) => s.settings.dailyReviewEnabled);
  const hour = useStore((s) => s.settings.dailyReviewHour);
  // The review's day turns at midnight and at the review hour.
  const hourKey = useHourKey();

  const [review, setReview] = useState<Review | null>(null);
  const [booked, setBooked] = useState<number | null>(null);
  const [busy, setBusy] = useState(false);
  const [dialog, setDialog] = useState<OpenDialog | null>(null);
  // A later recomputation, or a decision, makes older answers stale.
  const beginReview = useLatest();
  const bookedTimer = useRef<ReturnType<typeof setTimeout> | null>(null);

  useEffect(
    () => () => {
      if (bookedTimer.current) clearTimeout(bookedTimer.current);
    },
    [],
  );

  useEffect(() => {
    if (booked !== null) return;
    const mine = beginReview();
    if (!enabled || !autoTracking) {
      setReview(null);
      return;
    }
    const now = new Date();
    const day = reviewDayKey(now, hour);
    if (decisionFor(day) !== null) {
      setReview(null);
      return;
    }
    draftForDay(day, rules, projects, entries, now, listActivity).then(
      (r) => {
        if (mine()) setReview(r);
      },
      () => {
        if (mine()) setReview(null);
      },
    );
  }, [enabled, autoTracking, hour, rules, projects, entries, booked, hourKey, beginReview]);

  function decide(day: string, decision: Decision) {
    setDecision(day, decision, new Date());
    beginReview();
    setReview(null);
  }

  async function accept() {
    if (!review || busy) return;
    const r = review;
    setBusy(true);
    let seconds: number;
    try {
      seconds = await acceptAll(r, {
        listEntries,
        getRunning: getRunningEntry,
        createEntries,
        now: () => new Date(),
      });
    } catch (e) {
      showToast("error", `Could not add entries: ${errorText(e)}`);
      setBusy(false);
      return;
    }
    try {
      setDecision(r.day, "accepted", new Date());
      beginReview();
      setBooked(seconds);
      bookedTimer.current = setTimeout(() => {
        bookedTimer.current = null;
        setReview(null);
        setBooked(null);
      }, BOOKED_MS);
      await reloadAfterWrite(useStore.getState().refreshEntries());
    } catch (e) {
      showToast("error", errorText(e));
    } finally {
      setBusy(false);
    }
  }

  async function openReview() {
    if (!review || busy) return;
    const day = review.day;
    const { fromMs, toMs } = reviewDayBounds(day, new Date());
    try {
      const segments = await listActivity(new Date(fromMs).toISOString(), new Date(toMs).toISOString());
      setDialog({ day, segments, fromMs, toMs });
    } catch (e) {
      showToast("error", `Could not load activity: ${errorText(e)}`);
    }
  }

  function closeDialog() {
    if (!dialog) return;
    decide(dialog.day, "seen");
    setDialog(null);
  }

  let card = null;
  if (booked !== null) {
    card = (
      <div className="review-card done">
        <span className="review-ico">
          <Icon name="zap" size={18} />
        </span>
        <div className="review-main">
          <div className="review-title">{bookedTitle(booked)}</div>
        </div>
      </div>
    );
  } else if (review) {
    card = (
      <div className="review-card">
        <span className="review-ico">
          <Icon name="zap" size={18} />
        </span>
        <div className="review-main">
          <div className="review-title">{`${dayLabel(review.day)}, already drafted`}</div>
          <div className="review-sub">{reviewSubline(review)}</div>
        </div>
        <div className="review-actions">
          <button type="button" className="btn ghost" onClick={openReview} disabled={busy}>
            Review
          </button>
          <button type="button" className="btn primary" onClick={accept} disabled={busy}>
            Accept all
          </button>
        </div>
        <IconButton
          icon="close"
          label="Not today"
          size={15}
          className="review-close"
          disabled={busy}
          onClick={() => decide(review.day, "dismissed")}
        />
      </div>
    );
  }

  return (
    <>
      {card}
      {dialog && (
        <DraftTimesheetDialog segments={dialog.segments} fromMs={dialog.fromMs} toMs={dialog.toMs} onClose={closeDialog} />
      )}
    </>
  );
}
