#include "config/config_reader.h"

#include <algorithm>
#include <string>
#include <vector>

#include "util/format.h"
#include "util/text.h"
#include "util/text_file.h"

namespace orvane {

namespace {

constexpr std::size_t kMaxKeyword = 25;
// A chain of distinct files ends at this depth; so does a circle that the
// paths do not show (through links).
constexpr std::size_t kMaxIncludeDepth = 16;

// A problem of the reading stands before the next line read.
void Warn(ConfigText* out, std::string text, const LinePlace& place) {
  AddProblem(out->problems, Severity::kWarning, std::move(text), place, out->lines.size());
}

// `reading` holds the host paths of the files open above this one.
bool ReadConfigLevel(Host& host, std::string_view path, std::vector<std::string>& reading,
                     ConfigText* out);

// An INCLUDE line: read in place, or skipped with a warning that names it.
void ReadInclude(Host& host, const std::string& target, const LinePlace& place,
                 std::vector<std::string>& reading, ConfigText* out) {
  if (target.empty()) {
    Warn(out, "INCLUDE names no file, skipped", place);
    return;
  }
  // An INCLUDE of a file open above would close a circle. (Left to the
  // depth limit alone, a file that includes its circle twice would be read
  // 2^16 times, three times 3^16: the run would never start.)
  if (std::find(reading.begin(), reading.end(), host.HostPath(target)) != reading.end()) {
    Warn(out, "INCLUDE " + target + " is a file being read, skipped", place);
    return;
  }
  if (reading.size() > kMaxIncludeDepth) {
    Warn(out,
         "INCLUDE " + target + " lies deeper than " + DecimalText(kMaxIncludeDepth) +
             " levels, skipped",
         place);
    return;
  }
  if (!ReadConfigLevel(host, target, reading, out)) {
    Warn(out, "can not open INCLUDE file " + target + ", skipped", place);
  }
}

bool ReadConfigLevel(Host& host, std::string_view path, std::vector<std::string>& reading,
                     ConfigText* out) {
  if (path.empty()) return false;
  TextReader reader(host);
  if (!reader.Open(path)) return false;
  reading.push_back(host.HostPath(path));
  // Named as it lies on disk, so that the sysop's editor opens this file.
  LinePlace place{reading.back(), 0};
  std::string line;
  // One character past the limit tells a line that fits from a longer one.
  while (reader.ReadLine(&line, kMaxConfigLine + 1)) {
    ++place.line;
    SkipByteOrderMark(place.line, line);
    if (line.size() > kMaxConfigLine) {
      AddProblem(out->problems, Severity::kError,
                 "line longer than " + DecimalText(kMaxConfigLine) + " characters", place,
                 out->lines.size());
      continue;
    }
    CutComment(line);
    Trim(line);
    if (line.empty()) continue;
    ConfigLine entry;
    entry.word = ExtractWord(1, line, Blanks());
    entry.keyword = CutCopy(entry.word, kMaxKeyword);
    UpCaseInPlace(entry.keyword);
    std::size_t value_at = WordPosition(2, line, Blanks());
    if (value_at != 0) {
      entry.value = line.substr(value_at - 1);
      Trim(entry.value);
    }
    if (entry.keyword == "INCLUDE") {
      ReadInclude(host, entry.value, place, reading, out);
    } else {
      entry.place = place;
      out->lines.push_back(std::move(entry));
    }
  }
  reader.Close();
  reading.pop_back();
  return true;
}

}  // namespace

bool ReadConfigText(Host& host, std::string_view path, ConfigText* out) {
  std::vector<std::string> reading;
  ConfigText text;
  if (!ReadConfigLevel(host, path, reading, &text)) return false;
  *out = std::move(text);
  return true;
}

ConfigPlaces::ConfigPlaces(const ConfigText& text) {
  for (const ConfigLine& line : text.lines) places_[line.keyword].push_back(line.place);
}

LinePlace ConfigPlaces::Of(std::string_view keyword, int n) const {
  auto found = places_.find(UpCaseCopy(keyword));
  if (found == places_.end() || n < 1 || static_cast<std::size_t>(n) > found->second.size()) {
    return {};
  }
  return found->second[static_cast<std::size_t>(n - 1)];
}

void AddConfigLines(const ConfigText& text, KeywordList& list) {
  for (const ConfigLine& line : text.lines) list.AddLine(line.keyword, line.value);
}

bool ReadConfigFile(Host& host, KeywordList& list, std::string_view path,
                    ConfigProblems* problems) {
  ConfigText text;
  if (!ReadConfigText(host, path, &text)) return false;
  AddConfigLines(text, list);
  if (problems != nullptr) {
    problems->insert(problems->end(), text.problems.begin(), text.problems.end());
  }
  return true;
}

}  // namespace orvane
