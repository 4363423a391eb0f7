// Domain records exchanged with the interface and stored in files and rows.
// Field order is the order of the JSON form (writers, missing-key checks and
// the array form all follow it). JSON forms live in models/record_json.h.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace bc {

using OptText = std::optional<std::string>;
using OptNum = std::optional<double>;

struct Project {
  std::string id;
  std::string name;
  OptText client;
  std::string color;
  OptNum hourly_rate;
  OptNum budget_hours;
  OptText budget_period;
  bool archived = false;
  std::string created_at;
  bool operator==(const Project&) const = default;
};

struct TimeEntry {
  std::string id;
  OptText project_id;
  std::string description;
  std::string start;
  OptText end;
  bool billable = true;
  std::string tags;
  std::string created_at;
  bool operator==(const TimeEntry&) const = default;
};

struct AssignmentRule {
  std::string id;
  std::string match_type;
  std::string pattern;
  std::string project_id;
  std::string created_at;
  bool operator==(const AssignmentRule&) const = default;
};

struct ActivitySegment {
  std::string id;
  std::string app;
  OptText detail;
  std::string start;
  std::string end;
  std::string created_at;
  bool operator==(const ActivitySegment&) const = default;
};

struct Expense {
  std::string description;
  double amount = 0;
  bool operator==(const Expense&) const = default;
};

struct InvoiceLine {
  std::string project;
  double hours = 0;
  double rate = 0;
  double amount = 0;
  bool operator==(const InvoiceLine&) const = default;
};

struct InvoiceSummary {
  std::string id;
  std::string number;
  std::string client;
  std::string status;
  std::string currency;
  double total = 0;
  std::string issue_date;
  OptText due_date;
  std::string created_at;
};

struct DayTotal {
  std::string day;
  int64_t seconds = 0;
  bool operator==(const DayTotal&) const = default;
};

struct ProjectTotal {
  std::string project_id;
  int64_t seconds = 0;
  bool operator==(const ProjectTotal&) const = default;
};

struct AllTimeStats {
  int64_t total_seconds = 0;
  int64_t active_days = 0;
  OptText first_day;
  std::optional<DayTotal> best_day;
  std::optional<DayTotal> best_week;
  int64_t longest_session_seconds = 0;
  OptText longest_session_day;
  int64_t longest_streak_days = 0;
  // Days in a row with time up to today, or up to yesterday while today has
  // none yet (a run is not broken before its day is over).
  int64_t current_streak_days = 0;
  bool operator==(const AllTimeStats&) const = default;
};

// Argument records (read only).
struct NewEntry {
  OptText project_id;
  std::string description;
  std::string start;
  std::string end;
  std::optional<bool> billable;
  OptText tags;
};

struct ProjectInput {
  std::string name;
  OptText client;
  std::string color;
  OptNum hourly_rate;
  OptNum budget_hours;
  OptText budget_period;
  std::optional<bool> archived;
};

struct InvoiceInput {
  std::string client;
  std::string from;
  std::string to;
  std::string business_name;
  std::string business_details;
  std::string client_details;
  std::string logo;
  std::string invoice_number;
  std::string issue_date;
  std::string due_date;
  std::string payment_link;
  std::vector<Expense> expenses;
  double tax_rate = 0;
  std::string notes;
  std::string currency;
};

// In-memory copy of one invoices row; no JSON form of its own.
struct Invoice {
  std::string id, number, client, status, currency, issue_date, from_ts, to_ts;
  double subtotal = 0, tax_rate = 0, tax_amount = 0, total = 0;
  OptText notes, business_name, business_details, client_details, logo, due_date, payment_link,
      expenses_json;
  std::string lines_json, created_at;
};

}  // namespace bc
