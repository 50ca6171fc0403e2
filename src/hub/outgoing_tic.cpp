#include "hub/outgoing_tic.h"

#include "hub/forward_tic.h"
#include "util/binary_io.h"
#include "util/files.h"
#include "util/format.h"

namespace orvane {

namespace {

// More than any TIC the program writes: one made from a received TIC of
// the reader's largest size, with its own lines and Seenby lines.
constexpr std::size_t kMaxOutgoingTicSize = 4u << 20;

}  // namespace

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

std::string OutgoingTicRewriteName(uint32_t serial) { return LowerHex(serial, 8) + ".fwt"; }

DosError RenewOutgoingTicPassword(Host& host, std::string_view dir, uint32_t serial,
                                  std::string_view password) {
  const std::string path = std::string(dir) + OutgoingTicName(serial);
  std::string text;
  DosError error = kDosOk;
  switch (ReadWholeFileBytes(host, path, kMaxOutgoingTicSize, &text, &error)) {
    case BytesRead::kOk:
      break;
    case BytesRead::kReadError:
      return error != kDosOk ? error : kDosReadFault;
    case BytesRead::kCannotOpen:
      return kDosFileNotFound;
    case BytesRead::kTooLarge:
      return kDosAccessDenied;
  }
  const std::string renewed = WithTicPassword(text, password);
  if (renewed == text) return kDosOk;
  const std::string next = std::string(dir) + OutgoingTicRewriteName(serial);
  host.Delete(next);
  error = host.CreateExclusive(next, renewed, FileAccess::kOwnerOnly);
  if (error == kDosOk) error = host.RenameReplacing(next, path);
  if (error != kDosOk) host.Delete(next);
  return error;
}

}  // namespace orvane
