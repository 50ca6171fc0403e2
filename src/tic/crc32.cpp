#include "tic/crc32.h"

#include <memory>
#include <new>

#include "tic/crc32_portable.h"
#include "util/runtime_error.h"

#ifdef ORVANE_HAVE_LIBDEFLATE
#include <libdeflate.h>
#endif

namespace orvane {

namespace {
// Large enough that the CRC keeps pace with the read; the buffer lives only
// for one call.
constexpr std::size_t kReadBufferSize = 1024 * 1024;
}  // namespace

uint32_t UpdateCrc32(uint32_t crc_register, const void* bytes, std::size_t size) {
  if (size == 0) return crc_register;
#ifdef ORVANE_HAVE_LIBDEFLATE
  // libdeflate works on finished CRCs (complemented in and out); the
  // register here is the raw one.
  return ~libdeflate_crc32(~crc_register, bytes, size);
#else
  return Crc32SliceBy16(crc_register, bytes, size);
#endif
}

CrcResult FileCrc32(Host& host, std::string_view path) {
  FileHandle file = kNoHandle;
  if (host.Open(path, OpenMode::kRead, &file) != kDosOk) return {};
  // A small file needs no large buffer; one byte over its size lets the
  // first read take it whole. The buffer is left uninitialised: every byte
  // used is read first.
  int64_t size = 0;
  std::size_t buffer_size = kReadBufferSize;
  if (host.FileSize(file, &size) == kDosOk && size >= 0 &&
      static_cast<uint64_t>(size) < kReadBufferSize) {
    buffer_size = static_cast<std::size_t>(size) + 1;
  }
  // A refused allocation is a failed check, not the end of the run.
  std::unique_ptr<uint8_t[]> buffer(new (std::nothrow) uint8_t[buffer_size]);
  if (!buffer) {
    host.Close(file);
    return {};
  }
  uint32_t crc = 0xFFFFFFFFu;
  int64_t total = 0;
  for (;;) {
    std::size_t got = 0;
    DosError error = host.Read(file, buffer.get(), buffer_size, &got);
    if (error != kDosOk) {
      host.Close(file);
      RaiseRuntimeError(error);
    }
    if (got == 0) break;
    crc = UpdateCrc32(crc, buffer.get(), got);
    total += static_cast<int64_t>(got);
  }
  host.Close(file);
  return {true, ~crc, total};
}

const char* Crc32Backend() {
#ifdef ORVANE_HAVE_LIBDEFLATE
  return "libdeflate";
#else
  return "slice-by-16";
#endif
}

}  // namespace orvane
