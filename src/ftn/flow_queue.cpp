#include "ftn/flow_queue.h"

#include <vector>

#include "ftn/binkley_outbound.h"
#include "ftn/busy_flag.h"
#include "util/binary_io.h"
#include "util/files.h"
#include "util/temp_file.h"

namespace orvane {

namespace {

// A flow file of a node that has not called for months stays far below this.
constexpr std::size_t kMaxFlowFile = 16u << 20;

// binkd marks a line it has sent with a leading '~' and keeps it until every
// line of the file is sent.
constexpr char kSentMark = '~';

std::vector<std::string> FlowLines(std::string_view text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    std::string line(text.substr(start, end - start));
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(std::move(line));
    start = end + 1;
  }
  return lines;
}

bool HasLine(const std::vector<std::string>& lines, std::string_view line) {
  for (const std::string& present : lines) {
    if (present == line) return true;
  }
  return false;
}

bool HasLineSentOrNot(const std::vector<std::string>& lines, const std::string& line) {
  return HasLine(lines, line) || HasLine(lines, std::string(1, kSentMark) + line);
}

bool FitsOnALine(std::string_view path) {
  return !path.empty() && path.find_first_of("\r\n") == std::string_view::npos;
}

// Appends `text` to the flow file, which holds `old_size` bytes (0 and
// missing when `exists` is off). A failed write is cut back, so that no
// partial line is left for the mailer.
DosError AppendToFlow(Host& host, const std::string& flow, bool exists, int64_t old_size,
                      std::string_view text) {
  ScopedFile file(host);
  DosError error = file.Open(flow, exists ? OpenMode::kReadWrite : OpenMode::kCreate);
  if (error != kDosOk) return error;
  error = host.Seek(file.get(), old_size);
  if (error == kDosOk) error = host.Write(file.get(), text.data(), text.size());
  if (error != kDosOk) host.Truncate(file.get(), old_size);
  DosError closed = file.Close();
  if (error == kDosOk) error = closed;
  if (error != kDosOk && !exists) host.Delete(flow);
  return error;
}

QueueResult Failed(std::string text) { return {QueueOutcome::kFailed, std::move(text)}; }

// The part of QueueForward done while the busy flag is held.
QueueResult AddLines(Host& host, const std::string& flow, std::string_view file_path,
                     std::string_view tic_path) {
  if (!FileExists(host, tic_path)) return {QueueOutcome::kTicGone, {}};
  if (!FileExists(host, file_path)) return Failed("File not found " + std::string(file_path));
  const std::string file_line = FileFlowLine(host.HostPath(file_path));
  const std::string tic_line = TicFlowLine(host.HostPath(tic_path));
  if (!FitsOnALine(file_line) || !FitsOnALine(tic_line)) {
    return Failed(UnfitForFlowError(file_path));
  }

  const bool exists = FileExists(host, flow);
  std::string text;
  if (exists && !ReadFileBytes(host, flow, kMaxFlowFile, &text)) {
    return Failed("Can not read flow file " + flow);
  }
  std::vector<std::string> lines = FlowLines(text);
  if (HasLineSentOrNot(lines, tic_line)) return {QueueOutcome::kAlreadyQueued, {}};

  std::string added;
  if (!text.empty() && text.back() != '\n') added.push_back('\n');
  // A file queued for another TIC and not sent yet goes once for both.
  if (!HasLine(lines, file_line)) added += file_line + "\n";
  added += tic_line + "\n";
  if (AppendToFlow(host, flow, exists, static_cast<int64_t>(text.size()), added) != kDosOk) {
    return Failed("Can not write flow file " + flow);
  }
  return {QueueOutcome::kQueued, {}};
}

}  // namespace

std::string UnfitForFlowError(std::string_view file_path) {
  return "Path not fit for a flow file: " + std::string(file_path);
}

std::string FileFlowLine(std::string_view file_host_path) { return std::string(file_host_path); }

std::string TicFlowLine(std::string_view tic_host_path) {
  // Not "^" + text: GCC 12 warns falsely there (-Wrestrict) at -O3.
  std::string line("^");
  line += tic_host_path;
  return line;
}

QueueResult QueueForward(Host& host, const FlowQueueSettings& settings, const FtnAddress& node,
                         std::string_view file_path, std::string_view tic_path) {
  NodeOutbound names = NodeOutboundOf(settings.outbound, node, settings.own_zone);
  BusyFlag flag(host, names.busy);
  std::string error;
  switch (flag.Acquire(settings.busy_wait_ms, settings.busy_poll_ms, &error)) {
    case BusyTake::kTaken:
      break;
    case BusyTake::kBusy:
      return {QueueOutcome::kBusy, FormatFtn4d(node) + " is busy (" + names.busy + ")"};
    case BusyTake::kFailed:
      return Failed(error);
  }
  QueueResult result = AddLines(host, names.flow, file_path, tic_path);
  if (!flag.Release(&error) && result.outcome == QueueOutcome::kQueued) {
    // The lines are in; the flag stays for the next run to find stale.
    result.error = error;
  }
  return result;
}

}  // namespace orvane
