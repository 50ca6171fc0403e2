#include "run/run_sequence.h"

#include <new>
#include <string>
#include <vector>

#include "areas/area_files.h"
#include "config/main_config.h"
#include "filing/retoss.h"
#include "filing/tic_pipeline.h"
#include "ftn/msgid_serials.h"
#include "ftn/packet.h"
#include "lists/all_files_writer.h"
#include "lists/file_lists.h"
#include "lists/purge.h"
#include "packers/packer_loader.h"
#include "platform/posix_host.h"
#include "platform/process_info.h"
#include "report/announce_file.h"
#include "report/announce_packet.h"
#include "run/check_mode.h"
#include "run/command_hatch.h"
#include "run/command_line.h"
#include "run/error_report.h"
#include "run/filefix_step.h"
#include "run/list_targets.h"
#include "run/options.h"
#include "run/os_detection.h"
#include "run/program_names.h"
#include "run/run_context.h"
#include "run/run_lock.h"
#include "run/run_start.h"
#include "run/station_checks.h"
#include "run/statistics.h"
#include "util/error_text.h"
#include "util/files.h"
#include "util/format.h"
#include "util/product.h"
#include "util/runtime_error.h"
#include "util/temp_file.h"
#include "util/text.h"

namespace orvane {

namespace {

constexpr uint16_t kHeapOverflow = 203;
// A command line the program does not take: nothing was done.
constexpr int kUsageExit = 2;

// A new-handler that returned would make operator new try again without end, so this one must not
// return.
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

// Also stores the amount in the statistics, from which Run passes it to LoadAreas; it must
// therefore run before the areas are loaded.
void ReportFreeMemory(RunContext& run) {
  run.stats.free_memory = run.host.FreeMemory();
  std::string amount = DecimalText(run.stats.free_memory);
  run.reporter.Line("Memory available: " + amount + " bytes");
  run.reporter.Log('-', "Memory: " + amount + " bytes");
}

// New areas were appended to AREAS.CFG, and AREAS.BIN deleted, as they were
// made (FindOrCreateArea); what is left is to release the table.
void SaveAreas(RunContext& run) { run.areas.Clear(); }

// The work of the run: every TIC of the inbound, with what the run knows of
// the area lists while it lasts.
void ProcessInbound(RunContext& run) {
  // The station and the lists are declared before the pipeline that is given them, so they are
  // destroyed after it.
  const StationFiles station{run.program_dir, run.program_name};
  FileLists lists(run.host, run.settings, run.temp_names);
  TicPipeline pipeline(run.host, run.settings, station, run.areas, run.packers, lists, run.reporter,
                       run.announce.get(), run.stats, run.temp_names);
  pipeline.ScanInbound(run.settings.inbound);
}

// Before the inbound, with --retoss: the TICs of badfiles go back into it.
void Retoss(RunContext& run) {
  RetossBadfiles(run.host, run.reporter, run.settings.badfiles, run.settings.inbound);
}

// At the end of each run: what the purge lines take goes.
void PurgeAreas(RunContext& run) {
  const HousekeepingSettings& housekeeping = run.settings.housekeeping;
  if (housekeeping.purge.empty()) return;
  const std::vector<PurgedFile> files =
      FilesToPurge(run.host, run.areas.records(), housekeeping, run.settings.longdescstr,
                   run.host.Now().unix_seconds);
  FileLists lists(run.host, run.settings, run.temp_names);
  PurgeFiles(run.host, lists, run.reporter, run.settings.longdescstr, files);
}

// The lists of all files of the station, to `text_path` and `page_path`
// (empty: not that one). True when each was written.
bool WriteLists(RunContext& run, const std::string& text_path, const std::string& page_path) {
  const HousekeepingSettings& housekeeping = run.settings.housekeeping;
  const AllFilesRequest request{AreasCfgPath(run.program_dir), run.settings.longdescstr,
                                PageTitle{housekeeping.origin, housekeeping.address}, text_path,
                                page_path};
  return WriteAllFilesLists(run.host, run.reporter, request);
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
  // The DOS error becomes the code of the runtime error, which RunMain reports.
  if (posted.error != kDosOk) RaiseRuntimeError(posted.error);
}

// The end of the announcement: finished, released, then posted when it was
// kept (a file was filed).
void FinishAnnouncement(RunContext& run) {
  if (!run.announce) return;
  const bool kept = run.announce->Finish();
  // Copied before the reset, which destroys the object that knows the path.
  const std::string text_path = run.announce->path();
  run.announce.reset();
  if (kept) PostAnnouncementPacket(run, text_path);
}

int Run(RunContext& run, const Options& options) {
  Console& console = run.console;
  run.stats = RunStats{};
  run.stats.start_time = NowSeconds(run.host.Now());
  run.os_type = DetectOsType();
  LocalTime now = run.host.Now();
  run.temp_names.Seed(static_cast<unsigned>(now.hour * 360000 + now.minute * 6000 +
                                            now.second * 100 + now.hundredths + 1));
  run.command_line = UpCaseCopy(options.dos_switches);
  Switches switches = ParseSwitches(run.command_line);
  // What a switch asks to see is shown on a quiet console too.
  if (switches.help) {
    console.SetQuiet(false);
    for (const char* line : kHelpLines) console.Line(line);
    return 0;
  }
  // The check reads the text forms alone: it writes no binary form.
  run.flags.use_binary_config = switches.binary_config && !options.check;
  run.flags.use_binary_packers = switches.binary_packers && !options.check;
  if (switches.set_os) run.os_type = switches.os;
  if (options.check) {
    return CheckStation(run.host, console, {run.program_dir, run.program_name, run.os_type});
  }

  std::vector<std::string> warnings;
  LoadConfiguration(run, &warnings);
  if (switches.list_packers) {
    console.SetQuiet(false);
    console.Line(std::string("Running under OS type: ") + OsName(run.os_type));
    console.Line();
    console.Line("Currently loaded packers:");
    console.Line();
    ListPackers(console, run.packers);
    return 0;
  }
  const std::string config_path =
      run.host.HostPath(MainConfigPath(run.program_dir + run.program_name));
  if (options.hatch && run.settings.hub.hatch.empty()) {
    FatalError(console, "--hatch needs a hatch directory (hatch DIR in " + config_path + ")");
  }
  if (options.retoss && run.settings.badfiles.empty()) {
    FatalError(console,
               "--retoss needs a badfiles directory (badfiles DIR in " + config_path + ")");
  }
  if (options.retoss &&
      ExpandPath(run.host, run.settings.badfiles) == ExpandPath(run.host, run.settings.inbound)) {
    FatalError(console,
               "--retoss needs a badfiles directory apart from the inbound (" + config_path + ")");
  }
  const bool lists_only = !options.filelist.empty() || !options.html.empty();
  const HousekeepingSettings& housekeeping = run.settings.housekeeping;
  const std::string list_error =
      lists_only ? ListTargetsError(run.host, run.settings, run.program_dir, run.program_name,
                                    {"--filelist", options.filelist}, {"--html", options.html})
                 : ListTargetsError(run.host, run.settings, run.program_dir, run.program_name,
                                    {"Setting filelist", housekeeping.filelist},
                                    {"Setting htmllist", housekeeping.htmllist});
  if (!list_error.empty()) FatalError(console, list_error);

  // The lists alone make nothing but themselves: the station's files are
  // checked, and its outgoing TIC directory is not made for them.
  std::string unfit =
      lists_only ? CheckStationFiles(run.host, run.settings, run.program_dir, run.program_name)
                 : PrepareStation(run.host, run.settings, run.program_dir, run.program_name);
  if (!unfit.empty()) FatalError(console, unfit);
  RunLock lock(run.host);
  std::string reason;
  if (!lock.Acquire(RunLockPath(run.program_dir, run.program_name), RunLockWaitSeconds(run.host),
                    &reason)) {
    FatalError(console, reason);
  }
  // The lists alone, instead of a run: no log, no directory made, no TIC
  // touched; the lock keeps a run from changing the lists meanwhile.
  if (lists_only) return WriteLists(run, options.filelist, options.html) ? 0 : 1;
  LoadSubscriptions(run, &warnings);
  MakeWorkingDirectories(run);
  if (!OpenLog(run)) return 1;
  if (run.reporter.log()->LogSize() != 0) run.reporter.Log('@', "");
  OpenAnnouncement(run);
  run.reporter.Log('+', std::string("Begin, ") + kProductName);
  for (const std::string& warning : warnings) run.reporter.Log(Reporter::kErrorClass, warning);
  ReportFreeMemory(run);
  run.areas = LoadAreas(run.host, run.reporter, run.program_dir,
                        StoredFormOf(run.flags.use_binary_config), run.stats.free_memory);
  RemoveTempLeftovers(run.host, run.settings.tempdir);
  RemovePostLeftovers(run.host, run.settings.packet, MsgidSerialsPathOf(run));
  if (options.retoss) Retoss(run);
  CommandHatch hatch(run.host, run.reporter);
  if (options.hatch) hatch.Place(options.hatch_request, run.settings.hub.hatch);
  AnswerFilefixRequests(run);
  ProcessInbound(run);
  const bool hatched = hatch.Settle();
  PurgeAreas(run);
  // A list that cannot be written is an error of its own; the run's work
  // is done.
  WriteLists(run, run.settings.housekeeping.filelist, run.settings.housekeeping.htmllist);
  SaveAreas(run);
  ReportStatistics(run.host, run.reporter, run.stats);
  FinishAnnouncement(run);
  run.packers.Clear();
  const bool console_lost = ReportLostConsole(run);
  run.reporter.Log('+', std::string("End, ") + kProductName);
  run.reporter.CloseLog();
  console.Flush();
  return hatched && !console_lost ? 0 : 1;
}

std::vector<std::string> ArgumentsOf(int argc, char** argv) {
  std::vector<std::string> arguments;
  for (int i = 1; i < argc; ++i) arguments.emplace_back(argv[i] != nullptr ? argv[i] : "");
  return arguments;
}

// The program's name as it was started, for the hints of the command line.
std::string StartedAs(int argc, char** argv) {
  std::string name = argc > 0 && argv[0] != nullptr ? argv[0] : "pelmark";
  return std::string(NamePart(name));
}

// The options that end before a run: help, version, a usage error. -1 when
// the run is to go on.
int AnswerOptions(Console& console, const ParsedOptions& parsed, const std::string& program) {
  if (!parsed.error.empty()) {
    console.Alert("Error: " + parsed.error);
    console.Alert("Try " + program + " --help");
    return kUsageExit;
  }
  if (parsed.options.help) {
    for (const std::string& line : UsageLines(program)) console.Line(line);
    return 0;
  }
  if (parsed.options.version) {
    for (const std::string& line : VersionLines()) console.Line(line);
    return 0;
  }
  return -1;
}

// The station directory of -C: the run's current directory and the place
// of the station's own files. The sysop's --hatch FILE is taken from where
// the program was started, and so are the lists of --filelist and --html.
void EnterStation(RunContext& run, Options& options) {
  for (std::string* list : {&options.filelist, &options.html}) {
    // A path the host cannot map stays as written, to fail by its name.
    const std::string absolute = list->empty() ? std::string() : run.host.AbsolutePath(*list);
    if (!absolute.empty()) *list = absolute;
  }
  if (options.hatch) {
    HatchRequest& request = options.hatch_request;
    const std::string error = CheckHatchFile(run.host, request);
    if (!error.empty()) FatalError(run.console, error);
    request.file = run.host.AbsolutePath(request.file);
  }
  if (options.station.empty()) return;
  const DosError error = run.host.ChangeDir(options.station);
  if (error != kDosOk) {
    FatalError(run.console, "Can not change to the station directory " + options.station + " (" +
                                ErrorMessage(error) + ")");
  }
  run.program_dir = run.host.CurrentDir();
  AddBackslash(run.program_dir);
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
  // A runtime error ends the run with its report, after the console's and
  // the log's buffered text.
  auto report_runtime_error = [&](uint16_t code, uint32_t offset_from_base) {
    console.Flush();
    run.reporter.FlushLogAfterError();
    ReportRuntimeError(*host, console,
                       {ErrorFilePath(run.program_dir, run.program_name), run.program_path}, code,
                       offset_from_base);
    return 1;
  };
  try {
    ParsedOptions parsed = ParseOptions(ArgumentsOf(argc, argv));
    int exit_code = AnswerOptions(console, parsed, StartedAs(argc, argv));
    if (exit_code < 0) {
      console.SetQuiet(parsed.options.quiet);
      PrintBanner(console);
      EnterStation(run, parsed.options);
      exit_code = Run(run, parsed.options);
    }
    console.Flush();
    // Help or version that could not be shown is no success either.
    return exit_code == 0 && console.write_error() != kDosOk ? 1 : exit_code;
  } catch (const FatalStop& stop) {
    if (stop.kind() == FatalStop::Kind::kExit) {
      console.Flush();
      return stop.code();
    }
    return report_runtime_error(stop.code(), CodeOffsetFromLoadBase(stop.address()));
  } catch (const std::bad_alloc&) {
    return report_runtime_error(kHeapOverflow, 0);
  }
}

}  // namespace orvane
