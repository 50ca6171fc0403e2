#include "filing/inbound_file.h"

#include "util/temp_file.h"

namespace orvane {

bool IsInboundFile(Host& host, std::string_view path) {
  ScopedFile file(host);
  if (file.Open(path, OpenMode::kReadRegular) != kDosOk) return false;
  return true;
}

bool OpenInboundFile::Open(std::string_view path) {
  Close();
  read_ = false;
  DirEntry found;
  if (host_.OpenRegular(path, &file_, &found) == kDosOk) {
    size_ = found.size;
    return true;
  }
  file_ = kNoHandle;
  size_ = -1;
  return false;
}

CrcResult OpenInboundFile::Crc() {
  if (file_ == kNoHandle) return {};
  if (read_ && host_.Seek(file_, 0) != kDosOk) return {};
  read_ = true;
  return OpenFileCrc32(host_, file_, size_);
}

void OpenInboundFile::Close() {
  if (file_ != kNoHandle) host_.Close(file_);
  file_ = kNoHandle;
}

}  // namespace orvane
