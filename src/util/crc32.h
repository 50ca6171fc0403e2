// The CRC-32 of IEEE 802.3 (reflected 0xEDB88320, initial and final
// complement) of whole files.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/host.h"

namespace orvane {

// Runs the CRC register over `size` bytes (register without final
// complement) with the fastest code the build has for this processor: the
// built-in VPCLMULQDQ folding where the processor has it (up to four times
// the speed of libdeflate 1.14's PCLMULQDQ code), else libdeflate where the
// build has it, else BuiltInCrc32.
uint32_t UpdateCrc32(uint32_t crc_register, const void* bytes, std::size_t size);
// The program's own code: carry-less multiply folding where the processor
// has it (chosen once, at the first call), the slice-by-16 table otherwise.
uint32_t BuiltInCrc32(uint32_t crc_register, const void* bytes, std::size_t size);

enum class CrcCode {
  kFastest,     // UpdateCrc32
  kBuiltIn,     // BuiltInCrc32
  kLibdeflate,  // libdeflate alone; UpdateCrc32 in a build without it
  // The built-in PCLMULQDQ folding (the table without it): what the
  // built-in code runs on a processor without VPCLMULQDQ, for measuring it
  // on one that has it.
  kPclmul,
};

struct CrcResult {
  bool ok = false;
  uint32_t value = 0xFFFFFFFFu;
  int64_t size = -1;  // bytes the CRC ran over, when ok
};
// CRC-32 of every byte of the file; ok false and 0xFFFFFFFF when it cannot
// be opened. A large file is read through read-only views of it where the
// host can map it, else (and a small one always) through a buffer. A read
// error after opening, and a file found to have shrunk below what was read
// of it, raise a runtime error.
CrcResult FileCrc32(Host& host, std::string_view path, CrcCode code = CrcCode::kFastest);
// The same over a file opened for reading, from its start; `size` is its size
// at opening, or -1. The handle stays open.
CrcResult OpenFileCrc32(Host& host, FileHandle file, int64_t size,
                        CrcCode code = CrcCode::kFastest);

// Which code UpdateCrc32 runs: "libdeflate", or the built-in one this
// processor runs ("VPCLMULQDQ (AVX-512)", "VPCLMULQDQ (AVX2)", "PCLMULQDQ",
// "slice-by-16").
const char* Crc32Backend();
// The built-in code this processor runs.
const char* BuiltInCrc32Name();

// Size and CRC-32 of a file's bytes; size -1 when it cannot be read.
struct FileProof {
  int64_t size = -1;
  uint32_t crc = 0;
  bool readable() const { return size >= 0; }
  friend bool operator==(const FileProof&, const FileProof&) = default;
};

// Reads the whole file (a read error after opening raises a runtime error).
FileProof ProofOf(Host& host, std::string_view path);

}  // namespace orvane
