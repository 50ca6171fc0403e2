#include "config/setting_lines.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "util/text.h"

namespace orvane {
namespace {

// Lines of one file "f.cfg", numbered from 1; "word value" each.
std::vector<ConfigLine> LinesOf(const std::vector<std::string>& texts) {
  std::vector<ConfigLine> lines;
  int number = 0;
  for (const std::string& text : texts) {
    ConfigLine line;
    line.word = ExtractWord(1, text, Blanks());
    line.keyword = UpCaseCopy(line.word);
    const std::size_t at = text.find(' ');
    if (at != std::string::npos) line.value = text.substr(at + 1);
    line.place = {"f.cfg", ++number};
    lines.push_back(line);
  }
  return lines;
}

std::vector<std::string> Shown(const ConfigProblems& problems) {
  std::vector<std::string> shown;
  for (const ConfigProblem& problem : problems) shown.push_back(ShownProblem(problem));
  return shown;
}

TEST(SettingLinesTest, EachLineIsCheckedForWhatItsKeywordTakes) {
  const struct {
    std::vector<std::string> lines;
    std::vector<std::string> problems;
  } cases[] = {
      {{"inbound in", "Filebase files", "cutlines a", "cutlines b", "link 2:5020/1 Pw",
        "link 2:5020/2", "forward TOOLS 2:5020/1 2:5020/2.1@fidonet", "address 2:5020/9999.1",
        "pktto 1:2/3", "announcearea NEWFILES", "announcearea2 x"},
       {"Warning: unknown keyword announcearea2, ignored (f.cfg line 11)"}},
      // What IsTrue takes as on, and what plainly means off, pass.
      {{"checkcrc yes", "replaces On", "extractdiz 1", "announce yesterday", "addmsgid"}, {}},
      {{"checkcrc 0", "replaces NO", "extractdiz off", "announce FALSE"}, {}},
      {{"checkcrc true", "replaces Y", "extractdiz enabled", "announce 10"},
       {"Warning: checkcrc true is taken as off (on is 1, on or yes) (f.cfg line 1)",
        "Warning: replaces Y is taken as off (on is 1, on or yes) (f.cfg line 2)",
        "Warning: extractdiz enabled is taken as off (on is 1, on or yes) (f.cfg line 3)",
        "Warning: announce 10 is taken as off (on is 1, on or yes) (f.cfg line 4)"}},
      // A second line of a one-value keyword is ignored, and not checked.
      {{"INBOUND one", "inbound two", "checkcrc yes", "checkcrc true"},
       {"Warning: inbound given again (first at f.cfg line 1), this line is ignored (f.cfg line 2)",
        "Warning: checkcrc given again (first at f.cfg line 3), this line is ignored (f.cfg line "
        "4)"}},
      // The password of a link is never part of a text.
      {{"link 5020/1 TICPW", "link 2/5020/1 TICPW", "link", "link 2:5020/1 OK"},
       {"Error: link 5020/1 is no node address (f.cfg line 1)",
        "Error: link 2/5020/1 is no node address (f.cfg line 2)",
        "Error: link names no node address (f.cfg line 3)"}},
      {{"forward NODELIST 2:5020/1 5020/2 2:5020/3", "forward \"FILES ANNOUNCE\" 2:5020/1",
        "forward \"ONE\" 2:5020/1"},
       {"Error: forward NODELIST: 5020/2 is no node address (f.cfg line 1)",
        "Error: forward tag \"FILES ANNOUNCE\" holds a blank (f.cfg line 2)"}},
      {{"address", "pktto Fido Hub", "announcearea \"FILES ANNOUNCE\""},
       {"Error: address names no node address (f.cfg line 1)",
        "Error: pktto Fido Hub is no node address (f.cfg line 2)",
        "Error: announcearea FILES ANNOUNCE holds a blank (f.cfg line 3)"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.lines.front());
    EXPECT_EQ(Shown(CheckSettingLines(LinesOf(c.lines))), c.problems);
  }
}

}  // namespace
}  // namespace orvane
