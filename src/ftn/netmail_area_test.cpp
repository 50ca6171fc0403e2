#include "ftn/netmail_area.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/posix_host.h"
#include "support/fault_host.h"
#include "support/scratch_dir.h"

namespace orvane {
namespace {

namespace fs = std::filesystem;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

std::string Message(std::string_view to, std::string_view text, uint16_t attribute = 0) {
  StoredHeader h;
  h.from = "Down Sysop";
  h.to = std::string(to);
  h.subject = "PwDown";
  h.date = "05 Dec 99  14:03:09";
  h.attribute = attribute;
  return EncodeStoredMessage(h, text);
}

// A tosser that stores a message of its own under the name the area is
// about to take, as crashmail may while a run writes a reply.
class RacingHost : public FaultHost {
 public:
  using FaultHost::FaultHost;
  DosError Rename(std::string_view from, std::string_view to) override {
    if (race_ && to.substr(to.size() - 5) == "6.msg") {
      race_ = false;
      testing::WriteWholeFile(std::string(to), "tossed meanwhile");
    }
    return FaultHost::Rename(from, to);
  }
  bool race_ = false;
};

class NetmailAreaTest : public ::testing::Test {
 protected:
  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir_.path())) {
      names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
  }
  std::vector<MessageEntry> List() {
    std::vector<MessageEntry> entries;
    EXPECT_EQ(area_.List(&entries), kDosOk);
    return entries;
  }

  testing::ScratchDir dir_;
  std::unique_ptr<Host> posix_ = MakePosixHost();
  RacingHost host_{*posix_};
  NetmailArea area_{host_, dir_.path().string() + "/"};
};

TEST_F(NetmailAreaTest, MessageNames) {
  struct Row {
    const char* name;
    uint32_t number;
  };
  const Row rows[] = {
      {"1.msg", 1},          {"12.MSG", 12}, {"007.Msg", 7},   {"0.msg", 0},
      {".msg", 0},           {"1a.msg", 0},  {"1.msg.bak", 0}, {"999999999.msg", 999999999},
      {"1000000000.msg", 0}, {"-1.msg", 0}};
  for (const Row& row : rows) EXPECT_EQ(MessageNumberOf(row.name), row.number) << row.name;
  EXPECT_EQ(MessageName(17), "17.msg");
}

TEST_F(NetmailAreaTest, ListsMessageNamesByNumberCaseBlind) {
  dir_.Write("10.msg", Message("FileFix", "a"));
  dir_.Write("2.MSG", Message("FileFix", "b"));
  dir_.Write("1.msg", Message("FileFix", "c"));
  dir_.Write("lastread", "x");
  dir_.Write("x.msg", "x");
  fs::create_directory(dir_.path() / "4.msg");
  const std::vector<MessageEntry> entries = List();
  ASSERT_EQ(entries.size(), 4u);
  EXPECT_EQ(entries[0].name, "1.msg");
  EXPECT_EQ(entries[1].name, "2.MSG");
  EXPECT_EQ(entries[2].name, "4.msg");
  EXPECT_TRUE(entries[2].is_directory);
  EXPECT_EQ(entries[3].number, 10u);

  NetmailArea missing(host_, dir_.Sub("none") + "/");
  std::vector<MessageEntry> none;
  EXPECT_EQ(missing.List(&none), kDosPathNotFound);
}

TEST_F(NetmailAreaTest, ReadsOnlyRegularWholeMessages) {
  dir_.Write("1.msg", Message("FileFix", "+NODELIST\r"));
  dir_.Write("2.msg", std::string(100, 'x'));
  std::string malformed = Message("FileFix", "+A\r");
  malformed.replace(0, 36, std::string(36, 'x'));
  dir_.Write("3.msg", malformed);
  fs::create_directory(dir_.path() / "4.msg");
  dir_.Write("secret", Message("FileFix", "+SECRET\r"));
  fs::create_symlink(dir_.path() / "secret", dir_.path() / "5.msg");
  ASSERT_EQ(::mkfifo(dir_.Sub("6.msg").c_str(), 0644), 0);

  std::vector<MessageRead> outcomes;
  NetmailMessage message;
  for (const MessageEntry& entry : List()) outcomes.push_back(area_.Read(entry, 100, &message));
  EXPECT_THAT(outcomes, ElementsAre(MessageRead::kOk, MessageRead::kTooShort,
                                    MessageRead::kMalformed, MessageRead::kNotRegular,
                                    MessageRead::kNotRegular, MessageRead::kNotRegular));
  ASSERT_EQ(area_.Read(List()[0], 100, &message), MessageRead::kOk);
  EXPECT_EQ(message.number, 1u);
  EXPECT_EQ(message.header.to, "FileFix");
  EXPECT_EQ(message.text, "+NODELIST\r");
  EXPECT_FALSE(message.text_cut);
  EXPECT_EQ(message.size, static_cast<int64_t>(kStoredHeaderSize + 11));
}

TEST_F(NetmailAreaTest, TextIsReadUpToTheLimit) {
  dir_.Write("1.msg", Message("FileFix", std::string(5000, 'a')));
  dir_.Write("2.msg", Message("FileFix", std::string(4096, 'b')));
  NetmailMessage message;
  ASSERT_EQ(area_.Read(List()[0], 4096, &message), MessageRead::kOk);
  EXPECT_EQ(message.text, std::string(4096, 'a'));
  EXPECT_TRUE(message.text_cut);
  ASSERT_EQ(area_.Read(List()[1], 4096, &message), MessageRead::kOk);
  EXPECT_EQ(message.text.size(), 4096u);
  EXPECT_FALSE(message.text_cut);
}

TEST_F(NetmailAreaTest, NewMessagesGoAboveTheHighestNumber) {
  dir_.Write("1.msg", Message("FileFix", "a"));
  dir_.Write("5.MSG", Message("FileFix", "b"));
  uint32_t number = 0;
  ASSERT_EQ(area_.Add(Message("Down Sysop", "reply"), &number), kDosOk);
  EXPECT_EQ(number, 6u);  // never a lower free number
  EXPECT_EQ(dir_.Read("6.msg"), Message("Down Sysop", "reply"));

  // A tosser takes the next number meanwhile: the one after it.
  NetmailArea area(host_, dir_.path().string() + "/");
  fs::remove(dir_.path() / "6.msg");
  host_.race_ = true;
  ASSERT_EQ(area.Add(Message("Down Sysop", "second"), &number), kDosOk);
  EXPECT_EQ(number, 7u);
  EXPECT_EQ(dir_.Read("6.msg"), "tossed meanwhile");
  EXPECT_EQ(dir_.Read("7.msg"), Message("Down Sysop", "second"));
  EXPECT_THAT(Names(), ElementsAre("1.msg", "5.MSG", "6.msg", "7.msg"));
}

// Many replies in one run: the area is listed once, not once for each (a
// sender chooses how many requests there are), and each new message still
// goes above every number the area holds, those a tosser wrote meanwhile
// and those sent and deleted since included.
TEST_F(NetmailAreaTest, ManyNewMessagesListTheAreaOnce) {
  dir_.Write("3.msg", Message("FileFix", "a"));
  const int listed = host_.calls(FaultHost::kFindFiles);
  uint32_t number = 0;
  std::vector<uint32_t> numbers;
  for (int n = 0; n < 100; ++n) {
    ASSERT_EQ(area_.Add(Message("Down Sysop", "reply"), &number), kDosOk);
    numbers.push_back(number);
    if (n == 10) dir_.Write("15.msg", "tossed meanwhile");
    if (n == 20) fs::remove(dir_.path() / "16.msg");
  }
  EXPECT_EQ(host_.calls(FaultHost::kFindFiles) - listed, 1);
  EXPECT_EQ(numbers[10], 14u);
  EXPECT_EQ(numbers[11], 16u);
  EXPECT_EQ(numbers[21], 26u);
  EXPECT_EQ(numbers.back(), 104u);
  EXPECT_EQ(dir_.Read("15.msg"), "tossed meanwhile");
}

TEST_F(NetmailAreaTest, AFailedWriteLeavesNothing) {
  for (FaultHost::Operation op : {FaultHost::kWrite, FaultHost::kSync, FaultHost::kRename}) {
    SCOPED_TRACE(op);
    host_.FailNth(op, 1, kDosWriteFault);
    uint32_t number = 0;
    EXPECT_EQ(area_.Add(Message("Down Sysop", "reply"), &number), kDosWriteFault);
    EXPECT_THAT(Names(), IsEmpty());
  }
}

// CheckMarkable answers as MarkReceived would, and changes nothing.
TEST_F(NetmailAreaTest, MarkReceivedChangesTheAttributeAlone) {
  const std::string request = Message("FileFix", "+NODELIST\r", kMsgPrivate | kMsgSent);
  dir_.Write("3.msg", request);
  NetmailMessage message;
  ASSERT_EQ(area_.Read(List()[0], 100, &message), MessageRead::kOk);
  EXPECT_EQ(area_.CheckMarkable(message), kDosOk);
  EXPECT_EQ(dir_.Read("3.msg"), request);
  ASSERT_EQ(area_.MarkReceived(message), kDosOk);
  std::string expected = request;
  expected[kStoredAttributeOffset] = static_cast<char>(kMsgPrivate | kMsgSent | kMsgReceived);
  EXPECT_EQ(dir_.Read("3.msg"), expected);

  // Changed by another program since it was read: left as it is.
  const std::string other = Message("FileFix", "+OTHER\r");
  dir_.Write("3.msg", other);
  EXPECT_EQ(area_.CheckMarkable(message), kDosAccessDenied);
  EXPECT_EQ(area_.MarkReceived(message), kDosAccessDenied);
  EXPECT_EQ(dir_.Read("3.msg"), other);
  // Read-only, or replaced by a link: not written through.
  dir_.Write("3.msg", request);
  ::chmod(dir_.Sub("3.msg").c_str(), 0444);
  EXPECT_EQ(area_.CheckMarkable(message), kDosAccessDenied);
  EXPECT_EQ(area_.MarkReceived(message), kDosAccessDenied);
  EXPECT_EQ(dir_.Read("3.msg"), request);
  fs::remove(dir_.path() / "3.msg");
  dir_.Write("elsewhere", request);
  fs::create_symlink(dir_.path() / "elsewhere", dir_.path() / "3.msg");
  EXPECT_NE(area_.CheckMarkable(message), kDosOk);
  EXPECT_NE(area_.MarkReceived(message), kDosOk);
  EXPECT_EQ(dir_.Read("elsewhere"), request);
}

TEST_F(NetmailAreaTest, LeftoversOfKilledRunsAreRemoved) {
  dir_.Write(".orvane-msg-00000007.tmp", "half a reply");
  dir_.Write(".orvane-pkt-00000007.tmp", "not ours here");
  dir_.Write("7.msg", Message("FileFix", "a"));
  area_.RemoveLeftovers();
  EXPECT_THAT(Names(), ElementsAre(".orvane-pkt-00000007.tmp", "7.msg"));
}

}  // namespace
}  // namespace orvane
