/*
 * Sweeps tempdir in two steps: a broad wildcard search collects candidates, then a strict name
 * test picks those to delete, so other files starting with "$" survive.
 */
#include "run/temp_leftovers.h"

#include <vector>

#include "run/run_context.h"
#include "tic/archive_description.h"
#include "tic/file_list.h"
#include "util/files.h"
#include "util/text.h"

namespace orvane {

namespace {

constexpr std::size_t kDigits = 6;

}  // namespace

bool IsTempLeftoverName(std::string_view name) {
  // "$" + digits, then one of the suffixes, which begin with the closing "$".
  if (name.size() != 1 + kDigits + kListTempSuffix.size() || name[0] != '$') return false;
  for (std::size_t i = 1; i <= kDigits; ++i) {
    if (name[i] < '0' || name[i] > '9') return false;
  }
  // Starts at the closing "$": "$004217$.$$A" leaves "$.$$A", which matches whatever its case.
  const std::string suffix = UpCaseCopy(name.substr(1 + kDigits));
  for (std::string_view known : {kListTempSuffix, kDescTempSuffix, kExtractDirSuffix}) {
    if (suffix == UpCaseCopy(known)) return true;
  }
  return false;
}

void RemoveTempLeftovers(RunContext& run) {
  const std::string& tempdir = run.settings.tempdir;
  // An empty tempdir would turn the pattern into a search of the current directory.
  if (tempdir.empty()) return;
  std::vector<DirEntry> found;
  if (run.host.FindFiles(tempdir + "$*.*", kAttrAll, &found) != kDosOk) return;
  for (const DirEntry& entry : found) {
    if (!IsTempLeftoverName(entry.name)) continue;
    // An archiver's directory may still hold files, so it goes as a tree.
    if ((entry.attributes & kAttrDirectory) != 0) {
      run.host.RemoveTree(tempdir + entry.name);
    } else {
      ForceDelete(run.host, tempdir + entry.name);
    }
  }
}

}  // namespace orvane
