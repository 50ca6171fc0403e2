#include "tic/tic_reader.h"

#include <algorithm>
#include <string>

#include "util/crc32.h"
#include "util/text.h"
#include "util/text_file.h"

namespace orvane {

namespace {
constexpr std::size_t kMaxKeywordLength = 25;
// Room for a keyword and a value longer than any name the host takes: a name
// too long is then seen whole and refused, instead of being cut into a
// shorter name that may be another file's.
constexpr std::size_t kLineCapacity = 1024;

class ProofWatcher final : public ByteWatcher {
 public:
  void Bytes(const char* bytes, std::size_t size) override {
    crc_ = UpdateCrc32(crc_, bytes, size);
    size_ += static_cast<int64_t>(size);
  }
  FileProof proof() const { return FileProof{size_, ~crc_}; }

 private:
  uint32_t crc_ = 0xFFFFFFFFu;
  int64_t size_ = 0;
};
}  // namespace

TicRead ReadTic(Host& host, KeywordList& list, std::string_view path) {
  TicRead result;
  TextReader reader(host);
  // A link, a pipe or a device under a TIC's name is no TIC: it stays.
  if (!reader.Open(path, OpenMode::kReadRegular)) return result;
  result.opened = true;
  result.writable = !reader.read_only();
  reader.LimitTo(kMaxTicSize);
  ProofWatcher watcher;
  reader.Watch(&watcher);
  std::string line;
  std::string keyword;
  const CharSet& blanks = Blanks();
  // A TIC has no comments: a ";" is text of its line, as in a description.
  while (reader.ReadLine(&line, kLineCapacity)) {
    const std::string_view text = TrimView(line);
    if (text.empty()) continue;
    std::size_t word = 0;
    while (word < text.size() && !blanks.Contains(static_cast<unsigned char>(text[word]))) {
      ++word;
    }
    keyword.assign(text.substr(0, std::min(word, kMaxKeywordLength)));
    // The keyword and the one blank that separates it from its value; a
    // keyword cut short takes the character after its cut with it.
    std::string_view value = text.substr(std::min(text.size(), keyword.size() + 1));
    UpCaseInPlace(keyword);
    // Long descriptions are indented on purpose; only their separator goes.
    if (keyword != "LDESC") value = TrimView(value);
    list.AddLine(keyword, value);
  }
  result.too_large = reader.over_limit();
  if (!result.too_large && reader.read_whole()) result.proof = watcher.proof();
  reader.Close();
  return result;
}

}  // namespace orvane
