// A log for unit tests that keeps each accepted line as "C text" in memory
// instead of writing a file.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "report/log_file.h"

namespace orvane::testing {

class MemoryLog : public LogFile {
 public:
  MemoryLog(Host& host, std::vector<std::string>* lines)
      : LogFile(host, "ORVAN", "", "UNUSED.LOG", 0), lines_(lines) {}
  void WriteLog(char log_class, std::string_view text) override {
    lines_->push_back(std::string(1, log_class) + " " + std::string(text));
  }
  void Close() override {}

 private:
  std::vector<std::string>* lines_;
};

}  // namespace orvane::testing
