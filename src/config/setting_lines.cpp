#include "config/setting_lines.h"

#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "ftn/address.h"
#include "util/files.h"
#include "util/text.h"

namespace orvane {

namespace {

enum class Kind {
  kSwitch,      // on or off, one line
  kSingle,      // one value; a later line is ignored
  kRepeatable,  // every line counts
};

struct KnownKeyword {
  std::string_view keyword;
  Kind kind;
};

constexpr KnownKeyword kKnown[] = {
    {"INBOUND", Kind::kSingle},       {"FILEBASE", Kind::kSingle},
    {"BADFILES", Kind::kSingle},      {"TEMPDIR", Kind::kSingle},
    {"LOGNAME", Kind::kSingle},       {"LOGBUFSIZE", Kind::kSingle},
    {"PREFIXTOLOG", Kind::kSingle},   {"CHECKCRC", Kind::kSwitch},
    {"REPLACES", Kind::kSwitch},      {"EXTRACTDIZ", Kind::kSwitch},
    {"CUTGRAPH", Kind::kSingle},      {"CUTLINES", Kind::kRepeatable},
    {"LONGDESCSTR", Kind::kSingle},   {"ANNOUNCE", Kind::kSwitch},
    {"ADDMSGID", Kind::kSwitch},      {"MSGTXTFILE", Kind::kSingle},
    {"HEADERFILE", Kind::kSingle},    {"FOOTERFILE", Kind::kSingle},
    {"ORIGIN", Kind::kSingle},        {"ADDRESS", Kind::kSingle},
    {"PKTDIR", Kind::kSingle},        {"ANNOUNCEAREA", Kind::kSingle},
    {"ANNOUNCETO", Kind::kSingle},    {"ANNOUNCEFROM", Kind::kSingle},
    {"ANNOUNCESUBJ", Kind::kSingle},  {"PKTTO", Kind::kSingle},
    {"PKTPASSWORD", Kind::kSingle},   {"LINK", Kind::kRepeatable},
    {"OUTBOUND", Kind::kSingle},      {"FORWARD", Kind::kRepeatable},
    {"HATCH", Kind::kSingle},         {"PURGE", Kind::kRepeatable},
    {"FILELIST", Kind::kSingle},      {"HTMLLIST", Kind::kSingle},
    {"NETMAILDIR", Kind::kSingle},    {"FILEFIXNAME", Kind::kRepeatable},
    {"FILEFIXPW", Kind::kRepeatable}, {"FILEFIXDENY", Kind::kRepeatable},
    {"FILEFIXHELP", Kind::kSingle},
};

std::optional<Kind> KindOf(std::string_view keyword) {
  for (const KnownKeyword& known : kKnown) {
    if (known.keyword == keyword) return known.kind;
  }
  return std::nullopt;
}

// The values IsTrue does not take as on and that plainly mean off.
bool IsPlainOff(std::string_view value) {
  const std::string upper = UpCaseCopy(value);
  return upper.empty() || upper == "0" || upper == "NO" || upper == "OFF" || upper == "FALSE";
}

bool HoldsBlank(std::string_view text) { return text.find_first_of(" \t") != std::string::npos; }

class LineChecker {
 public:
  explicit LineChecker(ConfigProblems& problems) : problems_(problems) {}

  // The line is the `order`-th read (from 0).
  void Check(const ConfigLine& line, std::size_t order) {
    order_ = order;
    const std::optional<Kind> kind = KindOf(line.keyword);
    if (!kind) {
      Warn("unknown keyword " + line.word + ", ignored", line.place);
      return;
    }
    if (*kind != Kind::kRepeatable) {
      auto [first, is_first] = first_lines_.emplace(line.keyword, line.place);
      if (!is_first) {
        Warn(line.word + " given again (first at " + PlaceText(first->second) +
                 "), this line is ignored",
             line.place);
        return;
      }
    }
    if (*kind == Kind::kSwitch && !IsTrue(line.value) && !IsPlainOff(line.value)) {
      Warn(line.word + " " + line.value + " is taken as off (on is 1, on or yes)", line.place);
    }
    if (line.keyword == "LINK") CheckLink(line);
    if (line.keyword == "FORWARD") CheckForward(line);
    if (line.keyword == "ADDRESS" || line.keyword == "PKTTO") CheckAddress(line);
    if (line.keyword == "ANNOUNCEAREA") CheckAnnounceArea(line);
  }

 private:
  void Warn(std::string text, const LinePlace& place) {
    AddProblem(problems_, Severity::kWarning, std::move(text), place, order_);
  }
  void Fail(std::string text, const LinePlace& place) {
    AddProblem(problems_, Severity::kError, std::move(text), place, order_);
  }

  // The address alone is named: the password after it is never shown.
  void CheckLink(const ConfigLine& line) {
    const std::string address = ExtractWord(1, line.value, Blanks());
    if (address.empty()) {
      Fail("link names no node address", line.place);
    } else if (!ParseFtnAddress(address)) {
      Fail("link " + address + " is no node address", line.place);
    }
  }

  // A tag in double quotes may hold blanks, which no TIC's area can.
  void CheckForward(const ConfigLine& line) {
    if (!line.value.empty() && line.value.front() == '"') {
      const std::string tag = StripQuotes(line.value.substr(0, line.value.find('"', 1) + 1));
      if (HoldsBlank(tag)) {
        Fail("forward tag \"" + tag + "\" holds a blank", line.place);
        return;
      }
    }
    const std::string tag = ExtractWord(1, line.value, Blanks());
    for (std::size_t n = 2;; ++n) {
      const std::string word = ExtractWord(n, line.value, Blanks());
      if (word.empty()) break;
      if (!ParseFtnAddress(word)) {
        Fail("forward " + tag + ": " + word + " is no node address", line.place);
      }
    }
  }

  void CheckAddress(const ConfigLine& line) {
    if (line.value.empty()) {
      Fail(line.word + " names no node address", line.place);
    } else if (!ParseFtnAddress(line.value)) {
      Fail(line.word + " " + line.value + " is no node address", line.place);
    }
  }

  void CheckAnnounceArea(const ConfigLine& line) {
    const std::string tag = StripQuotes(line.value);
    if (HoldsBlank(tag)) Fail("announcearea " + tag + " holds a blank", line.place);
  }

  ConfigProblems& problems_;
  std::map<std::string, LinePlace> first_lines_;
  std::size_t order_ = 0;
};

}  // namespace

ConfigProblems CheckSettingLines(const std::vector<ConfigLine>& lines) {
  ConfigProblems problems;
  LineChecker checker(problems);
  for (std::size_t i = 0; i < lines.size(); ++i) checker.Check(lines[i], i);
  return problems;
}

}  // namespace orvane
