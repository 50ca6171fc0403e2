// Read-only mappings of files for PosixHost::MapForRead, made safe against a
// file that shrinks while it is mapped. Touching a mapped page past the end
// of its file raises SIGBUS; a handler installed for the process puts zero
// pages over the rest of such a view and marks it, so that the reader sees
// zeros, finishes, and then learns that the view is not Intact(). No jump
// out of the handler: the faulting load simply runs again, which keeps the
// reading code ordinary C++ (and sound under the sanitizers). A SIGBUS
// outside every view goes on to the handler that was there before.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "platform/host.h"

namespace orvane {

// A view of `length` bytes of the open descriptor from `offset`, advised
// for sequential reading. 0 with *out set; kDosInvalidHandle when the
// process's SIGBUS handler is not this module's (another one replaced it, or
// a sanitizer keeps the signal to itself) or every view slot is in use, so
// that nothing is mapped unprotected; kDosNotEnoughMemory or another mapped
// error when the system refuses the mapping.
DosError MapFileForRead(int fd, int64_t offset, std::size_t length, std::unique_ptr<FileView>* out);

}  // namespace orvane
