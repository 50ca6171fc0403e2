// Whether a name of the inbound stands for a file a TIC can describe. The
// inbound holds what remote senders put there: only a regular file counts,
// and the check is made on an open handle, so that a link (to a secret, to
// /dev/zero) is not followed and a pipe never blocks the run.
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/host.h"
#include "util/crc32.h"

namespace orvane {

// True when `path` names a regular file that can be read. A link, a pipe, a
// device, a directory or a missing name is false, the same as a missing
// file; the entry is left where it is.
bool IsInboundFile(Host& host, std::string_view path);

// An inbound file held open from its check on: the check, the size and the
// CRC are of the one regular file the handle holds, and the file is opened
// once for all of them.
class OpenInboundFile {
 public:
  explicit OpenInboundFile(Host& host) : host_(host) {}
  ~OpenInboundFile() { Close(); }
  OpenInboundFile(const OpenInboundFile&) = delete;
  OpenInboundFile& operator=(const OpenInboundFile&) = delete;

  // True when `path` names a regular file that can be read, as
  // IsInboundFile; it is then held open.
  bool Open(std::string_view path);
  // Its size at opening.
  int64_t size() const { return size_; }
  // The CRC of every byte (read from its start; raises a runtime error as
  // FileCrc32 does).
  CrcResult Crc();
  void Close();

 private:
  Host& host_;
  FileHandle file_ = kNoHandle;
  int64_t size_ = -1;
  bool read_ = false;  // a Crc moved the file's position
};

}  // namespace orvane
