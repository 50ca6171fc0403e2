// Busy flags on a real directory, with the clock and the process table of
// the host under the test's control.
#include "ftn/busy_flag.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>

#include "platform/posix_host.h"
#include "support/fault_host.h"
#include "support/scratch_dir.h"

namespace orvane {
namespace {

namespace fs = std::filesystem;
using ::orvane::testing::ScratchDir;

constexpr int kOwnPid = 4242;
constexpr int64_t kNow = 1700000000;

// The process table is a set of live ids; sleeping only adds to a count;
// the clock stands still.
class FlagHost : public FaultHost {
 public:
  explicit FlagHost(Host& inner) : FaultHost(inner) {}
  int ProcessId() override { return kOwnPid; }
  bool ProcessExists(int pid) override { return live.count(pid) != 0; }
  void SleepMs(int milliseconds) override {
    slept_ms += milliseconds;
    if (on_sleep) on_sleep();
  }
  LocalTime Now() override {
    LocalTime now;
    now.unix_seconds = kNow;
    return now;
  }

  std::set<int> live{kOwnPid};
  int slept_ms = 0;
  std::function<void()> on_sleep;
};

class BusyFlagTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(posix_->ChangeDir(dir_.path().string()), kDosOk); }

  // Writes the flag with a stamp `age` seconds before now.
  void WriteFlag(const std::string& text, int64_t age) {
    dir_.Write("outb/139c0002.bsy", text);
    fs::last_write_time(
        dir_.path() / "outb/139c0002.bsy",
        std::chrono::file_clock::from_sys(std::chrono::system_clock::from_time_t(kNow - age)));
  }
  BusyTake Acquire(BusyFlag& flag) { return flag.Acquire(wait_, &error_); }

  ScratchDir dir_;
  std::unique_ptr<Host> posix_ = MakePosixHost();
  FlagHost host_{*posix_};
  BusyWait wait_{1000, 250, 3600};
  std::string error_;
};

// Only the program's own form names an owner, and only by an id a process
// can have.
TEST(BusyFlagOwnerTest, ReadsTheProgramsOwnFormAlone) {
  struct Case {
    std::string text;
    std::optional<int> owner;
  };
  const Case cases[] = {
      {"999 pelmark\n", 999},
      {"999 pelmark\r\n", 999},
      {"999 pelmark", 999},
      {"999999999 pelmark\n", 999999999},
      {"1000000000 pelmark\n", std::nullopt},
      {"0 pelmark\n", std::nullopt},
      {"+5 pelmark\n", std::nullopt},
      {"-5 pelmark\n", std::nullopt},
      {" 5 pelmark\n", std::nullopt},
      {"5  pelmark\n", std::nullopt},
      {"5 hpt\n", std::nullopt},
      {"pelmark\n", std::nullopt},
      {"", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(BusyFlagOwner(c.text), c.owner) << "'" << c.text << "'";
}

TEST_F(BusyFlagTest, IsMadeWithTheProcessIdAndRemovedOnRelease) {
  BusyFlag flag(host_, "outb/139c0002.bsy");
  ASSERT_EQ(Acquire(flag), BusyTake::kTaken) << error_;
  EXPECT_EQ(dir_.Read("outb/139c0002.bsy"), "4242 pelmark\n");
  EXPECT_TRUE(flag.held());
  EXPECT_TRUE(flag.Release(&error_));
  EXPECT_FALSE(dir_.Exists("outb/139c0002.bsy"));
  EXPECT_EQ(host_.slept_ms, 0);
  // A zone's directory that no mail has needed yet is made.
  BusyFlag other(host_, "outb.001/01000020.bsy");
  EXPECT_EQ(Acquire(other), BusyTake::kTaken) << error_;
}

// Who holds a flag decides: the program's own form by its process, any
// other by a live process it names, else by its age; a stale flag of
// another is removed with a word for the sysop.
TEST_F(BusyFlagTest, AFlagIsStaleByItsOwnerOrItsAge) {
  host_.live.insert({1001, 777});
  struct Case {
    const char* what;
    std::string flag;
    int64_t age;
    BusyTake take;
    bool told;  // the removal is reported
  };
  const Case cases[] = {
      {"killed run", "999 pelmark\n", 0, BusyTake::kTaken, false},
      {"killed run, CR LF", "999 pelmark\r\n", 0, BusyTake::kTaken, false},
      // An earlier process of this id: this one holds no flag it forgot.
      {"own id", BusyFlagText(kOwnPid), 0, BusyTake::kTaken, false},
      {"live run", "1001 pelmark\n", 7200, BusyTake::kBusy, false},
      {"live mailer, old", "777\n", 7200, BusyTake::kBusy, false},
      {"mailer gone, young", "778\n", 3599, BusyTake::kBusy, false},
      {"mailer gone, an hour", "778\n", 3600, BusyTake::kTaken, true},
      {"other tool's word, old", "999 hpt\n", 7200, BusyTake::kTaken, true},
      {"garbage, young", "\x01\x02zz", 60, BusyTake::kBusy, false},
      {"garbage, old", "\x01\x02zz", 86400, BusyTake::kTaken, true},
      {"empty, old", "", 7200, BusyTake::kTaken, true},
      {"empty, young", "", 10, BusyTake::kBusy, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WriteFlag(c.flag, c.age);
    BusyFlag flag(host_, "outb/139c0002.bsy");
    EXPECT_EQ(Acquire(flag), c.take);
    if (c.take == BusyTake::kTaken) {
      EXPECT_EQ(dir_.Read("outb/139c0002.bsy"), BusyFlagText(kOwnPid));
      flag.Release(&error_);
    } else {
      EXPECT_EQ(dir_.Read("outb/139c0002.bsy"), c.flag);
      EXPECT_EQ(error_, "");
    }
    EXPECT_EQ(flag.stale_removed(),
              c.told ? "Removed stale busy flag outb/139c0002.bsy (no live process holds it, "
                       "unchanged for " +
                           std::to_string(c.age / 60) + " minutes)"
                     : "");
  }
}

// A flag that is a link or no file at all is a busy node: nothing is
// followed, read through, written or removed, whatever its age.
TEST_F(BusyFlagTest, AFlagThatIsNoRegularFileIsABusyNode) {
  const std::string target = dir_.Write("elsewhere/secret", "999 pelmark\n");
  fs::create_directories(dir_.path() / "outb");
  struct Case {
    const char* what;
    std::function<void(const fs::path&)> make;
  };
  const Case cases[] = {
      {"link to a stale flag's text", [&](const fs::path& p) { fs::create_symlink(target, p); }},
      {"dangling link", [&](const fs::path& p) { fs::create_symlink(dir_.Sub("gone"), p); }},
      {"directory", [](const fs::path& p) { fs::create_directory(p); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const fs::path flag_path = dir_.path() / "outb/139c0002.bsy";
    fs::remove_all(flag_path);
    c.make(flag_path);
    BusyFlag flag(host_, "outb/139c0002.bsy");
    EXPECT_EQ(Acquire(flag), BusyTake::kBusy) << error_;
    EXPECT_FALSE(flag.held());
    EXPECT_TRUE(fs::symlink_status(flag_path).type() != fs::file_type::not_found);
    EXPECT_EQ(testing::ReadWholeFile(target), "999 pelmark\n");
  }
  EXPECT_FALSE(fs::exists(dir_.path() / "gone"));
}

TEST_F(BusyFlagTest, WaitsForTheMailerAndTakesTheFlagOnceItGoes) {
  host_.live.insert(777);
  WriteFlag("777\n", 0);
  BusyFlag busy(host_, "outb/139c0002.bsy");
  EXPECT_EQ(Acquire(busy), BusyTake::kBusy);
  EXPECT_EQ(host_.slept_ms, 1000);

  host_.slept_ms = 0;
  host_.on_sleep = [&] {
    if (host_.slept_ms >= 500) fs::remove(dir_.path() / "outb/139c0002.bsy");
  };
  BusyFlag flag(host_, "outb/139c0002.bsy");
  EXPECT_EQ(Acquire(flag), BusyTake::kTaken) << error_;
  EXPECT_EQ(host_.slept_ms, 500);
}

TEST_F(BusyFlagTest, AFlagThatCannotBeMadeOrRemovedIsAFailure) {
  struct Case {
    const char* what;
    std::optional<std::string> flag;  // the flag there before, if any
    FaultHost::Operation fails;
    std::string error;
  };
  const Case cases[] = {
      {"cannot be made", std::nullopt, FaultHost::kCreateExclusive,
       "Can not create busy flag outb/139c0002.bsy"},
      {"stale, cannot be removed", "999 pelmark\n", FaultHost::kDelete,
       "Can not remove stale busy flag outb/139c0002.bsy"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove(dir_.path() / "outb/139c0002.bsy");
    if (c.flag) WriteFlag(*c.flag, 0);
    host_.FailNth(c.fails, 1, kDosAccessDenied);
    BusyFlag flag(host_, "outb/139c0002.bsy");
    EXPECT_EQ(Acquire(flag), BusyTake::kFailed);
    EXPECT_EQ(error_, c.error);
    EXPECT_EQ(host_.slept_ms, 0);
  }
}

}  // namespace
}  // namespace orvane
