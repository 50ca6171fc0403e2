#include "run/run_sequence.h"

#include <new>
#include <string>

#include "areas/area_files.h"
#include "config/main_config.h"
#include "filing/tic_pipeline.h"
#include "ftn/msgid_serials.h"
#include "ftn/packet.h"
#include "lists/file_lists.h"
#include "packers/packer_loader.h"
#include "platform/posix_host.h"
#include "platform/process_info.h"
#include "report/announce_file.h"
#include "report/announce_packet.h"
#include "report/log_file.h"
#include "run/command_line.h"
#include "run/error_report.h"
#include "run/filefix_step.h"
#include "run/os_detection.h"
#include "run/program_names.h"
#include "run/run_context.h"
#include "run/run_lock.h"
#include "run/statistics.h"
#include "util/files.h"
#include "util/format.h"
#include "util/product.h"
#include "util/runtime_error.h"
#include "util/temp_file.h"
#include "util/text.h"

namespace orvane {

namespace {

constexpr const char* kLogTag = "ORVAN";
constexpr uint16_t kHeapOverflow = 203;

[[noreturn]] void OutOfMemory() { RaiseRuntimeError(kHeapOverflow); }

void SplitProgramPath(RunContext& run) {
  ProgramNames names = ProgramNamesOf(run.program_path);
  run.program_dir = std::move(names.dir);
  run.program_name = std::move(names.name);
}

void PrintBanner(Console& console) {
  console.Line();
  console.Line(std::string("<<< ") + kProductName + " >>>");
  console.Line();
}

void MakeWorkingDirectories(RunContext& run) {
  for (const std::string* dir : {&run.settings.inbound, &run.settings.filebase,
                                 &run.settings.badfiles, &run.settings.hub.hatch}) {
    if (dir->empty()) continue;
    if (!DirExists(run.host, *dir)) MakeDirTree(run.host, *dir);
  }
}

void ReportFreeMemory(RunContext& run) {
  run.stats.free_memory = run.host.FreeMemory();
  std::string amount = DecimalText(run.stats.free_memory);
  run.reporter.Line("Memory available: " + amount + " bytes");
  run.reporter.Log('-', "Memory: " + amount + " bytes");
}

// New areas were appended to AREAS.CFG, and AREAS.BIN deleted, as they were
// made (FindOrCreateArea); what is left is to release the table.
void SaveAreas(RunContext& run) { run.areas.Clear(); }

StoredForm StoredFormOf(bool use_binary) {
  return use_binary ? StoredForm::kWhileCurrent : StoredForm::kTextOnly;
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

// The work of the run: every TIC of the inbound, with what the run knows of
// the area lists while it lasts.
void ProcessInbound(RunContext& run) {
  const StationFiles station{run.program_dir, run.program_name};
  FileLists lists(run.host, run.settings, run.temp_names);
  TicPipeline pipeline(run.host, run.settings, station, run.areas, run.packers, lists, run.reporter,
                       run.announce.get(), run.stats, run.temp_names);
  pipeline.ScanInbound(run.settings.inbound);
}

std::string MsgidSerialsPathOf(const RunContext& run) {
  return MsgidSerialsPath(run.program_dir, run.program_name);
}

// The finished announcement text as a packet for the tosser, when pktdir is
// set. A packet that cannot be written ends the run as the text's own write
// errors do.
void PostAnnouncementPacket(RunContext& run, const std::string& text_path) {
  if (!run.settings.packet.writes_packet()) return;
  const AnnouncementPost post{text_path, run.host.Now(), OwnProduct(), MsgidSerialsPathOf(run)};
  PostResult posted = PostAnnouncement(run.host, run.settings.packet, post);
  if (posted.error != kDosOk) RaiseRuntimeError(posted.error);
}

// The end of the announcement: finished, released, then posted when it was
// kept (a file was filed).
void FinishAnnouncement(RunContext& run) {
  if (!run.announce) return;
  const bool kept = run.announce->Finish();
  const std::string text_path = run.announce->path();
  run.announce.reset();
  if (kept) PostAnnouncementPacket(run, text_path);
}

int Run(RunContext& run, const std::string& command_tail) {
  Console& console = run.console;
  run.stats = RunStats{};
  run.stats.start_time = NowSeconds(run.host.Now());
  PrintBanner(console);
  run.os_type = DetectOsType();
  LocalTime now = run.host.Now();
  run.temp_names.Seed(static_cast<unsigned>(now.hour * 360000 + now.minute * 6000 +
                                            now.second * 100 + now.hundredths + 1));
  run.command_line = UpCaseCopy(command_tail);
  Switches switches = ParseSwitches(run.command_line);
  if (switches.help) {
    for (const char* line : kHelpLines) console.Line(line);
    return 0;
  }
  run.flags.use_binary_config = switches.binary_config;
  run.flags.use_binary_packers = switches.binary_packers;
  if (switches.set_os) run.os_type = switches.os;

  run.settings =
      LoadMainConfig(run.host, console, run.program_dir + run.program_name,
                     StoredFormOf(run.flags.use_binary_config), &run.flags.blank_line_pending);
  if (run.settings.links.empty()) {
    console.Line("Warning: no links configured, senders are not checked");
    run.flags.blank_line_pending = true;
  }
  if (run.settings.extractdiz) {
    run.packers =
        LoadPackers(run.host, console, run.program_dir, run.os_type,
                    StoredFormOf(run.flags.use_binary_packers), &run.flags.blank_line_pending);
  } else {
    run.packers.Clear();
  }
  if (run.flags.blank_line_pending) console.Line();
  if (switches.list_packers) {
    console.Line(std::string("Running under OS type: ") + OsName(run.os_type));
    console.Line();
    console.Line("Currently loaded packers:");
    console.Line();
    ListPackers(console, run.packers);
    return 0;
  }

  RunLock lock(run.host);
  std::string reason;
  if (!lock.Acquire(run.program_dir + run.program_name + ".LCK", RunLockWaitSeconds(run.host),
                    &reason)) {
    FatalError(console, reason);
  }
  LoadSubscriptions(run);
  MakeWorkingDirectories(run);
  run.reporter.SetLog(LogFile::Create(run.host, kLogTag, run.settings.prefixtolog,
                                      run.settings.logname,
                                      static_cast<uint16_t>(run.settings.logbufsize)));
  if (!run.reporter.log()) {
    console.Line("Fatal: Can not initialize file log");
    return 1;
  }
  if (run.reporter.log()->LogSize() != 0) run.reporter.Log('@', "");
  run.announce = StartAnnouncement(run.host, AnnounceSettingsOf(run.settings), run.stats);
  run.reporter.Log('+', std::string("Begin, ") + kProductName);
  ReportFreeMemory(run);
  run.areas = LoadAreas(run.host, run.reporter, run.program_dir,
                        StoredFormOf(run.flags.use_binary_config), run.stats.free_memory);
  RemoveTempLeftovers(run.host, run.settings.tempdir);
  RemovePostLeftovers(run.host, run.settings.packet, MsgidSerialsPathOf(run));
  AnswerFilefixRequests(run);
  ProcessInbound(run);
  SaveAreas(run);
  ReportStatistics(run.host, run.reporter, run.stats);
  FinishAnnouncement(run);
  run.packers.Clear();
  run.reporter.Log('+', std::string("End, ") + kProductName);
  run.reporter.CloseLog();
  console.Flush();
  return 0;
}

}  // namespace

int RunMain(int argc, char** argv) {
  PrepareProcess();
  std::unique_ptr<Host> host = MakePosixHost();
  return RunMain(argc, argv, *host);
}

int RunMain(int argc, char** argv, Host& host_ref) {
  Host* host = &host_ref;
  Console console(*host);
  RunContext run(*host, console);
  run.program_path = ProgramFilePath(argc > 0 ? argv[0] : "pelmark");
  SplitProgramPath(run);
  std::set_new_handler(OutOfMemory);
  try {
    int exit_code = Run(run, JoinCommandTail(argc, argv));
    console.Flush();
    return exit_code;
  } catch (const FatalStop& stop) {
    if (stop.kind() == FatalStop::Kind::kExit) {
      console.FlushQuietly();
      return stop.code();
    }
    console.FlushQuietly();
    run.reporter.FlushLogAfterError();
    ReportRuntimeError(*host, console, run.program_path, stop.code(),
                       CodeOffsetFromLoadBase(stop.address()));
    return 1;
  } catch (const std::bad_alloc&) {
    console.FlushQuietly();
    run.reporter.FlushLogAfterError();
    ReportRuntimeError(*host, console, run.program_path, kHeapOverflow, 0);
    return 1;
  }
}

}  // namespace orvane
