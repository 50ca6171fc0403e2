// DOS text files: lines read up to CR LF, a lone CR or a lone LF, a Ctrl-Z
// ending the text; lines written with CR LF. Opening reports failure by
// result; a read or write error after opening raises a runtime error with the
// mapped code, as DOS's checked text I/O does.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

#include "platform/host.h"
#include "util/temp_file.h"

namespace orvane {

// How the line a TextReader gave last ended: the line ends it reads, or
// none (the text ended). A Ctrl-Z also ends the text for good.
enum class LineEnd { kNone, kCrLf, kCr, kLf, kCtrlZ };

// Sees every byte a TextReader reads from its file, in order.
class ByteWatcher {
 public:
  virtual void Bytes(const char* bytes, std::size_t size) = 0;

 protected:
  ~ByteWatcher() = default;
};

class TextReader {
 public:
  explicit TextReader(Host& host) : host_(host), file_(host) {}
  TextReader(const TextReader&) = delete;
  TextReader& operator=(const TextReader&) = delete;

  // Opens an existing file (kReadRegular: only a regular file, for what
  // came from outside). False when it cannot be opened.
  bool Open(std::string_view path, OpenMode mode = OpenMode::kRead);
  // The next line without its line end, cut to `capacity` characters (the
  // rest of a longer line is skipped). False at the end of the text.
  bool ReadLine(std::string* line, std::size_t capacity = 255);
  // The end of the line ReadLine gave last; after a ReadLine that found no
  // more line, kCtrlZ when a Ctrl-Z ended the text there, else kNone.
  LineEnd line_end() const { return line_end_; }
  // The text of the open file ends after `bytes` bytes, as if the file ended
  // there; no byte past them is read, but for one that shows there is more.
  void LimitTo(int64_t bytes) { limit_ = bytes; }
  // True once the file was found to hold more than the limit.
  bool over_limit() const { return over_limit_; }
  // Hands every byte read from now on to `watcher` as well (null: none).
  void Watch(ByteWatcher* watcher) { watcher_ = watcher; }
  // True once every byte of the file was read (a Ctrl-Z or the limit may
  // have ended the text before).
  bool read_whole() const { return read_whole_; }
  // Whether the file opened with kReadRegular showed the read-only
  // attribute on its handle (false for other openings).
  bool read_only() const { return read_only_; }
  void Close();
  bool is_open() const { return file_.is_open(); }

 private:
  bool Fill();
  // The place of the next `c` in the buffer at or after pos_ (length_ for
  // none), kept in `cached` while it stays ahead.
  std::size_t NextOf(char c, std::size_t* cached);
  static constexpr std::size_t kUnknown = static_cast<std::size_t>(-1);

  Host& host_;
  ScopedFile file_;
  // Chooses the buffer the reads of the open file fill.
  void TakeBuffer();
  // A file of known size that fits is read into small_ (a TIC: no block got
  // and given back for each); others into large_, kept from one file to
  // the next.
  static constexpr std::size_t kSmallBuffer = 1024;
  char small_[kSmallBuffer];
  std::unique_ptr<char[]> large_;
  std::size_t large_size_ = 0;
  char* buffer_ = nullptr;  // small_, large_, or null until the first read
  std::size_t buffer_size_ = 0;
  std::size_t length_ = 0;  // bytes of buffer_ that the last read filled
  std::size_t pos_ = 0;
  std::size_t next_cr_ = kUnknown;
  std::size_t next_lf_ = kUnknown;
  std::size_t next_ctrl_z_ = kUnknown;
  bool eof_ = false;
  LineEnd line_end_ = LineEnd::kNone;
  int64_t limit_ = -1;  // -1: none
  int64_t read_ = 0;    // bytes read from the file so far
  int64_t size_ = -1;   // of a regular file as opened, else -1
  bool over_limit_ = false;
  bool read_whole_ = false;
  bool read_only_ = false;
  ByteWatcher* watcher_ = nullptr;
};

class TextWriter {
 public:
  explicit TextWriter(Host& host) : host_(host), file_(host) {}
  TextWriter(const TextWriter&) = delete;
  TextWriter& operator=(const TextWriter&) = delete;

  // Creates the file or empties an existing one; `error` (when given) gets
  // the error of the creation, 0 when it succeeded.
  bool Create(std::string_view path, DosError* error = nullptr);
  // Opens an existing file at its end; a Ctrl-Z among its last 128 bytes is
  // cut off first, with everything after it. A write error on the way cuts
  // the file back to the size it had here before the runtime error is
  // raised, so that a failed append leaves no half line behind.
  bool Append(std::string_view path);
  // A file's size and stamp at which its text is known to end without a
  // Ctrl-Z (the caller wrote or read it last).
  struct KnownEnd {
    int64_t size = -1;
    FileStamp stamp;
  };
  // Opens the file at its end, as Append, only when it shows `end` at
  // opening: nothing of it is read. False, with nothing held, otherwise.
  bool AppendKnown(std::string_view path, const KnownEnd& end);
  // Goes on appending to the file this writer still holds (opened by Append
  // or AppendKnown, everything written), as AppendKnown would open it anew:
  // only while `path` still names that very file, it is not read-only and
  // it shows `end`. One look at the name; nothing is read. False, with the
  // file closed, otherwise.
  bool AppendAgain(std::string_view path, const KnownEnd& end);
  void Write(std::string_view text);
  void WriteLine(std::string_view text = {});
  // Writes what is buffered and gives what the file shows now (Host::
  // FileInfo: size, stamp, attributes, identity). False when the host cannot
  // tell (raises on a write error).
  bool Info(DirEntry* out);
  // Writes what is buffered and closes; raises on a write error.
  void Close();
  bool is_open() const { return file_.is_open(); }

 private:
  void FlushBuffer();
  Host& host_;
  ScopedFile file_;
  std::string buffer_;
  int64_t append_start_ = -1;  // size at Append; -1 for a created file
  int64_t write_at_ = 0;       // where the next write goes
  // Nothing was written since Append took what the file showed.
  bool info_known_ = false;
  DirEntry info_;
  // Which file the writer holds, when the host told at opening.
  bool id_known_ = false;
  FileId id_;
};

}  // namespace orvane
