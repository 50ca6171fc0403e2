#include "report/reporter.h"

namespace orvane {

void Reporter::CloseLog() {
  if (!log_) return;
  log_->Close();
  // From here on Log finds no log and drops its text.
  log_.reset();
}

void Reporter::FlushLogAfterError() noexcept {
  if (log_) log_->FlushAfterError();
}

void Reporter::Show(std::string_view label, std::string_view value) { console_.Line(label, value); }

void Reporter::Log(char log_class, std::string_view text) {
  if (log_) log_->WriteLog(log_class, text);
}

void Reporter::Log(char log_class, std::string_view label, std::string_view text) {
  if (!log_) return;
  labelled_.assign(label);
  labelled_.append(text);
  log_->WriteLog(log_class, labelled_);
}

void Reporter::LineAndLog(char log_class, std::string_view text) {
  if (log_class == kErrorClass) {
    console_.Alert(text);
  } else {
    console_.Line(text);
  }
  Log(log_class, text);
}

void Reporter::Error(std::string_view text) {
  console_.Alert(text);
  console_.Line();
  Log(kErrorClass, text);
}

}  // namespace orvane
