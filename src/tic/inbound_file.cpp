#include "tic/inbound_file.h"

#include "util/temp_file.h"

namespace orvane {

bool IsInboundFile(Host& host, std::string_view path) {
  ScopedFile file(host);
  if (file.Open(path, OpenMode::kReadRegular) != kDosOk) return false;
  return true;
}

}  // namespace orvane
