// The console and the log of a run together: what the subsystems tell the
// sysop goes through here. A line usually goes to the console first and then,
// with its class character, to the log. Nothing is logged before the run
// has its log (the configuration is loaded before it exists) or after it is
// closed.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "report/log_file.h"
#include "report/tic_labels.h"
#include "util/console.h"

namespace orvane {

class Reporter {
 public:
  explicit Reporter(Console& console) : console_(console) {}
  Reporter(const Reporter&) = delete;
  Reporter& operator=(const Reporter&) = delete;

  Console& console() { return console_; }
  // The run's log from now on; null to have none.
  void SetLog(std::unique_ptr<LogFile> log) { log_ = std::move(log); }
  LogFile* log() { return log_.get(); }
  // Closes the log (LogFile::Close) and lets it go.
  void CloseLog();
  // After a runtime error: what the log still buffers is written, if there
  // is a log (LogFile::FlushAfterError).
  void FlushLogAfterError() noexcept;

  // A console line.
  void Line(std::string_view text = {}) { console_.Line(text); }
  // A labelled console line, such as "Area ..... " and the area's tag.
  void Show(std::string_view label, std::string_view value);
  // A log line of class `log_class`.
  void Log(char log_class, std::string_view text);
  // A log line of a label and a text, such as "Area: " and the tag.
  void Log(char log_class, std::string_view label, std::string_view text);
  // The same text on the console and in the log; with class '!' (errors
  // and warnings) an alert, shown also on a quiet console.
  void LineAndLog(char log_class, std::string_view text);
  // A TIC's failure: the text (an alert) and an empty line on the console,
  // the text with class '!' in the log.
  void Error(std::string_view text);

  // The log class of errors and warnings.
  static constexpr char kErrorClass = '!';

 private:
  Console& console_;
  std::unique_ptr<LogFile> log_;
  // The line of a labelled Log, kept for its room.
  std::string labelled_;
};

}  // namespace orvane
