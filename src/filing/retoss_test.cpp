#include "filing/retoss.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/test_run.h"

namespace orvane {
namespace {

using testing::TestRun;

class RetossTest : public ::testing::Test {
 protected:
  RetossTest() {
    std::filesystem::create_directories(t_.dir.path() / "BAD");
    std::filesystem::create_directories(t_.dir.path() / "IN");
  }
  void Tic(const std::string& where, const std::string& name, const std::string& file_lines) {
    t_.dir.Write(where + "/" + name, "Area NODES\r\n" + file_lines + "From 2:5020/1\r\n");
  }
  int Retoss() { return RetossBadfiles(t_.host, t_.reporter, bad_, in_); }

  TestRun t_;
  const std::string bad_ = t_.Path("BAD") + "/";
  const std::string in_ = t_.Path("IN") + "/";
};

TEST_F(RetossTest, EachTicGoesBackWithItsFileButNeverOverAnother) {
  Tic("BAD", "A.TIC", "File A.ZIP\r\n");
  t_.dir.Write("BAD/a.zip", "a");         // the file keeps its name as stored
  Tic("BAD", "B.TIC", "File B.ZIP\r\n");  // rejected alone: its file never came
  Tic("BAD", "C.TIC", "File C.ZIP\r\n");
  t_.dir.Write("IN/C.ZIP", "c");  // a retoss that ended between its two moves
  Tic("BAD", "D.TIC", "File D.ZIP\r\n");
  t_.dir.Write("BAD/D.ZIP", "damaged");
  t_.dir.Write("IN/D.ZIP", "sent again");
  Tic("BAD", "E.TIC", "File E.ZIP\r\n");
  Tic("IN", "e.tic", "File E.ZIP\r\nDesc Another TIC of the name\r\n");
  Tic("BAD", "F.TIC", "File F.ZIP\r\n");
  t_.dir.Write("BAD/F.ZIP", "copied");    // a copy into the inbound that ended before
  t_.dir.Write("IN/F.ZIP", "copied");     // its source was removed
  Tic("BAD", "G.TIC", "File G.ZIP\r\n");  // and a TIC copied likewise after its file
  Tic("IN", "G.TIC", "File G.ZIP\r\n");
  t_.dir.Write("IN/G.ZIP", "g");
  Tic("BAD", "H.TIC", "File H.ZIP\r\nLfile hello-world-1.0.tar.gz\r\n");
  t_.dir.Write("BAD/hello-world-1.0.tar.gz", "h");
  std::filesystem::create_symlink(t_.Path("BAD/A.TIC"), t_.dir.path() / "BAD" / "LINK.TIC");

  EXPECT_EQ(Retoss(), 6);
  EXPECT_EQ(t_.TakeConsole(),
            "Retossing A.TIC with a.zip\n"
            "Retossing B.TIC alone\n"
            "Retossing C.TIC with C.ZIP\n"
            "Not retossed: D.TIC, the inbound holds D.ZIP already\n"
            "Not retossed: E.TIC, the inbound holds E.TIC already\n"
            "Retossing F.TIC with F.ZIP\n"
            "Retossing G.TIC with G.ZIP\n"
            "Retossing H.TIC with hello-world-1.0.tar.gz\n"
            "\n");
  EXPECT_EQ(t_.log.front(), "% Retossing A.TIC with a.zip");
  EXPECT_EQ(t_.log.at(3), "! Not retossed: D.TIC, the inbound holds D.ZIP already");
  EXPECT_EQ(t_.Names("BAD"), (std::vector<std::string>{"D.TIC", "D.ZIP", "E.TIC", "LINK.TIC"}));
  EXPECT_EQ(t_.Names("IN"), (std::vector<std::string>{"A.TIC", "B.TIC", "C.TIC", "C.ZIP", "D.ZIP",
                                                      "F.TIC", "F.ZIP", "G.TIC", "G.ZIP", "H.TIC",
                                                      "a.zip", "e.tic", "hello-world-1.0.tar.gz"}));
  EXPECT_EQ(t_.dir.Read("IN/D.ZIP"), "sent again");
  EXPECT_EQ(t_.dir.Read("BAD/D.ZIP"), "damaged");

  // Nothing left to move: nothing said.
  std::filesystem::remove(t_.dir.path() / "BAD" / "LINK.TIC");
  std::filesystem::remove(t_.dir.path() / "BAD" / "D.TIC");
  std::filesystem::remove(t_.dir.path() / "BAD" / "E.TIC");
  EXPECT_EQ(Retoss(), 0);
  EXPECT_EQ(t_.TakeConsole(), "");
}

// A TIC that cannot follow its file takes the file back.
TEST_F(RetossTest, ATicThatCannotBeMovedKeepsItsFile) {
  Tic("BAD", "A.TIC", "File A.ZIP\r\n");
  t_.dir.Write("BAD/A.ZIP", "a");
  t_.host.FailNth(FaultHost::kRename, 2, kDosAccessDenied);
  EXPECT_EQ(Retoss(), 0);
  EXPECT_EQ(t_.TakeConsole(), "Not retossed: A.TIC, it can not be moved (File access denied)\n\n");
  EXPECT_EQ(t_.Names("BAD"), (std::vector<std::string>{"A.TIC", "A.ZIP"}));
  EXPECT_TRUE(t_.Names("IN").empty());

  t_.host.FailNth(FaultHost::kRename, 1, kDosAccessDenied);
  EXPECT_EQ(Retoss(), 0);
  EXPECT_EQ(t_.TakeConsole(),
            "Not retossed: A.TIC, A.ZIP can not be moved (File access denied)\n\n");
  EXPECT_EQ(t_.Names("BAD"), (std::vector<std::string>{"A.TIC", "A.ZIP"}));
}

}  // namespace
}  // namespace orvane
