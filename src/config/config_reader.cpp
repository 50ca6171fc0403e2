#include "config/config_reader.h"

#include <string>

#include "util/text.h"
#include "util/text_file.h"

namespace orvane {

namespace {

constexpr std::size_t kMaxKeyword = 25;
// The reader keeps no record of the files it has open, so a circle of
// INCLUDEs is stopped by the depth alone.
constexpr int kMaxIncludeDepth = 16;

bool ReadConfigLevel(Host& host, KeywordList& list, std::string_view path, int depth) {
  if (path.empty()) return false;
  TextReader reader(host);
  if (!reader.Open(path)) return false;
  std::string line;
  while (reader.ReadLine(&line)) {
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
      if (depth < kMaxIncludeDepth) ReadConfigLevel(host, list, value, depth + 1);
    } else {
      list.AddLine(keyword, value);
    }
  }
  reader.Close();
  return true;
}

}  // namespace

bool ReadConfigFile(Host& host, KeywordList& list, std::string_view path) {
  return ReadConfigLevel(host, list, path, 0);
}

}  // namespace orvane
