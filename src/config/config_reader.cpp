#include "config/config_reader.h"

#include <algorithm>
#include <string>
#include <vector>

#include "util/text.h"
#include "util/text_file.h"

namespace orvane {

namespace {

constexpr std::size_t kMaxKeyword = 25;
// A chain of distinct files ends at this depth; so does a circle that the
// paths do not show (through links).
constexpr std::size_t kMaxIncludeDepth = 16;
// Room for a path longer than the host takes, so that such a setting is seen
// whole and refused by name instead of being cut into another path. Values
// are cut to their settings' widths where they are taken.
constexpr std::size_t kLineCapacity = 1024;

// `reading` holds the host paths of the files open above this one. An
// INCLUDE of one of them would close a circle and adds nothing. (Left to the
// depth limit alone, a file that includes its circle twice would be read
// 2^16 times, three times 3^16: the run would never start.)
bool ReadConfigLevel(Host& host, KeywordList& list, std::string_view path,
                     std::vector<std::string>& reading) {
  if (path.empty()) return false;
  std::string identity = host.HostPath(path);
  if (std::find(reading.begin(), reading.end(), identity) != reading.end()) return false;
  TextReader reader(host);
  if (!reader.Open(path)) return false;
  reading.push_back(std::move(identity));
  std::string line;
  while (reader.ReadLine(&line, kLineCapacity)) {
    CutComment(line);
    Trim(line);
    if (line.empty()) continue;
    std::string keyword = ExtractWord(1, line, Blanks());
    CutTo(keyword, kMaxKeyword);
    UpCaseInPlace(keyword);
    std::string value;
    std::size_t value_at = WordPosition(2, line, Blanks());
    if (value_at != 0) {
      value = line.substr(value_at - 1);
      Trim(value);
    }
    if (keyword == "INCLUDE") {
      if (reading.size() <= kMaxIncludeDepth) ReadConfigLevel(host, list, value, reading);
    } else {
      list.AddLine(keyword, value);
    }
  }
  reader.Close();
  reading.pop_back();
  return true;
}

}  // namespace

bool ReadConfigFile(Host& host, KeywordList& list, std::string_view path) {
  std::vector<std::string> reading;
  return ReadConfigLevel(host, list, path, reading);
}

}  // namespace orvane
