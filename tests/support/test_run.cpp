/*
 * Supplies the parts of a program run to unit tests, over a real host and a scratch directory.
 * TestHost answers from the values a test has set and falls back to FaultHost for the others, so
 * faults can still be armed. TestRun joins that host with a console, a reporter, settings and file
 * lists; console text collects in the host and log lines in a vector, where tests read them back.
 */
#include "support/test_run.h"

#include <algorithm>
#include <filesystem>

#include "platform/posix_host.h"
#include "util/text.h"

namespace orvane::testing {

LocalTime TestHost::Sample() {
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

std::string TestHost::GetEnv(std::string_view name, bool* found) {
  // Comes first, so that COMSPEC too is looked up in `env` and `comspec` is ignored.
  if (own_environment) {
    auto it = env.find(std::string(name));
    if (found != nullptr) *found = it != env.end();
    return it == env.end() ? std::string() : it->second;
  }
  // COMSPEC never falls through to the process's own value, so results do not depend on the
  // machine.
  if (name != "COMSPEC") return FaultHost::GetEnv(name, found);
  if (found != nullptr) *found = comspec.has_value();
  return comspec.value_or("");
}

LocalTime TestHost::Now() {
  if (!now) return FaultHost::Now();
  // The copy is returned before the step: starting from Sample(), the first reading is 14:03:09
  // and the second 14:03:10.
  LocalTime t = *now;
  if (step_seconds) ++now->second;  // tests stay well inside one minute
  return t;
}

void TestHost::SleepMs(int milliseconds) {
  if (!count_sleeps) {
    FaultHost::SleepMs(milliseconds);
    return;
  }
  // Recorded before the callback, so on_sleep gets 1 for the first wait and can change the scene
  // between two retries.
  sleeps.push_back(milliseconds);
  if (on_sleep) on_sleep(static_cast<int>(sleeps.size()));
}

// The test is for a value being set, so a given 0 is reported as 0.
int64_t TestHost::FreeMemory() { return free_memory ? *free_memory : FaultHost::FreeMemory(); }

MemoryLog::MemoryLog(Host& host, std::vector<std::string>* lines)
    : LogFile(host, "ORVAN", "", "UNUSED.LOG", 0), lines_(lines) {}

void MemoryLog::WriteLog(char log_class, std::string_view text) {
  // The vector belongs to the caller and must outlive the log.
  lines_->push_back(std::string(1, log_class) + " " + std::string(text));
}

Settings ScratchSettings(const std::string& root) {
  Settings settings;
  settings.tempdir = root + "TEMP/";
  settings.filebase = root + "FILES/";
  settings.longdescstr = Spaces(13);
  return settings;
}

// Members are built in the order of their declaration: program_dir before the settings made from
// it, and settings and temp_names before the lists that take them. `log` is declared before the
// reporter, so it outlives the MemoryLog writing to it.
TestRun::TestRun()
    : posix(MakePosixHost()),
      host(*posix),
      console(host),
      reporter(console),
      program_dir(dir.path().string() + "/"),
      settings(ScratchSettings(program_dir)),
      temp_names(host),
      lists(host, settings, temp_names) {
  // FILES/ is not made here, so a test that needs the filebase to exist creates it.
  std::filesystem::create_directories(dir.path() / "TEMP");
  std::filesystem::create_directories(dir.path() / "AREA");
  reporter.SetLog(std::make_unique<MemoryLog>(host, &log));
}

std::string TestRun::ConsoleText() {
  // Without the flush, text still held by the console would be missing from the host's copy.
  console.Flush();
  return host.console();
}

std::string TestRun::TakeConsole() {
  std::string text = ConsoleText();
  host.console().clear();
  return text;
}

std::vector<std::string> TestRun::Names(std::string_view relative) const {
  std::vector<std::string> names;
  for (const auto& entry :
       std::filesystem::directory_iterator(dir.path() / std::string(relative))) {
    names.push_back(entry.path().filename().string());
  }
  // Directory order is unspecified; sorting lets tests compare whole lists.
  std::sort(names.begin(), names.end());
  return names;
}

PackerRecord TestZipPacker(const std::string& extract_command) {
  PackerRecord zip;
  zip.name = "TESTZIP";
  zip.ident_offset = 0;
  zip.ident_length = 2;
  zip.ident_bytes = {'P', 'K'};
  zip.extension = "ZIP";
  zip.extract_command = extract_command;
  return zip;
}

}  // namespace orvane::testing
