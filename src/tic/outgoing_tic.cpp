#include "tic/outgoing_tic.h"

#include <cstdio>

#include "util/files.h"

namespace orvane {

std::string OutgoingTicName(uint32_t serial) {
  char name[16];
  std::snprintf(name, sizeof(name), "%08x.tic", static_cast<unsigned>(serial));
  return name;
}

DosError WriteOutgoingTic(Host& host, std::string_view path, std::string_view text) {
  DosError error = host.CreateExclusive(path, text, FileAccess::kOwnerOnly);
  if (error == kDosPathNotFound && MakeDirTree(host, DirectoryPart(path))) {
    error = host.CreateExclusive(path, text, FileAccess::kOwnerOnly);
  }
  return error == kDosFileExists ? kDosOk : error;
}

}  // namespace orvane
