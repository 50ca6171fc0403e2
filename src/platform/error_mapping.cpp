#include "platform/error_mapping.h"

#include <cerrno>

namespace orvane {

DosError DosErrorFromErrno(int err, HostCall call) {
  switch (err) {
    case 0:
      return kDosOk;
    case ENOENT:
      return kDosFileNotFound;
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP:
      return kDosPathNotFound;
    case EMFILE:
    case ENFILE:
      return kDosTooManyOpenFiles;
    case EBADF:
      return kDosInvalidHandle;
    case EXDEV:
      return kDosNotSameDevice;
    case EROFS:
      return kDosWriteProtected;
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
      return kDosWriteFault;
    case ENOMEM:
    case EAGAIN:
      // Only the start of a program is short of memory in DOS's sense; a
      // file call that hits ENOMEM is a plain failure of that call.
      if (call == HostCall::kSpawn) return kDosNotEnoughMemory;
      break;
    case ENOEXEC:
      if (call == HostCall::kSpawn) return kDosBadFormat;
      break;
    case EIO:
      if (call == HostCall::kRead) return kDosReadFault;
      if (call == HostCall::kWrite) return kDosWriteFault;
      break;
    default:
      break;
  }
  if (call == HostCall::kRead) return kDosReadFault;
  if (call == HostCall::kWrite) return kDosWriteFault;
  // EACCES, EPERM, EEXIST, EISDIR, EBUSY and the rest: access denied.
  return kDosAccessDenied;
}

}  // namespace orvane
