#include "ftn/msgid_serials.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

#include "platform/posix_host.h"
#include "support/fault_host.h"
#include "support/scratch_dir.h"

namespace orvane {
namespace {

TEST(PlanSerialsTest, EverySerialComesAfterTheLastOneUsed) {
  struct Row {
    const char* name;
    std::optional<uint32_t> text;
    uint32_t last_used;
    uint32_t now;
    int messages;
    SerialPlan expected;
  };
  const Row rows[] = {
      {"first post, text serial", 100, 0, 100, 1, {true, 101, 100}},
      {"first post, three parts", 100, 0, 100, 3, {true, 101, 102}},
      {"no MSGID line", std::nullopt, 0, 100, 1, {false, 100, 100}},
      {"no MSGID line, two parts", std::nullopt, 0, 100, 2, {false, 100, 101}},
      {"text of the same second", 100, 100, 100, 1, {false, 101, 101}},
      {"text within the parts before", 101, 102, 101, 2, {false, 103, 104}},
      {"text of a later second", 200, 102, 200, 1, {true, 201, 200}},
      {"clock past the record", std::nullopt, 102, 300, 1, {false, 300, 300}},
      {"clock behind the record", std::nullopt, 500, 300, 1, {false, 501, 501}},
      {"text behind the record", 300, 500, 300, 2, {false, 501, 502}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    SerialPlan plan = PlanSerials(row.text, row.last_used, row.now, row.messages);
    EXPECT_EQ(plan.takes_text_serial, row.expected.takes_text_serial);
    EXPECT_EQ(plan.first_fresh, row.expected.first_fresh);
    EXPECT_EQ(plan.last, row.expected.last);
  }
}

class MsgidSerialsTest : public ::testing::Test {
 protected:
  std::string Path() const { return dir_.Sub("pelmark.SEQ"); }

  testing::ScratchDir dir_;
  std::unique_ptr<Host> posix_ = MakePosixHost();
  FaultHost host_{*posix_};
};

TEST_F(MsgidSerialsTest, RecordIsOneLineOfEightHexDigits) {
  MsgidSerials serials(host_, Path());
  EXPECT_EQ(serials.Last(), 0u);
  ASSERT_EQ(serials.Record(0x384a709d), kDosOk);
  EXPECT_EQ(dir_.Read("pelmark.SEQ"), "384a709d\r\n");
  EXPECT_EQ(serials.Last(), 0x384a709du);
  ASSERT_EQ(serials.Record(0xf), kDosOk);
  EXPECT_EQ(dir_.Read("pelmark.SEQ"), "0000000f\r\n");
  EXPECT_FALSE(dir_.Exists("pelmark.SE$"));
}

TEST_F(MsgidSerialsTest, RecordThatIsNoRecordReadsAsNone) {
  const std::string longer = "384a709d\r\n" + std::string(100, 'x');
  for (const std::string& content :
       {std::string(), std::string("384a709\r\n"), std::string("384a709g\r\n"),
        std::string("384a709d0\r\n"), std::string(" 384a709d"), longer}) {
    SCOPED_TRACE(content);
    dir_.Write("pelmark.SEQ", content);
    EXPECT_EQ(MsgidSerials(host_, Path()).Last(), 0u);
  }
  dir_.Write("pelmark.SEQ", "384A709D");
  EXPECT_EQ(MsgidSerials(host_, Path()).Last(), 0x384a709du);
}

TEST_F(MsgidSerialsTest, FailedRecordKeepsTheOldOne) {
  MsgidSerials serials(host_, Path());
  ASSERT_EQ(serials.Record(100), kDosOk);
  for (FaultHost::Operation op :
       {FaultHost::kWrite, FaultHost::kSync, FaultHost::kClose, FaultHost::kRenameReplacing}) {
    SCOPED_TRACE(op);
    host_.FailNth(op, 1, kDosWriteFault);
    EXPECT_EQ(serials.Record(200), kDosWriteFault);
    EXPECT_EQ(serials.Last(), 100u);
    EXPECT_FALSE(dir_.Exists("pelmark.SE$"));
  }
}

TEST_F(MsgidSerialsTest, LeftoverRewriteIsRemoved) {
  dir_.Write("pelmark.SEQ", "00000064\r\n");
  dir_.Write("pelmark.SE$", "000000");
  MsgidSerials serials(host_, Path());
  serials.RemoveLeftover();
  EXPECT_FALSE(dir_.Exists("pelmark.SE$"));
  EXPECT_EQ(serials.Last(), 100u);
}

}  // namespace
}  // namespace orvane
