#include "areas/area_creation.h"

#include <string>

#include "areas/area_files.h"
#include "util/files.h"
#include "util/temp_file.h"
#include "util/text.h"
#include "util/text_file.h"

namespace orvane {

namespace {

constexpr std::size_t kTagColumnWidth = 20;
constexpr std::size_t kDirNameLength = 11;
constexpr std::size_t kDirBaseLength = 8;
constexpr char kCtrlZ = 26;

// True when the file's text (up to a Ctrl-Z among its last 128 bytes, which
// appending removes) is not empty and its last line has no line end.
bool LastLineIsOpen(Host& host, std::string_view path) {
  ScopedFile scoped(host);
  if (scoped.Open(path, OpenMode::kRead) != kDosOk) return false;
  const FileHandle file = scoped.get();
  int64_t size = 0;
  std::string tail;
  if (host.FileSize(file, &size) == kDosOk && size > 0) {
    // One byte more than the Ctrl-Z window, to see what precedes a Ctrl-Z
    // that sits first in it.
    int64_t start = size > 129 ? size - 129 : 0;
    tail.resize(static_cast<std::size_t>(size - start));
    std::size_t got = 0;
    if (host.Seek(file, start) != kDosOk ||
        host.Read(file, tail.data(), tail.size(), &got) != kDosOk) {
      got = 0;
    }
    tail.resize(got);
    std::size_t window = tail.size() > 128 ? tail.size() - 128 : 0;
    std::size_t ctrl_z = tail.find(kCtrlZ, window);
    if (ctrl_z != std::string::npos) tail.resize(ctrl_z);
  }
  scoped.Close();
  if (tail.empty()) return false;
  char last = tail.back();
  return last != '\r' && last != '\n';
}

// A tag the line's reader takes back whole: one word, not empty, none of the
// characters that end a line or start a comment, and not beginning with the
// byte-order mark that the reader drops from a file's first line. Any other tag would read
// back as its first word with the rest of the line, chosen by the TIC's
// sender, as its directory (an empty tag as "FILES/" with no directory, the
// root); such an area is made for its run and not recorded.
bool ReadsBackAsItself(std::string_view tag) {
  return !tag.empty() && tag.find_first_of(" \t;\r\n\x1a") == std::string_view::npos &&
         !StartsWithByteOrderMark(tag);
}

}  // namespace

std::string AreaDirName(std::string_view tag) {
  std::string name = RemoveChars(tag, ".");
  CutTo(name, kDirNameLength);
  if (name.size() > kDirBaseLength) name.insert(kDirBaseLength, 1, '.');
  return name;
}

std::string SpelledAreaDir(std::string_view dir, std::string_view filebase) {
  if (filebase.empty() || dir.size() < filebase.size() ||
      UpCaseCopy(dir.substr(0, filebase.size())) != UpCaseCopy(filebase)) {
    return std::string(dir);
  }
  return std::string(filebase) + std::string(dir.substr(filebase.size()));
}

std::string FindOrCreateArea(Host& host, Reporter& reporter, RunStats& stats, AreaTable& areas,
                             const NewAreaPlace& place, std::string_view tag) {
  if (auto index = areas.FindArea(tag)) return areas.records()[*index].directory;
  const std::string spelled = place.filebase + AreaDirName(tag);
  // A directory the host cannot take, with its separator, makes no area:
  // the caller refuses the TIC.
  if (spelled.size() >= kMaxHostPath) return spelled;
  // Kept as AREAS.CFG gives it back to the next run (in upper case), so
  // that a filing this run leaves unfinished names the same file then.
  const std::string directory = UpCaseCopy(spelled);
  ++stats.new_areas;
  reporter.LineAndLog('#', "Not found, autocreating...");
  areas.AddArea(tag, directory, AreaOrigin::kCreated);
  // Made before its line is written, so that the line can name it as it is
  // on disk; made as the sysop spelled the file base.
  if (!DirExists(host, spelled)) MakeDirTree(host, spelled);
  // Recorded at once rather than at the end of the run: a run that ends
  // early must not leave an area whose line the next run never writes.
  AreaTable one;
  one.AddArea(tag, directory, AreaOrigin::kCreated);
  SaveNewAreas(host, one, AreasCfgPath(place.program_dir));
  EraseFile(host, AreasBinPath(place.program_dir));
  return directory;
}

bool SaveNewAreas(Host& host, const AreaTable& table, std::string_view path) {
  bool any_new = false;
  for (const AreaRecord& record : table.records()) {
    any_new = any_new || (record.is_new && ReadsBackAsItself(record.tag));
  }
  bool open_last_line = any_new && LastLineIsOpen(host, path);
  TextWriter out(host);
  // A station without AREAS.CFG gets one: an area that is not recorded
  // would be made anew, and counted new, by every later run.
  if (!out.Append(path) && !(any_new && !FileExists(host, path) && out.Create(path))) {
    return false;
  }
  // The new lines must not run into a last line written without its end.
  if (open_last_line) out.Write("\r\n");
  for (const AreaRecord& record : table.records()) {
    if (!record.is_new || !ReadsBackAsItself(record.tag)) continue;
    std::string line = record.tag.size() < kTagColumnWidth ? PadRight(record.tag, kTagColumnWidth)
                                                           : record.tag + " ";
    // Spelled as on disk: readers of AREAS.CFG that match names exactly
    // (BBS software, scripts) find the directory the program made.
    out.WriteLine(line + OnDiskPath(host, record.directory));
  }
  out.Close();
  return true;
}

}  // namespace orvane
