#include "util/crc32.h"

#include <memory>
#include <new>

#include "util/crc32_clmul.h"
#include "util/crc32_portable.h"
#include "util/runtime_error.h"
#include "util/temp_file.h"

#ifdef ORVANE_HAVE_LIBDEFLATE
#include <libdeflate.h>
#endif

namespace orvane {

namespace {

// Large enough that the CRC keeps pace with the read; the buffer lives only
// for one call. Files from this size on are mapped where the host can: the
// CRC then reads the page cache in place instead of a copy of it, and the
// few calls a view costs are small against the reads it saves.
constexpr std::size_t kReadBufferSize = 1024 * 1024;
constexpr int64_t kMapFromSize = static_cast<int64_t>(kReadBufferSize);
constexpr std::size_t kStackBufferSize = 16 * 1024;
// One view at a time: bounds the address space and the resident pages
// a run shows for a huge file.
constexpr std::size_t kViewSize = 64 * 1024 * 1024;

using Crc32Function = uint32_t (*)(uint32_t, const void*, std::size_t);

struct Choice {
  Crc32Function built_in;
  const char* built_in_name;
  Crc32Function fastest;
  const char* fastest_name;
};

#ifdef ORVANE_HAVE_LIBDEFLATE
// libdeflate works on finished CRCs (complemented in and out); the register
// here is the raw one.
uint32_t LibdeflateCrc32(uint32_t crc_register, const void* bytes, std::size_t size) {
  return ~libdeflate_crc32(~crc_register, bytes, size);
}
#endif

Choice Choose() {
  Choice choice{&Crc32SliceBy16, "slice-by-16", nullptr, nullptr};
  if (CpuHasVpclmul512()) {
    choice.built_in = &Crc32Vpclmul512;
    choice.built_in_name = "VPCLMULQDQ (AVX-512)";
  } else if (CpuHasVpclmul256()) {
    choice.built_in = &Crc32Vpclmul256;
    choice.built_in_name = "VPCLMULQDQ (AVX2)";
  } else if (CpuHasPclmul()) {
    choice.built_in = &Crc32Pclmul;
    choice.built_in_name = "PCLMULQDQ";
  }
  choice.fastest = choice.built_in;
  choice.fastest_name = choice.built_in_name;
#ifdef ORVANE_HAVE_LIBDEFLATE
  // Where the processor has no VPCLMULQDQ, libdeflate is at least as fast,
  // and on other processors (ARM's PMULL) far faster than the table.
  if (!CpuHasVpclmul512() && !CpuHasVpclmul256()) {
    choice.fastest = &LibdeflateCrc32;
    choice.fastest_name = "libdeflate";
  }
#endif
  return choice;
}

const Choice& TheChoice() {
  static const Choice chosen = Choose();
  return chosen;
}

Crc32Function CodeFor(CrcCode code) {
  switch (code) {
    case CrcCode::kBuiltIn:
      return TheChoice().built_in;
    case CrcCode::kLibdeflate:
#ifdef ORVANE_HAVE_LIBDEFLATE
      return &LibdeflateCrc32;
#else
      return TheChoice().fastest;
#endif
    case CrcCode::kPclmul:
      return CpuHasPclmul() ? &Crc32Pclmul : &Crc32SliceBy16;
    case CrcCode::kFastest:
      break;
  }
  return TheChoice().fastest;
}

void ThrowIfFailed(DosError error) {
  if (error != kDosOk) RaiseRuntimeError(error);
}

// Runs the CRC over views of the first `size` bytes, as far as the host
// maps them. Returns how many bytes it took; a view that turned out to lie
// past the file's end is a read error.
int64_t CrcOverViews(Host& host, FileHandle file, int64_t size, Crc32Function update,
                     uint32_t* crc) {
  int64_t done = 0;
  while (done < size) {
    const std::size_t length = size - done < static_cast<int64_t>(kViewSize)
                                   ? static_cast<std::size_t>(size - done)
                                   : kViewSize;
    std::unique_ptr<FileView> view;
    if (host.MapForRead(file, done, length, &view) != kDosOk || !view) break;
    const uint32_t next = update(*crc, view->data(), view->size());
    if (!view->Intact()) RaiseRuntimeError(kDosReadFault);
    *crc = next;
    done += static_cast<int64_t>(length);
  }
  return done;
}

}  // namespace

uint32_t BuiltInCrc32(uint32_t crc_register, const void* bytes, std::size_t size) {
  return TheChoice().built_in(crc_register, bytes, size);
}

uint32_t UpdateCrc32(uint32_t crc_register, const void* bytes, std::size_t size) {
  return TheChoice().fastest(crc_register, bytes, size);
}

CrcResult FileCrc32(Host& host, std::string_view path, CrcCode code) {
  ScopedFile file(host);
  if (file.Open(path, OpenMode::kRead) != kDosOk) return {};
  int64_t size = -1;
  if (host.FileSize(file.get(), &size) != kDosOk) size = -1;
  return OpenFileCrc32(host, file.get(), size, code);
}

CrcResult OpenFileCrc32(Host& host, FileHandle handle, int64_t size, CrcCode code) {
  const Crc32Function update = CodeFor(code);
  uint32_t crc = 0xFFFFFFFFu;
  int64_t total = 0;
  if (size >= kMapFromSize) {
    total = CrcOverViews(host, handle, size, update, &crc);
    if (total == size) {
      // A file that shrank under the last view may have left zeros that
      // raised no fault; one that grew is read on to its end.
      int64_t now = -1;
      ThrowIfFailed(host.FileSize(handle, &now));
      if (now < total) RaiseRuntimeError(kDosReadFault);
      if (now == total) return {true, ~crc, total};
    }
    if (total > 0) ThrowIfFailed(host.Seek(handle, total));
  }

  // A small file needs no large buffer; one byte over its size lets the
  // first read take it whole, and the size of most files a run checks is
  // read on the stack. The buffer is left uninitialised: every byte used is
  // read first.
  std::size_t buffer_size = kReadBufferSize;
  if (size >= 0 && static_cast<uint64_t>(size) < kReadBufferSize) {
    buffer_size = static_cast<std::size_t>(size) + 1;
  }
  uint8_t on_stack[kStackBufferSize];
  std::unique_ptr<uint8_t[]> allocated;
  uint8_t* buffer = on_stack;
  if (buffer_size > kStackBufferSize) {
    // A refused allocation is a failed check, not the end of the run.
    allocated.reset(new (std::nothrow) uint8_t[buffer_size]);
    if (!allocated) return {};
    buffer = allocated.get();
  } else {
    buffer_size = kStackBufferSize;
  }
  for (;;) {
    std::size_t got = 0;
    ThrowIfFailed(host.Read(handle, buffer, buffer_size, &got));
    if (got == 0) break;
    crc = update(crc, buffer, got);
    total += static_cast<int64_t>(got);
    // A regular file read short is at its end; at the size it had at
    // opening, no read is needed to see that. One that grew is read on.
    if (got < buffer_size && total == size) break;
  }
  return {true, ~crc, total};
}

const char* Crc32Backend() { return TheChoice().fastest_name; }

const char* BuiltInCrc32Name() { return TheChoice().built_in_name; }

FileProof ProofOf(Host& host, std::string_view path) {
  CrcResult crc = FileCrc32(host, path);
  FileProof proof;
  if (crc.ok) {
    proof.size = crc.size;
    proof.crc = crc.value;
  }
  return proof;
}

}  // namespace orvane
