#include "packers/extract_diz.h"

#include <cstdint>

#include "run/run_context.h"
#include "util/console.h"
#include "util/files.h"
#include "util/format.h"

namespace orvane {

namespace {

constexpr std::size_t kIdentReadSize = 9;

// Reads the 9 bytes at the record's place and compares its signature.
bool PassesTest(Host& host, FileHandle file, int64_t size, const PackerRecord& record) {
  if (record.ident_length == 0 || record.ident_length > kIdentReadSize) return false;
  int64_t position = record.ident_offset >= 0 ? record.ident_offset : size + record.ident_offset;
  if (position < 0) return false;
  if (host.Seek(file, position) != kDosOk) return false;
  uint8_t got_bytes[kIdentReadSize];
  std::size_t total = 0;
  while (total < kIdentReadSize) {
    std::size_t got = 0;
    if (host.Read(file, got_bytes + total, kIdentReadSize - total, &got) != kDosOk) return false;
    if (got == 0) return false;
    total += got;
  }
  for (std::size_t i = 0; i < record.ident_length; ++i) {
    if (got_bytes[i] != record.ident_bytes[i]) return false;
  }
  return true;
}

}  // namespace

const PackerRecord* IdentifyArchive(Host& host, const PackerTable& table,
                                    std::string_view archive_path) {
  std::string extension = ExtensionOf(archive_path);
  if (!extension.empty()) extension.erase(0, 1);
  FileHandle file = kNoHandle;
  if (host.Open(archive_path, OpenMode::kRead, &file) != kDosOk) return nullptr;
  int64_t size = 0;
  const PackerRecord* found = nullptr;
  if (host.FileSize(file, &size) == kDosOk) {
    for (const PackerRecord& record : table.records()) {
      if (record.extension == extension && PassesTest(host, file, size, record)) {
        found = &record;
        break;
      }
    }
    if (found == nullptr) {
      for (const PackerRecord& record : table.records()) {
        if (PassesTest(host, file, size, record)) {
          found = &record;
          break;
        }
      }
    }
  }
  host.Close(file);
  return found;
}

bool ExtractDiz(RunContext& run, std::string_view archive_path, std::string_view target_dir) {
  std::string diz(target_dir);
  diz += "file_id.diz";
  ForceDelete(run.host, diz);
  const PackerRecord* record = IdentifyArchive(run.host, run.packers, archive_path);
  if (record == nullptr) return false;
  // The archiver call follows.
  return FileExists(run.host, diz);
}

}  // namespace orvane
