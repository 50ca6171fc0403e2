#include "run/run_start.h"

#include "config/main_config.h"
#include "packers/packer_loader.h"
#include "report/announce_file.h"
#include "report/log_file.h"
#include "run/station_dirs.h"
#include "util/error_text.h"
#include "util/files.h"
#include "util/runtime_error.h"

namespace orvane {

namespace {

constexpr const char* kLogTag = "ORVAN";

// A start-up error once the log exists: on the console and in the log,
// which is then finished; the run ends with exit code 1.
[[noreturn]] void StopAtStart(RunContext& run, const std::string& text) {
  run.console.Alert("Error: " + text);
  run.reporter.Log(Reporter::kErrorClass, "Error: " + text);
  run.reporter.CloseLog();
  run.console.Flush();
  throw FatalStop::Exit(1);
}

AnnounceSettings AnnounceSettingsOf(const Settings& settings) {
  AnnounceSettings announce;
  announce.announce = settings.announce;
  announce.addmsgid = settings.addmsgid;
  announce.msgtxtfile = settings.msgtxtfile;
  announce.headerfile = settings.headerfile;
  announce.footerfile = settings.footerfile;
  announce.origin = settings.origin;
  announce.address = settings.address;
  return announce;
}

}  // namespace

StoredForm StoredFormOf(bool use_binary) {
  return use_binary ? StoredForm::kWhileCurrent : StoredForm::kTextOnly;
}

void LoadConfiguration(RunContext& run, std::vector<std::string>* warnings) {
  Console& console = run.console;
  run.settings = LoadMainConfig(run.host, console, run.program_dir + run.program_name,
                                StoredFormOf(run.flags.use_binary_config),
                                &run.flags.blank_line_pending, warnings);
  if (run.settings.links.empty()) {
    const std::string warning = "Warning: " + std::string(kNoLinksWarning);
    console.Alert(warning);
    warnings->push_back(warning);
    run.flags.blank_line_pending = true;
  }
  if (run.settings.extractdiz) {
    run.packers = LoadPackers(run.host, console, run.program_dir, run.os_type,
                              StoredFormOf(run.flags.use_binary_packers),
                              &run.flags.blank_line_pending, warnings);
  } else {
    run.packers.Clear();
  }
  if (run.flags.blank_line_pending) console.Line();
}

bool OpenLog(RunContext& run) {
  DosError error = kDosOk;
  run.reporter.SetLog(LogFile::Create(run.host, kLogTag, run.settings.prefixtolog,
                                      run.settings.logname,
                                      static_cast<uint16_t>(run.settings.logbufsize), &error));
  if (run.reporter.log()) return true;
  run.console.Alert("Fatal: Can not initialize file log");
  run.console.Alert("Can not create " + run.settings.logname + " (" + ErrorMessage(error) + ")");
  return false;
}

void OpenAnnouncement(RunContext& run) {
  DosError error = kDosOk;
  run.announce = StartAnnouncement(run.host, AnnounceSettingsOf(run.settings), run.stats, &error);
  if (run.settings.announce && !run.announce) {
    StopAtStart(run, "Setting msgtxtfile: can not create " + run.settings.msgtxtfile + " (" +
                         ErrorMessage(error) + ")");
  }
}

bool ReportLostConsole(RunContext& run) {
  run.console.Flush();
  const DosError error = run.console.write_error();
  if (error == kDosOk) return false;
  run.reporter.Log(Reporter::kErrorClass, std::string("Can not write the console (") +
                                              ErrorMessage(error) +
                                              "): its lines are lost, the run went on");
  return true;
}

// Every description and list rewrite goes through tempdir.
void MakeWorkingDirectories(RunContext& run) {
  for (const std::string* dir : {&run.settings.inbound, &run.settings.filebase,
                                 &run.settings.badfiles, &run.settings.hub.hatch}) {
    if (dir->empty()) continue;
    if (!DirExists(run.host, *dir)) MakeDirTree(run.host, *dir);
  }
  const std::string& tempdir = run.settings.tempdir;
  if (!DirExists(run.host, tempdir)) {
    const std::string reason = MakeDirTreeOrReason(run.host, tempdir);
    if (!reason.empty()) {
      FatalError(run.console,
                 "Setting tempdir: can not make directory " + tempdir + " (" + reason + ")");
    }
  }
  const DirOutlook outlook = LookAtDir(run.host, tempdir);
  if (outlook.kind != DirOutlook::Kind::kReady) {
    FatalError(run.console, "Setting tempdir: " + outlook.reason);
  }
}

}  // namespace orvane
