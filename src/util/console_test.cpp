#include "util/console.h"

#include <gtest/gtest.h>

#include <memory>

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

}  // namespace
}  // namespace orvane
