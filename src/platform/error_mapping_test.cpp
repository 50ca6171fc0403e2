/*
 * Checks DosErrorFromErrno against a table of errno value, kind of call and expected DOS code. The
 * kind belongs in each row because the same errno can give different codes for different calls.
 */
#include "platform/error_mapping.h"

#include <gtest/gtest.h>

#include <cerrno>

namespace orvane {
namespace {

struct ErrnoCase {
  int err;
  HostCall call;
  DosError expected;
};

// ENOMEM shows the dependence: from kSpawn it gives kDosNotEnoughMemory, but from kPath it leaves
// the switch and ends at the final kDosAccessDenied.
TEST(ErrorMapping, MapsHostErrorsOntoDosCodes) {
  const ErrnoCase cases[] = {
      {ENOENT, HostCall::kPath, kDosFileNotFound},
      {ENOTDIR, HostCall::kPath, kDosPathNotFound},
      {EMFILE, HostCall::kPath, kDosTooManyOpenFiles},
      {ENFILE, HostCall::kPath, kDosTooManyOpenFiles},
      {EACCES, HostCall::kPath, kDosAccessDenied},
      {EPERM, HostCall::kPath, kDosAccessDenied},
      {EEXIST, HostCall::kPath, kDosAccessDenied},
      {EBADF, HostCall::kRead, kDosInvalidHandle},
      {EBADF, HostCall::kWrite, kDosInvalidHandle},
      {EXDEV, HostCall::kPath, kDosNotSameDevice},
      {ENOSPC, HostCall::kWrite, kDosWriteFault},
      {EDQUOT, HostCall::kWrite, kDosWriteFault},
      {EIO, HostCall::kRead, kDosReadFault},
      {EIO, HostCall::kWrite, kDosWriteFault},
      {EROFS, HostCall::kPath, kDosWriteProtected},
      {ENOMEM, HostCall::kSpawn, kDosNotEnoughMemory},
      {EAGAIN, HostCall::kSpawn, kDosNotEnoughMemory},
      {ENOMEM, HostCall::kPath, kDosAccessDenied},
      {ENOENT, HostCall::kSpawn, kDosFileNotFound},
      {EACCES, HostCall::kSpawn, kDosAccessDenied},
      {ENOEXEC, HostCall::kSpawn, kDosBadFormat},
  };
  for (const ErrnoCase& c : cases) {
    // HostCall is a scoped enum without a stream operator, so the message prints its number, from
    // 0 for kPath to 3 for kSpawn.
    EXPECT_EQ(DosErrorFromErrno(c.err, c.call), c.expected)
        << "errno " << c.err << " call " << static_cast<int>(c.call);
  }
}

}  // namespace
}  // namespace orvane
