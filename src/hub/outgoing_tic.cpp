#include "hub/outgoing_tic.h"

#include "util/files.h"
#include "util/format.h"

namespace orvane {

std::string OutgoingTicName(uint32_t serial) { return LowerHex(serial, 8) + ".tic"; }

DosError MakeOutgoingTicDir(Host& host, std::string_view dir) {
  return MakePrivateDirOnce(host, dir);
}

DosError WriteOutgoingTic(Host& host, std::string_view path, std::string_view text) {
  DosError error = host.CreateExclusive(path, text, FileAccess::kOwnerOnly);
  if (error == kDosPathNotFound && MakeOutgoingTicDir(host, DirectoryPart(path)) == kDosOk) {
    error = host.CreateExclusive(path, text, FileAccess::kOwnerOnly);
  }
  return error == kDosFileExists ? kDosOk : error;
}

}  // namespace orvane
