// Every preference on one scrolling page, a section to a file. Interface
// preferences go straight into the store (saved at once); the shell's
// switches and sync settings go through its commands.
import { BackupSection } from "./BackupSection";
import { BusinessSection } from "./BusinessSection";
import { CalendarSection } from "./CalendarSection";
import { DailyReviewSection } from "./DailyReviewSection";
import { FocusSection } from "./FocusSection";
import { GoalSection } from "./GoalSection";
import { IdleSection } from "./IdleSection";
import { ImportSection } from "./ImportSection";
import { NudgeSection } from "./NudgeSection";
import { PrivacySection } from "./PrivacySection";
import { RulesSection } from "./RulesSection";
import { SyncSection } from "./SyncSection";
import { TrackingSection } from "./TrackingSection";
import { UpdatesSection } from "./UpdatesSection";
import "./settings.css";

export function SettingsView() {
  return (
    <section className="view settings-view">
      <div className="view-head" data-drag-region>
        <h1>Settings</h1>
      </div>
      <TrackingSection />
      <RulesSection />
      <IdleSection />
      <NudgeSection />
      <UpdatesSection />
      <DailyReviewSection />
      <FocusSection />
      <CalendarSection />
      <GoalSection />
      <BusinessSection />
      <SyncSection />
      <BackupSection />
      <ImportSection />
      <PrivacySection />
    </section>
  );
}
