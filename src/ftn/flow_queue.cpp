#include "ftn/flow_queue.h"

#include "util/files.h"
#include "util/format.h"
#include "util/temp_file.h"

namespace orvane {

namespace {

// A mark is one short line: an offset and a path the host can take.
constexpr std::size_t kMaxMarkSize = kMaxHostPath + 32;
// The part of a flow file read at a time when one is looked through.
constexpr std::size_t kReadBlock = 64u << 10;

// binkd marks a line it has sent with a leading '~'; a mailer that writes
// the mark over the line's first character leaves "~" + path of a "^" line.
std::string_view TicPathOf(std::string_view line) {
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  if (line.substr(0, 2) == "~^") return line.substr(2);
  if (!line.empty() && (line.front() == '^' || line.front() == '~')) return line.substr(1);
  return {};
}

std::string MarkText(int64_t offset, std::string_view flow) {
  return DecimalText(offset) + " " + std::string(flow) + "\n";
}

}  // namespace

std::string FlowMarkName(const FtnAddress& node) {
  return LowerHex(node.zone, 4) + LowerHex(node.net, 4) + LowerHex(node.node, 4) +
         LowerHex(node.point, 4) + ".fwm";
}

std::optional<FtnAddress> ParseFlowMarkName(std::string_view name) {
  if (name.size() != 20 || name.substr(16) != ".fwm") return std::nullopt;
  uint16_t parts[4] = {};
  for (std::size_t i = 0; i < 16; ++i) {
    const char c = name[i];
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return std::nullopt;
    parts[i / 4] = static_cast<uint16_t>(parts[i / 4] * 16 + (c <= '9' ? c - '0' : c - 'a' + 10));
  }
  return FtnAddress{parts[0], parts[1], parts[2], parts[3], ""};
}

NodeFlow::NodeFlow(Host& host, const FlowQueueSettings& settings, const FtnAddress& node)
    : host_(host),
      settings_(settings),
      node_(node),
      names_(NodeOutboundOf(settings.outbound, node, settings.own_zone)),
      flag_(host, names_.busy),
      mark_path_(settings.mark_dir + FlowMarkName(node)) {}

NodeHold NodeFlow::Take(std::string* error) {
  if (!hold_) {
    std::string failure;
    switch (flag_.Acquire(settings_.busy, &failure)) {
      case BusyTake::kTaken:
        hold_ = NodeHold::kHeld;
        earlier_ = ReadMark();
        break;
      case BusyTake::kBusy:
        hold_ = NodeHold::kBusy;
        hold_error_ = FormatFtn4d(node_) + " is busy (" + names_.busy + ")";
        break;
      case BusyTake::kFailed:
        hold_ = NodeHold::kFailed;
        hold_error_ = failure;
        break;
    }
  }
  *error = hold_error_;
  return *hold_;
}

std::optional<NodeFlow::Mark> NodeFlow::ReadMark() {
  ScopedFile file(host_);
  FileHandle handle = kNoHandle;
  DirEntry opened;
  if (host_.OpenRegular(mark_path_, &handle, &opened) != kDosOk) {
    // A mark that is there but cannot be taken as one is replaced, never
    // trusted.
    mark_file_ = FileExists(host_, mark_path_);
    return mark_file_ ? std::optional<Mark>(Mark{0, host_.HostPath(names_.flow)}) : std::nullopt;
  }
  file.Adopt(handle);
  mark_file_ = true;
  const std::string flow = host_.HostPath(names_.flow);
  char bytes[kMaxMarkSize];
  std::size_t got = 0;
  Mark mark{0, flow};
  if (host_.Read(handle, bytes, sizeof bytes, &got) != kDosOk) return mark;
  std::string_view text(bytes, got);
  const std::size_t blank = text.find(' ');
  if (text.empty() || text.back() != '\n' || blank == std::string_view::npos) return mark;
  int64_t offset = 0;
  if (!ParseSize(text.substr(0, blank), &offset)) return mark;
  // A mark of another outbound's file says nothing of this one.
  if (text.substr(blank + 1, text.size() - blank - 2) != flow) return std::nullopt;
  mark.offset = offset;
  return mark;
}

bool NodeFlow::WriteMark(const Mark& mark) {
  const std::string text = MarkText(mark.offset, mark.flow);
  if (!mark_file_) {
    DosError made = host_.CreateExclusive(mark_path_, text, FileAccess::kOwnerOnly);
    // The marks lie in a directory of the station's own (the outgoing TICs').
    if (made == kDosPathNotFound && MakePrivateDirOnce(host_, settings_.mark_dir) == kDosOk) {
      made = host_.CreateExclusive(mark_path_, text, FileAccess::kOwnerOnly);
    }
    if (made == kDosOk) {
      mark_file_ = true;
      return true;
    }
    if (made != kDosFileExists) return false;
  }
  // In one step: until the new mark stands, the old one does.
  std::string next = mark_path_;
  next.back() = 'n';
  host_.Delete(next);
  if (host_.CreateExclusive(next, text, FileAccess::kOwnerOnly) != kDosOk) return false;
  if (host_.RenameReplacing(next, mark_path_) != kDosOk) {
    host_.Delete(next);
    return false;
  }
  mark_file_ = true;
  return true;
}

bool NodeFlow::RecordMark(int64_t size) {
  if (mark_recorded_) return true;
  Mark mark{size, host_.HostPath(names_.flow)};
  if (earlier_) {
    // An earlier run's lines lie past its mark, unless the file was made
    // anew since: then they may lie anywhere in it.
    mark.offset = earlier_->offset <= size ? earlier_->offset : 0;
    if (mark.offset == earlier_->offset && mark.flow == earlier_->flow) {
      mark_recorded_ = true;
      return true;
    }
  }
  if (!WriteMark(mark)) return false;
  mark_recorded_ = true;
  return true;
}

bool NodeFlow::FlowIsMissing() {
  EntryType type = EntryType::kMissing;
  return host_.EntryTypeOf(names_.flow, &type) == kDosOk && type == EntryType::kMissing;
}

bool NodeFlow::ReadSinceMark(const std::function<void(std::string_view)>& tic_path) {
  ScopedFile file(host_);
  DosError opened = file.Open(names_.flow, OpenMode::kReadRegular);
  if (opened == kDosFileNotFound) return FlowIsMissing();
  int64_t size = 0;
  if (opened != kDosOk || host_.FileSize(file.get(), &size) != kDosOk) return false;
  const int64_t from = earlier_ && earlier_->offset <= size ? earlier_->offset : 0;
  if (host_.Seek(file.get(), from) != kDosOk) return false;
  std::string block(kReadBlock, '\0');
  std::string line;
  for (;;) {
    std::size_t got = 0;
    if (host_.Read(file.get(), block.data(), block.size(), &got) != kDosOk) return false;
    if (got == 0) break;
    std::string_view part(block.data(), got);
    for (std::size_t end; (end = part.find('\n')) != std::string_view::npos;) {
      line.append(part.substr(0, end));
      if (std::string_view path = TicPathOf(line); !path.empty()) tic_path(path);
      line.clear();
      part.remove_prefix(end + 1);
    }
    line.append(part);
  }
  if (std::string_view path = TicPathOf(line); !path.empty()) tic_path(path);
  return true;
}

bool NodeFlow::Append(std::string_view lines, std::string* error) {
  ScopedFile file(host_);
  bool existed = true;
  DosError opened = file.Open(names_.flow, OpenMode::kReadWriteRegular);
  if (opened == kDosFileNotFound) {
    // Whoever may write to the outbound must not have the run write to a
    // file elsewhere through a link, nor make a link's target.
    if (!FlowIsMissing()) {
      *error = "Flow file " + names_.flow + " is no regular file";
      return false;
    }
    if (!RecordMark(0)) {
      *error = "Can not write flow mark " + mark_path_;
      return false;
    }
    opened = host_.CreateExclusive(names_.flow, "", FileAccess::kEveryone);
    if (opened == kDosOk) {
      existed = false;
      opened = file.Open(names_.flow, OpenMode::kReadWriteRegular);
    }
  }
  int64_t size = 0;
  if (opened != kDosOk || host_.FileSize(file.get(), &size) != kDosOk) {
    *error = "Can not write flow file " + names_.flow;
    file.Close();
    if (!existed) host_.Delete(names_.flow);
    return false;
  }
  DosError written = kDosOk;
  if (!RecordMark(size)) {
    *error = "Can not write flow mark " + mark_path_;
    written = kDosWriteFault;
  } else {
    // A last line another program left without its line end keeps its own
    // line.
    char last = '\n';
    std::size_t got = 0;
    if (size > 0 && (host_.Seek(file.get(), size - 1) != kDosOk ||
                     host_.Read(file.get(), &last, 1, &got) != kDosOk || got != 1)) {
      written = kDosReadFault;
    }
    if (written == kDosOk) written = host_.Seek(file.get(), size);
    if (written == kDosOk && last != '\n') written = host_.Write(file.get(), "\n", 1);
    if (written == kDosOk) written = host_.Write(file.get(), lines.data(), lines.size());
    // No part of a line is left for the mailer.
    if (written != kDosOk) host_.Truncate(file.get(), size);
    *error = "Can not write flow file " + names_.flow;
  }
  const DosError closed = file.Close();
  if (written == kDosOk) written = closed;
  if (written != kDosOk && !existed) host_.Delete(names_.flow);
  if (written != kDosOk) return false;
  error->clear();
  return true;
}

void NodeFlow::Release() {
  std::string unused;
  // A flag that cannot be removed is stale for the next run.
  flag_.Release(&unused);
}

void NodeFlow::Finish(Marks marks) {
  Release();
  if (marks == Marks::kSettled && mark_file_ && host_.Delete(mark_path_) == kDosOk) {
    mark_file_ = false;
  }
  mark_recorded_ = false;
}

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

bool FitsOnAFlowLine(std::string_view host_path) {
  return !host_path.empty() && host_path.find_first_of("\r\n") == std::string_view::npos;
}

}  // namespace orvane
