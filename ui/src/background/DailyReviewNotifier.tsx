// Mounted by the interface shell; the notifier lives with the rest of the daily review.
export { DailyReviewNotifier } from "../review/DailyReviewNotifier";
