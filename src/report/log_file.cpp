#include "report/log_file.h"

#include <algorithm>

#include "util/files.h"
#include "util/format.h"
#include "util/runtime_error.h"
#include "util/shown_text.h"
#include "util/text.h"
#include "util/text_file.h"

namespace orvane {

namespace {
constexpr std::size_t kMinBufferSize = 300;
// A log line, CR LF included, never passes the length of a DOS text line.
// A text keeps room for a label and a whole long file name (up to 255
// characters); what passes it is cut.
constexpr std::size_t kMaxText = 511;
constexpr int kOpenTries = 20;
constexpr int kRetryWaitMs = 500;
constexpr char kCtrlZ = 26;
// A DOS text may end in Ctrl-Z; appended lines replace it. Only the last
// 128 bytes are searched, as DOS's Append does.
constexpr int64_t kCtrlZWindow = 128;
}  // namespace

std::unique_ptr<LogFile> LogFile::Create(Host& host, std::string_view tag,
                                         std::string_view class_filter, std::string_view file_name,
                                         uint16_t requested, DosError* error) {
  // The file must exist and be writable from the start: try appending, then
  // creating, and close again at once.
  TextWriter probe(host);
  if (!probe.Append(file_name) && !probe.Create(file_name, error)) return nullptr;
  probe.Close();
  return std::unique_ptr<LogFile>(
      new LogFile(host, CutCopy(tag), CutCopy(class_filter), CutCopy(file_name), requested));
}

LogFile::LogFile(Host& host, std::string tag, std::string filter, std::string file_name,
                 uint16_t requested)
    : host_(host),
      tag_(std::move(tag)),
      filter_(std::move(filter)),
      last_text_(1, '\0'),  // no text equals it, so any first text is written
      file_name_(std::move(file_name)),
      buffer_size_(std::max<std::size_t>(requested, kMinBufferSize)),
      // Taken from the requested size, not the buffer size: a small request
      // flushes early even though the buffer has room.
      threshold_(requested == 0 ? 0 : requested - 1u) {
  // Allocated once; flushes empty it without giving the room back.
  buffer_.reserve(buffer_size_);
}

LogFile::~LogFile() = default;

void LogFile::WriteLog(char log_class, std::string_view text) {
  if (closed_) return;
  if (!filter_.empty() && filter_.find(log_class) == std::string::npos) return;
  // Outside text (tags, senders, descriptions) is shown without its
  // control bytes, as on the console: the log is read on a terminal too.
  shown_.clear();
  AppendShown(shown_, text.substr(0, std::min(text.size(), kMaxText)));
  if (shown_ == last_text_) return;
  last_text_.swap(shown_);

  const std::string& head = LineHead();
  const std::size_t line_size = 1 + head.size() + last_text_.size() + 2;
  if (buffer_.size() + line_size > threshold_) Flush();
  // Below the threshold a line always fits the buffer; only a line longer
  // than a small buffer makes it grow. The line is made where it is kept.
  buffer_.push_back(log_class);
  buffer_.append(head);
  buffer_.append(last_text_);
  buffer_.append("\r\n");
  if (threshold_ == 0) Flush();
}

const std::string& LogFile::LineHead() {
  // Lines come many a second: the stamp's text is made once for each.
  const LocalTime now = host_.Now();
  if (head_.empty() || now.second != head_time_.second || now.minute != head_time_.minute ||
      now.hour != head_time_.hour || now.day != head_time_.day || now.month != head_time_.month) {
    head_.clear();
    head_.push_back(' ');
    head_.append(LogStamp(now));
    head_.push_back(' ');
    head_.append(tag_);
    head_.push_back(' ');
    head_time_ = now;
  }
  return head_;
}

int64_t LogFile::OpenLocked(int tries, ScopedFile& file) {
  for (int attempt = 1;; ++attempt) {
    FileHandle handle = kNoHandle;
    DirEntry found;
    // A file system that cannot lock at all is written without a lock, as
    // DOS always did.
    DosError error = host_.OpenLocked(file_name_, &handle, &found);
    if (error == kDosOk) {
      file.Adopt(handle);
      return found.size;
    }
    // A log rotated away between two batches is begun anew rather than
    // ending the run.
    if (error == kDosFileNotFound) {
      error = file.Open(file_name_, OpenMode::kCreate);
      if (error == kDosOk) {
        error = host_.Lock(file.get());
        if (error != kDosAccessDenied) return RotatedSize(file);
        file.Close();
      }
    }
    if (error != kDosAccessDenied) RaiseRuntimeError(error);
    if (tries == 1) RaiseRuntimeError(kDosAccessDenied);
    host_.SleepMs(kRetryWaitMs);
    if (attempt == tries) RaiseRuntimeError(kDosAccessDenied);
  }
}

// The size of a log made anew under the lock: another program may have
// made it first.
int64_t LogFile::RotatedSize(ScopedFile& file) {
  int64_t size = 0;
  const DosError error = host_.FileSize(file.get(), &size);
  if (error != kDosOk) RaiseRuntimeError(error);
  return size;
}

void LogFile::Flush() { FlushTrying(kOpenTries); }

void LogFile::FlushAfterError() noexcept {
  if (closed_ || buffer_.empty()) return;
  try {
    FlushTrying(1);
  } catch (...) {
    // The error report that follows is what the sysop needs most.
  }
}

void LogFile::FlushTrying(int tries) {
  // Closed on every way out, also by the runtime errors raised below.
  ScopedFile scoped(host_);
  int64_t size = OpenLocked(tries, scoped);
  const FileHandle file = scoped.get();
  DosError error = kDosOk;

  int64_t tail_start = std::max<int64_t>(0, size - kCtrlZWindow);
  char tail[kCtrlZWindow];
  std::size_t tail_length = static_cast<std::size_t>(size - tail_start);
  std::size_t have = 0;
  while (have < tail_length) {
    std::size_t got = 0;
    error = host_.ReadAt(file, tail_start + static_cast<int64_t>(have), tail + have,
                         tail_length - have, &got);
    if (error != kDosOk) RaiseRuntimeError(error);
    if (got == 0) break;
    have += got;
  }
  const char* ctrl_z = std::find(tail, tail + have, kCtrlZ);
  if (ctrl_z != tail + have) {
    size = tail_start + (ctrl_z - tail);
    error = host_.Truncate(file, size);
    if (error != kDosOk) RaiseRuntimeError(error);
  }
  if (!buffer_.empty()) {
    // Written at the end as found under the lock, without a seek there.
    error = host_.WriteAt(file, size, buffer_.data(), buffer_.size());
    if (error != kDosOk) {
      // A full disk takes part of a batch; cutting it off again keeps the
      // log a file of whole lines for the runs that follow.
      host_.Truncate(file, size);
      RaiseRuntimeError(error);
    }
  }
  error = scoped.Close();
  if (error != kDosOk) RaiseRuntimeError(error);
  buffer_.clear();
}

int64_t LogFile::LogSize() { return FileSizeOf(host_, file_name_); }

void LogFile::Close() {
  if (closed_) return;
  closed_ = true;
  if (!buffer_.empty()) Flush();
  if (LogSize() == 0) EraseRegularFile(host_, file_name_);
}

}  // namespace orvane
