#include "util/console.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/posix_host.h"
#include "support/fault_host.h"

namespace orvane {
namespace {

class ConsoleTest : public ::testing::Test {
 protected:
  std::unique_ptr<Host> posix_ = MakePosixHost();
  FaultHost host_{*posix_};
  Console console_{host_};

  std::string Shown() {
    console_.Flush();
    return host_.console();
  }
};

// Quiet, the paragraphs that hold an alert are shown whole, the others not
// at all; an alert outside any paragraph stands alone.
TEST_F(ConsoleTest, QuietShowsOnlyParagraphsWithAnAlert) {
  console_.SetQuiet(true);
  console_.Line();
  console_.Line("<<< banner >>>");
  console_.Line();
  console_.Line("Tic ...... A.TIC");
  console_.Line("File ..... A.ZIP");
  console_.Line();
  console_.Line("Tic ...... B.TIC");
  console_.Write("File ..... ");
  console_.Line("B.ZIP");
  console_.Alert("File not found...");
  console_.Line();
  console_.Line("Tic ...... C.TIC");
  console_.Line();
  console_.Alert("Warning: alone");
  console_.Line("Inbound files processed: 3");
  EXPECT_EQ(Shown(),
            "Tic ...... B.TIC\nFile ..... B.ZIP\nFile not found...\n\n"
            "Warning: alone\nInbound files processed: 3\n");
  console_.SetQuiet(false);
  console_.Line("shown");
  EXPECT_EQ(Shown(),
            "Tic ...... B.TIC\nFile ..... B.ZIP\nFile not found...\n\n"
            "Warning: alone\nInbound files processed: 3\nshown\n");
}

// A console that cannot be written is remembered, not raised, and nothing
// more is handed to the host.
TEST_F(ConsoleTest, AFailedWriteIsRememberedAndEndsTheOutput) {
  console_.Line("first");
  console_.Flush();
  host_.FailNth(FaultHost::kConsoleWrite, 1, kDosWriteFault);
  console_.Line("lost");
  console_.Flush();
  EXPECT_EQ(console_.write_error(), kDosWriteFault);
  const int calls = host_.calls(FaultHost::kConsoleWrite);
  console_.Line("after");
  console_.Alert("Error: also after");
  console_.Flush();
  EXPECT_EQ(host_.calls(FaultHost::kConsoleWrite), calls);
  EXPECT_EQ(console_.write_error(), kDosWriteFault);
  EXPECT_EQ(host_.console(), "first\n");
}

// A console host whose clock the test sets.
class ClockedHost : public FaultHost {
 public:
  explicit ClockedHost(Host& inner) : FaultHost(inner) {}
  LocalTime Now() override { return now; }
  void Advance(int hundredths) {
    const int total = now.hundredths + hundredths;
    now.unix_seconds += total / 100;
    now.hundredths = total % 100;
  }
  LocalTime now = [] {
    LocalTime t;
    t.unix_seconds = 1700000000;
    return t;
  }();
};

class ConsoleBlocksTest : public ::testing::Test {
 protected:
  // What one TIC shows, about as long as the pipeline's lines.
  void ShowTic(Console& console, int n) {
    console.Line("Tic ...... T" + std::to_string(n) + ".TIC");
    console.Line("Area ..... AREA01");
    console.Line("File ..... F" + std::to_string(n) + ".ZIP");
    console.Line();
  }
  std::unique_ptr<Host> posix_ = MakePosixHost();
  ClockedHost host_{*posix_};
};

TEST_F(ConsoleBlocksTest, TicsInQuickSuccessionGoOutInBlocks) {
  std::string expected;
  {
    Console console(host_);
    for (int n = 0; n < 1000; ++n) {
      ShowTic(console, n);
      expected += "Tic ...... T" + std::to_string(n) + ".TIC\nArea ..... AREA01\nFile ..... F" +
                  std::to_string(n) + ".ZIP\n\n";
      console.FlushWhenDue();
    }
    EXPECT_LT(host_.console().size(), expected.size());
  }
  // Every line, in order, the rest written when the console ends.
  EXPECT_EQ(host_.console(), expected);
  EXPECT_LE(host_.calls(FaultHost::kConsoleWrite), 1 + static_cast<int>(expected.size() / 8192));
  EXPECT_GE(host_.calls(FaultHost::kConsoleWrite), static_cast<int>(expected.size() / 8192));
}

TEST_F(ConsoleBlocksTest, TextThatHasWaitedAQuarterSecondGoesOutWhenDue) {
  Console console(host_);
  ShowTic(console, 1);
  console.FlushWhenDue();
  EXPECT_EQ(host_.console(), "");
  host_.Advance(24);
  ShowTic(console, 2);
  console.FlushWhenDue();
  EXPECT_EQ(host_.console(), "");
  // The wait counts from the oldest text buffered, not the newest.
  host_.Advance(1);
  console.FlushWhenDue();
  EXPECT_NE(host_.console().find("T2.TIC"), std::string::npos);
  EXPECT_EQ(host_.console().find("T1.TIC"), std::string("Tic ...... ").size());

  // After a write the wait starts again with the next text.
  host_.console().clear();
  host_.Advance(500);
  ShowTic(console, 3);
  console.FlushWhenDue();
  EXPECT_EQ(host_.console(), "");
  // A clock set back does not hold text back for ever.
  host_.now.unix_seconds -= 3600;
  console.FlushWhenDue();
  EXPECT_NE(host_.console().find("T3.TIC"), std::string::npos);
}

TEST_F(ConsoleBlocksTest, FlushWritesAtOnce) {
  Console console(host_);
  console.Write("Waiting");
  console.Flush();
  EXPECT_EQ(host_.console(), "Waiting");
  EXPECT_EQ(host_.calls(FaultHost::kConsoleWrite), 1);
  console.Flush();  // nothing buffered: no write
  EXPECT_EQ(host_.calls(FaultHost::kConsoleWrite), 1);
}

}  // namespace
}  // namespace orvane
