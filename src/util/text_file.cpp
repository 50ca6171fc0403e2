#include "util/text_file.h"

#include <algorithm>
#include <cstring>

#include "util/runtime_error.h"
#include "util/temp_file.h"

namespace orvane {

namespace {
constexpr std::size_t kReadChunk = 64 * 1024;
// The least buffer for a file of known size: one that grows while it is read
// is read on in pieces of this much.
constexpr std::size_t kLeastChunk = 4 * 1024;
constexpr std::size_t kWriteChunk = 64 * 1024;
constexpr char kCtrlZ = 26;
// DOS's "file not open": what a write to a text that was never created meets.
constexpr uint16_t kFileNotOpen = 103;
}  // namespace

bool TextReader::Open(std::string_view path, OpenMode mode) {
  Close();
  size_ = -1;
  read_only_ = false;
  if (mode == OpenMode::kReadRegular) {
    // The check of the handle gives the size: a read that reaches it needs
    // no second read to show the end.
    FileHandle handle = kNoHandle;
    DirEntry found;
    if (host_.OpenRegular(path, &handle, &found) != kDosOk) return false;
    file_.Adopt(handle);
    size_ = found.size;
    read_only_ = (found.attributes & kAttrReadOnly) != 0;
  } else if (file_.Open(path, mode) != kDosOk) {
    return false;
  }
  read_whole_ = false;
  watcher_ = nullptr;
  buffer_ = nullptr;
  length_ = 0;
  pos_ = 0;
  eof_ = false;
  line_end_ = LineEnd::kNone;
  limit_ = -1;
  read_ = 0;
  over_limit_ = false;
  return true;
}

void TextReader::TakeBuffer() {
  // A file of known size gets room for a byte more, so that the first read
  // shows its end, up to the chunk. Left uninitialised: only what a read
  // filled is ever looked at.
  if (size_ >= 0 && size_ < static_cast<int64_t>(kSmallBuffer)) {
    buffer_ = small_;
    buffer_size_ = kSmallBuffer;
    return;
  }
  const std::size_t chunk = size_ >= 0 && size_ < static_cast<int64_t>(kReadChunk)
                                ? std::max(static_cast<std::size_t>(size_) + 1, kLeastChunk)
                                : kReadChunk;
  if (!large_ || large_size_ < chunk) {
    large_.reset(new char[chunk]);
    large_size_ = chunk;
  }
  buffer_ = large_.get();
  buffer_size_ = large_size_;
}

bool TextReader::Fill() {
  if (eof_ || !file_.is_open()) return false;
  if (buffer_ == nullptr) TakeBuffer();
  std::size_t wanted = buffer_size_;
  // One byte past the limit tells a file that ends there from a longer one.
  if (limit_ >= 0 && limit_ + 1 - read_ < static_cast<int64_t>(wanted)) {
    wanted = static_cast<std::size_t>(limit_ + 1 - read_);
  }
  std::size_t got = 0;
  DosError error = host_.Read(file_.get(), buffer_, wanted, &got);
  if (error != kDosOk) {
    length_ = 0;
    pos_ = 0;
    RaiseRuntimeError(error);
  }
  read_ += static_cast<int64_t>(got);
  if (watcher_ != nullptr && got > 0) watcher_->Bytes(buffer_, got);
  // A regular file read short at its size at opening is at its end.
  if (got == 0 || (got < wanted && read_ == size_)) read_whole_ = true;
  if (limit_ >= 0 && read_ > limit_) {
    over_limit_ = true;
    got -= static_cast<std::size_t>(read_ - limit_);
    eof_ = true;
  }
  length_ = got;
  pos_ = 0;
  next_cr_ = next_lf_ = next_ctrl_z_ = kUnknown;
  if (got == 0 || read_whole_) eof_ = true;
  return got > 0;
}

std::size_t TextReader::NextOf(char c, std::size_t* cached) {
  // A place found before stays true until the buffer is filled again; only
  // one that the reading has passed is looked for anew, from where it is.
  if (*cached == kUnknown || *cached < pos_) {
    const void* hit = std::memchr(buffer_ + pos_, c, length_ - pos_);
    *cached = hit != nullptr ? static_cast<std::size_t>(static_cast<const char*>(hit) - buffer_)
                             : length_;
  }
  return *cached;
}

bool TextReader::ReadLine(std::string* line, std::size_t capacity) {
  line->clear();
  line_end_ = LineEnd::kNone;
  if (!file_.is_open()) return false;
  bool any = false;
  for (;;) {
    if (pos_ >= length_ && !Fill()) return any;
    // The run of text up to the next line end or Ctrl-Z is taken at once.
    const char* from = buffer_ + pos_;
    const char* end = buffer_ + length_;
    const char* stop = buffer_ + std::min({NextOf('\r', &next_cr_), NextOf('\n', &next_lf_),
                                           NextOf(kCtrlZ, &next_ctrl_z_)});
    if (stop > from) {
      any = true;
      const std::size_t run = static_cast<std::size_t>(stop - from);
      const std::size_t room = line->size() < capacity ? capacity - line->size() : 0;
      line->append(from, run < room ? run : room);
      pos_ += run;
    }
    if (stop == end) continue;
    const char c = *stop;
    if (c == kCtrlZ) {
      // Ctrl-Z ends the text for good; nothing after it is read.
      eof_ = true;
      length_ = 0;
      pos_ = 0;
      line_end_ = LineEnd::kCtrlZ;
      return any;
    }
    ++pos_;
    line_end_ = LineEnd::kLf;
    if (c == '\r') {
      line_end_ = LineEnd::kCr;
      if (pos_ >= length_) Fill();
      if (pos_ < length_ && buffer_[pos_] == '\n') {
        ++pos_;
        line_end_ = LineEnd::kCrLf;
      }
    }
    return true;
  }
}

void TextReader::Close() {
  file_.Close();
  length_ = 0;
  pos_ = 0;
}

bool TextWriter::Create(std::string_view path, DosError* error) {
  if (file_.is_open()) Close();
  const DosError opened = file_.Open(path, OpenMode::kCreate);
  if (error != nullptr) *error = opened;
  if (opened != kDosOk) return false;
  buffer_.clear();
  append_start_ = -1;
  write_at_ = 0;
  info_known_ = false;
  id_known_ = false;
  return true;
}

bool TextWriter::Append(std::string_view path) {
  if (file_.is_open()) Close();
  if (file_.Open(path, OpenMode::kReadWrite) != kDosOk) return false;
  const FileHandle file = file_.get();
  // What the file showed at opening, which Info gives until it changes.
  info_known_ = host_.FileInfo(file, &info_) == kDosOk;
  id_known_ = info_known_;
  id_ = info_.id;
  int64_t size = info_.size;
  if (!info_known_ && host_.FileSize(file, &size) != kDosOk) {
    file_.Close();
    return false;
  }
  // A DOS text may end in Ctrl-Z; appended text replaces it.
  int64_t tail_start = size > 128 ? size - 128 : 0;
  std::string tail(static_cast<std::size_t>(size - tail_start), '\0');
  std::size_t got = 0;
  if (!tail.empty() && host_.ReadAt(file, tail_start, tail.data(), tail.size(), &got) != kDosOk) {
    file_.Close();
    return false;
  }
  tail.resize(got);
  std::size_t ctrl_z = tail.find(kCtrlZ);
  if (ctrl_z != std::string::npos) {
    size = tail_start + static_cast<int64_t>(ctrl_z);
    info_known_ = false;
    if (host_.Truncate(file, size) != kDosOk) {
      file_.Close();
      return false;
    }
  }
  buffer_.clear();
  append_start_ = size;
  write_at_ = size;
  return true;
}

bool TextWriter::AppendKnown(std::string_view path, const KnownEnd& end) {
  if (file_.is_open()) Close();
  if (end.size < 0 || file_.Open(path, OpenMode::kReadWrite) != kDosOk) return false;
  info_known_ = host_.FileInfo(file_.get(), &info_) == kDosOk;
  if (!info_known_ || info_.size != end.size || !(info_.stamp == end.stamp)) {
    file_.Close();
    info_known_ = false;
    return false;
  }
  id_known_ = true;
  id_ = info_.id;
  buffer_.clear();
  append_start_ = end.size;
  write_at_ = end.size;
  return true;
}

bool TextWriter::AppendAgain(std::string_view path, const KnownEnd& end) {
  if (!file_.is_open()) return false;
  DirEntry entry;
  // The name may have been given to another file (a list put in place by
  // a rename), or the file changed, since this writer last wrote it.
  if (!buffer_.empty() || !id_known_ || end.size < 0 || append_start_ < 0 ||
      host_.Stat(path, &entry) != kDosOk || !(entry.id == id_) ||
      (entry.attributes & kAttrReadOnly) != 0 || entry.size != end.size ||
      !(entry.stamp == end.stamp)) {
    buffer_.clear();
    file_.Close();
    info_known_ = false;
    return false;
  }
  info_ = std::move(entry);
  info_.name.clear();
  info_known_ = true;
  append_start_ = end.size;
  write_at_ = end.size;
  return true;
}

void TextWriter::Write(std::string_view text) {
  if (!file_.is_open()) RaiseRuntimeError(kFileNotOpen);
  buffer_.append(text);
  if (buffer_.size() >= kWriteChunk) FlushBuffer();
}

void TextWriter::WriteLine(std::string_view text) {
  if (!file_.is_open()) RaiseRuntimeError(kFileNotOpen);
  buffer_.append(text);
  buffer_.append("\r\n");
  if (buffer_.size() >= kWriteChunk) FlushBuffer();
}

bool TextWriter::Info(DirEntry* out) {
  if (!file_.is_open()) return false;
  if (info_known_ && buffer_.empty()) {
    *out = info_;
    out->size = append_start_;
    return true;
  }
  FlushBuffer();
  return host_.FileInfo(file_.get(), out) == kDosOk;
}

void TextWriter::FlushBuffer() {
  if (buffer_.empty()) return;
  info_known_ = false;
  // An append is written at its place, with no seek to the end first; a
  // created file in sequence (it may be a pipe or a device).
  DosError error = append_start_ >= 0
                       ? host_.WriteAt(file_.get(), write_at_, buffer_.data(), buffer_.size())
                       : host_.Write(file_.get(), buffer_.data(), buffer_.size());
  write_at_ += static_cast<int64_t>(buffer_.size());
  buffer_.clear();
  if (error != kDosOk) {
    // A full disk takes part of a write: what this append wrote goes again.
    if (append_start_ >= 0) host_.Truncate(file_.get(), append_start_);
    file_.Close();
    RaiseRuntimeError(error);
  }
}

void TextWriter::Close() {
  if (!file_.is_open()) return;
  FlushBuffer();
  DosError error = file_.Close();
  if (error != kDosOk) RaiseRuntimeError(error);
}

}  // namespace orvane
