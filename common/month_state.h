#pragma once

namespace zumie {

// What happened to the month under way, as each front end is told it: the window shows its state
// panel's texts and boxes, the command line its own words.
enum class MonthState {
  // The month's page is being fetched.
  Downloading,
  // The download succeeded.
  Fetched,
  // The download failed, or the month ended with no page.
  Failed,
  // The page came, and it is the error page of a server that could not be reached.
  ServerNotFound,
  // The month's counts are in the ranking.
  Ready,
  // The month text is not seven characters long; nothing is fetched.
  Rejected,
};

// Where the fetch of a month tells what happens to it.
class MonthProgress {
 public:
  virtual ~MonthProgress() = default;
  virtual void ShowMonthState(MonthState state) = 0;
};

}  // namespace zumie
