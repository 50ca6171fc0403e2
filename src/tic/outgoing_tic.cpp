#include "tic/outgoing_tic.h"

#include <cstdio>

#include "util/files.h"

namespace orvane {

namespace {

constexpr uint32_t kNamesTried = 4096;

std::string DirOf(std::string_view path) {
  std::size_t at = path.find_last_of("/\\");
  return at == std::string_view::npos ? std::string() : std::string(path.substr(0, at + 1));
}

}  // namespace

std::string OutgoingTicName(uint32_t serial) {
  char name[16];
  std::snprintf(name, sizeof(name), "%08x.tic", static_cast<unsigned>(serial));
  return name;
}

std::string FreeOutgoingTicPath(Host& host, std::string_view dir, int64_t unix_seconds) {
  const uint32_t first = static_cast<uint32_t>(unix_seconds);
  for (uint32_t n = 0; n < kNamesTried; ++n) {
    std::string path = std::string(dir) + OutgoingTicName(first + n);
    DirEntry entry;
    if (host.Stat(path, &entry) != kDosOk) return path;
  }
  return {};
}

DosError WriteOutgoingTic(Host& host, std::string_view path, std::string_view text) {
  DosError error = host.CreateExclusive(path, text);
  if (error == kDosPathNotFound && MakeDirTree(host, DirOf(path))) {
    error = host.CreateExclusive(path, text);
  }
  return error == kDosFileExists ? kDosOk : error;
}

}  // namespace orvane
