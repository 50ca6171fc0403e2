// A test host for the report files: a FaultHost whose clock stands still at
// a chosen moment (or steps one second per reading) and whose waits only
// count, so that a retry loop runs at once.
#pragma once

#include <functional>
#include <vector>

#include "support/fault_host.h"

namespace orvane::testing {

class ReportHost : public FaultHost {
 public:
  explicit ReportHost(Host& inner) : FaultHost(inner) {}

  // Sunday 5 December 1999, 14:03:09.
  static LocalTime Sample() {
    LocalTime t;
    t.year = 1999;
    t.month = 12;
    t.day = 5;
    t.day_of_week = 0;
    t.hour = 14;
    t.minute = 3;
    t.second = 9;
    return t;
  }

  LocalTime Now() override {
    LocalTime t = now;
    if (step_seconds) ++now.second;  // tests stay well inside one minute
    return t;
  }
  void SleepMs(int milliseconds) override {
    sleeps.push_back(milliseconds);
    if (on_sleep) on_sleep(static_cast<int>(sleeps.size()));
  }

  LocalTime now = Sample();
  bool step_seconds = false;
  std::vector<int> sleeps;
  // Called after each wait with the number of waits so far.
  std::function<void(int)> on_sleep;
};

}  // namespace orvane::testing
