#include "tic/inbound_file.h"

namespace orvane {

bool IsInboundFile(Host& host, std::string_view path) {
  FileHandle file = kNoHandle;
  if (host.Open(path, OpenMode::kReadRegular, &file) != kDosOk) return false;
  host.Close(file);
  return true;
}

}  // namespace orvane
