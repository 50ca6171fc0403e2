#include "tic/tic_reader.h"

#include <algorithm>
#include <string>

#include "util/text.h"
#include "util/text_file.h"

namespace orvane {

namespace {
constexpr std::size_t kMaxKeywordLength = 25;
}  // namespace

bool ReadTic(Host& host, KeywordList& list, std::string_view path) {
  TextReader reader(host);
  // A link, a pipe or a device under a TIC's name is no TIC: it stays.
  if (!reader.Open(path, OpenMode::kReadRegular)) return false;
  std::string line;
  while (reader.ReadLine(&line, kTextCapacity)) {
    CutComment(line);
    Trim(line);
    if (line.empty()) continue;
    std::string keyword = CutCopy(ExtractWord(1, line, Blanks()), kMaxKeywordLength);
    // The keyword and the one blank that separates it from its value; a
    // keyword cut short takes the character after its cut with it.
    line.erase(0, std::min(line.size(), keyword.size() + 1));
    UpCaseInPlace(keyword);
    // Long descriptions are indented on purpose; only their separator goes.
    if (keyword != "LDESC") Trim(line);
    list.AddLine(keyword, line);
  }
  reader.Close();
  return true;
}

}  // namespace orvane
