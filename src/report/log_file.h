// The activity log: one line per event, "C DD Mon HH:MM:SS TAG text" with
// CR LF, collected in a buffer and appended in batches. The file is open only
// inside Flush, under an exclusive advisory lock; other programs may use it
// between batches. A class filter picks the classes written, and a text equal
// to the previous accepted one is dropped.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "platform/host.h"
#include "util/temp_file.h"

namespace orvane {

class LogFile {
 public:
  // Null when the file can be neither appended to nor created; `error`
  // (when given) then holds the error of the creation. `requested` is the
  // 16 bits of logbufsize read as unsigned.
  static std::unique_ptr<LogFile> Create(Host& host, std::string_view tag,
                                         std::string_view class_filter, std::string_view file_name,
                                         uint16_t requested, DosError* error = nullptr);
  virtual ~LogFile();

  // Flushes what is buffered and deletes the log when it is empty. Runs once;
  // later lines are ignored. The destructor does not flush; after a
  // runtime error FlushAfterError writes what is left.
  virtual void Close();
  // Logs one line, subject to the class filter and the repeat rule. A text
  // keeps 511 characters, room for a label and a whole long file name; the
  // rest is cut, and the line always ends with CR LF.
  virtual void WriteLog(char log_class, std::string_view text);
  // Appends the buffered lines (20 tries 500 ms apart while the file is held
  // elsewhere, then runtime error 5; other errors raise their code). Also
  // opens and closes the file when nothing is buffered.
  void Flush();
  // After a runtime error: appends what is buffered in one attempt and
  // raises nothing, so that the log holds every line up to the error. The
  // run ends anyway; a log that still cannot be written stays as it is.
  void FlushAfterError() noexcept;
  // Size of the log file on disk, -1 when there is none.
  int64_t LogSize();

  std::size_t buffered() const { return buffer_.size(); }
  std::size_t buffer_size() const { return buffer_size_; }
  std::size_t threshold() const { return threshold_; }

 protected:
  LogFile(Host& host, std::string tag, std::string filter, std::string file_name,
          uint16_t requested);

 private:
  // Opens the log into `file` for writing under an exclusive lock,
  // positioned at 0, and gives its size as found under the lock; `tries`
  // attempts while another program holds it.
  int64_t OpenLocked(int tries, ScopedFile& file);
  int64_t RotatedSize(ScopedFile& file);
  // Flush with that many attempts.
  void FlushTrying(int tries);
  // What stands between the class and the text of a line written now: the
  // stamp and the tag, each between spaces.
  const std::string& LineHead();

  Host& host_;
  std::string tag_;
  std::string filter_;
  std::string last_text_;
  // The text of the line being written, as shown; kept for its room.
  std::string shown_;
  // The head of the last line (LineHead), and the time it shows.
  std::string head_;
  LocalTime head_time_;
  std::string file_name_;
  std::string buffer_;
  std::size_t buffer_size_;
  std::size_t threshold_;
  bool closed_ = false;
};

}  // namespace orvane
