#include "filing/rejection.h"

#include "filing/inbound_file.h"
#include "tic/tic_fields.h"
#include "util/file_move.h"
#include "util/files.h"

namespace orvane {

namespace {

void MoveToBadfiles(Host& host, const std::string& badfiles, const std::string& dir,
                    std::string_view name) {
  const std::string bad_path = badfiles + std::string(name);
  EraseFile(host, bad_path);
  MoveFile(host, dir + std::string(name), bad_path, MoveTarget::kMustBeNew);
}

void RejectInboundTic(Host& host, const std::string& badfiles, const TicPlace& place,
                      Rejection what, const std::string& file_name) {
  if (what == Rejection::kNothing) return;
  // A link, a pipe or a device under the file's name stays where it is.
  if (what == Rejection::kTicAndAnyFile) {
    what = !NamesNoInboundFile(file_name) && IsInboundFile(host, place.dir + file_name)
               ? Rejection::kTicAndFile
               : Rejection::kTicAlone;
  }
  const std::string tic_name(place.tic_name);
  if (badfiles.empty()) {
    if (what == Rejection::kTicAndFile) EraseFile(host, place.dir + file_name);
    EraseFile(host, place.dir + tic_name);
    return;
  }
  // The file goes first: a run that stops between the two moves leaves the
  // TIC behind, and the next run sends it after its file.
  if (what == Rejection::kTicAndFile) MoveToBadfiles(host, badfiles, place.dir, file_name);
  MoveToBadfiles(host, badfiles, place.dir, tic_name);
}

}  // namespace

void RejectTic(Host& host, const std::string& badfiles, const TicPlace& place, Rejection what,
               const std::string& file_name) {
  if (place.origin == TicOrigin::kInbound) {
    RejectInboundTic(host, badfiles, place, what, file_name);
  } else if (!badfiles.empty()) {
    MoveToBadfiles(host, badfiles, place.dir, place.tic_name);
  }
}

}  // namespace orvane
