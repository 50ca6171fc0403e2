#include "tic/tic_reader.h"

#include <algorithm>
#include <string>

#include "util/text.h"
#include "util/text_file.h"

namespace orvane {

namespace {
constexpr std::size_t kMaxKeywordLength = 25;
}  // namespace

TicRead ReadTic(Host& host, KeywordList& list, std::string_view path) {
  TicRead result;
  TextReader reader(host);
  if (!reader.Open(path)) return result;
  result.opened = true;
  reader.LimitTo(kMaxTicSize);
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
  result.too_large = reader.over_limit();
  reader.Close();
  return result;
}

}  // namespace orvane
