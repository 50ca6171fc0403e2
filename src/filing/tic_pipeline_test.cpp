#include "filing/tic_pipeline.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "filing/filing_journal.h"
#include "support/test_run.h"
#include "tic/tic_reader.h"

namespace orvane {
namespace {

using testing::TestRun;

constexpr const char* kTic = "Area NODES\r\nFile FOO.ZIP\r\nDesc The nodelist\r\nFrom 2:5020/1\r\n";
constexpr const char* kFile = "the file's bytes";

// A filing as an earlier run left it, on the fault-injecting host: what the
// journal says of a TIC decides whether its filing goes on, starts anew or
// is not done again.
class PipelineResumeTest : public ::testing::Test {
 protected:
  PipelineResumeTest() {
    t.settings.inbound = t.Path("IN") + "/";
    t.settings.badfiles = t.Path("BAD") + "/";
    std::filesystem::create_directories(t.dir.path() / "IN");
    std::filesystem::create_directories(t.dir.path() / "BAD");
    std::filesystem::create_directories(t.dir.path() / "FILES" / "NODES");
    t.areas.AddArea("NODES", AreaDir(), AreaOrigin::kListed);
  }

  std::string AreaDir() const { return t.Path("FILES/NODES") + "/"; }
  std::string AreaFile() const { return AreaDir() + "FOO.ZIP"; }
  std::string TicPath() const { return t.settings.inbound + "FOO.TIC"; }
  std::string JournalPath() const { return FilingJournalPath(station.program_dir, "PELMARK"); }

  // The record a run writes before it moves the file.
  FilingRecord Moving() {
    return FilingRecord{FilingRecord::Stage::kMoving, "FOO.TIC", ProofOf(t.host, TicPath()),
                        AreaFile(), FileProof{16, 0}};
  }
  // Writes the journal an earlier run left.
  void Leave(FilingRecord record) {
    FilingJournal earlier(t.host, JournalPath());
    earlier.Load(t.settings.inbound);
    ASSERT_TRUE(earlier.Put(record));
  }
  // One run's processing of the TIC with the journal on disk.
  void Process(TicOrigin origin = TicOrigin::kInbound) {
    FilingJournal journal(t.host, JournalPath());
    journal.Load(t.settings.inbound);
    TicPipeline pipeline(t.host, t.settings, station, t.areas, t.packers, t.lists, t.reporter,
                         nullptr, t.stats, t.temp_names);
    pipeline.ProcessTic(journal, t.settings.inbound, "FOO.TIC", origin);
  }
  const FilingRecord* Recorded() {
    journal_ = std::make_unique<FilingJournal>(t.host, JournalPath());
    journal_->Load(t.settings.inbound);
    return journal_->Find("FOO.TIC");
  }

  TestRun t;
  StationFiles station{t.program_dir, "PELMARK"};
  std::unique_ptr<FilingJournal> journal_;
};

TEST_F(PipelineResumeTest, FilingGoesOnWithTheFileItMoved) {
  t.dir.Write("IN/FOO.TIC", kTic);
  t.dir.Write("FILES/NODES/FOO.ZIP", kFile);
  FilingRecord record = Moving();
  record.file = ProofOf(t.host, AreaFile());
  Leave(record);
  Process();
  EXPECT_FALSE(t.dir.Exists("IN/FOO.TIC"));
  EXPECT_EQ(t.dir.Read("FILES/NODES/FOO.ZIP"), kFile);
  EXPECT_EQ(t.dir.Read("FILES/NODES/FILES.BBS"), "FOO.ZIP      The nodelist\r\n");
  EXPECT_EQ(t.stats.tics_found, 1);
  EXPECT_EQ(t.stats.files_done, 1);
  EXPECT_FALSE(std::filesystem::exists(JournalPath()));
  EXPECT_EQ(t.TakeConsole().find("File not found"), std::string::npos);
}

TEST_F(PipelineResumeTest, AnAreaFileThatChangedSinceIsNotTheMovedOne) {
  t.dir.Write("IN/FOO.TIC", kTic);
  t.dir.Write("FILES/NODES/FOO.ZIP", "another file since");
  FilingRecord record = Moving();
  record.file = FileProof{static_cast<int64_t>(std::string(kFile).size()), 0x12345678u};
  Leave(record);
  Process();
  EXPECT_NE(t.TakeConsole().find("File not found...\n\n"), std::string::npos);
  EXPECT_EQ(t.dir.Read("BAD/FOO.TIC"), kTic);
  EXPECT_EQ(t.dir.Read("FILES/NODES/FOO.ZIP"), "another file since");
  EXPECT_FALSE(t.dir.Exists("FILES/NODES/FILES.BBS"));
  EXPECT_EQ(t.stats.files_done, 0);
  EXPECT_EQ(Recorded(), nullptr);
}

TEST_F(PipelineResumeTest, ARecordOfAnotherTicIsDroppedAndTheTicFiledAnew) {
  t.dir.Write("IN/FOO.TIC", "Area NODES\r\nFile FOO.ZIP\r\n");
  FilingRecord record = Moving();  // of the TIC as it was
  t.dir.Write("FILES/NODES/FOO.ZIP", kFile);
  record.file = ProofOf(t.host, AreaFile());
  Leave(record);
  // A new TIC of the same name, with its file in the inbound.
  t.dir.Write("IN/FOO.TIC", kTic);
  t.dir.Write("IN/FOO.ZIP", "the new file");
  Process();
  EXPECT_EQ(t.dir.Read("FILES/NODES/FOO.ZIP"), "the new file");
  EXPECT_FALSE(t.dir.Exists("IN/FOO.ZIP"));
  EXPECT_FALSE(t.dir.Exists("IN/FOO.TIC"));
  EXPECT_EQ(t.stats.files_done, 1);
  EXPECT_EQ(Recorded(), nullptr);
}

TEST_F(PipelineResumeTest, ATicThatStaysAfterFilingIsRecordedAndNotFiledAgain) {
  t.dir.Write("IN/FOO.TIC", kTic);
  t.dir.Write("IN/FOO.ZIP", kFile);
  // DOS does not delete a read-only file.
  ASSERT_EQ(t.host.SetReadOnly(TicPath(), true), kDosOk);
  Process();
  EXPECT_NE(t.TakeConsole().find("Error deleting TIC...\n\n"), std::string::npos);
  EXPECT_EQ(t.dir.Read("FILES/NODES/FOO.ZIP"), kFile);
  EXPECT_EQ(t.stats.files_done, 1);
  const FilingRecord* left = Recorded();
  ASSERT_NE(left, nullptr);
  EXPECT_EQ(left->stage, FilingRecord::Stage::kTicLeft);
  EXPECT_EQ(left->area_file, AreaFile());
  EXPECT_EQ(left->file, ProofOf(t.host, AreaFile()));
  EXPECT_EQ(t.log.back(), "! Error deleting TIC...");

  // The next run leaves it alone: not counted, not shown, not filed again.
  const std::string list = t.dir.Read("FILES/NODES/FILES.BBS");
  t.stats = RunStats{};
  t.log.clear();
  Process();
  EXPECT_EQ(t.stats.tics_found, 0);
  EXPECT_EQ(t.TakeConsole(), "");
  EXPECT_TRUE(t.log.empty());
  EXPECT_EQ(t.dir.Read("FILES/NODES/FILES.BBS"), list);
  EXPECT_TRUE(t.dir.Exists("IN/FOO.TIC"));
}

TEST_F(PipelineResumeTest, AJournalThatCannotBeWrittenLeavesTheFileInTheInbound) {
  t.dir.Write("IN/FOO.TIC", kTic);
  t.dir.Write("IN/FOO.ZIP", kFile);
  std::filesystem::create_directories(JournalPath());  // no file can be written there
  Process();
  EXPECT_NE(t.TakeConsole().find("Error moving file...\n\n"), std::string::npos);
  EXPECT_EQ(t.dir.Read("IN/FOO.ZIP"), kFile);
  EXPECT_TRUE(t.dir.Exists("IN/FOO.TIC"));
  EXPECT_FALSE(t.dir.Exists("FILES/NODES/FOO.ZIP"));
  EXPECT_EQ(t.stats.files_done, 0);
}

TEST_F(PipelineResumeTest, AFailedMoveTakesItsRecordBack) {
  t.dir.Write("IN/FOO.TIC", kTic);
  t.dir.Write("IN/FOO.ZIP", kFile);
  int renames = t.host.calls(FaultHost::kRename);
  t.host.FailNth(FaultHost::kRename, 1, kDosWriteFault);
  Process();
  EXPECT_EQ(t.host.calls(FaultHost::kRename), renames + 1);
  EXPECT_NE(t.TakeConsole().find("Error moving file...\n\n"), std::string::npos);
  EXPECT_EQ(t.dir.Read("IN/FOO.ZIP"), kFile);
  EXPECT_TRUE(t.dir.Exists("IN/FOO.TIC"));
  EXPECT_FALSE(t.dir.Exists("FILES/NODES/FOO.ZIP"));
  EXPECT_EQ(Recorded(), nullptr);
}

// A read-only file of the same name in the area is not replaced, as DOS
// would not delete it: the new file and its TIC stay in the inbound, and no
// filing is left recorded.
TEST_F(PipelineResumeTest, AReadOnlyAreaFileOfTheSameNameIsNotReplaced) {
  t.dir.Write("IN/FOO.TIC", kTic);
  t.dir.Write("IN/FOO.ZIP", kFile);
  t.dir.Write("FILES/NODES/FOO.ZIP", "the old file");
  ASSERT_EQ(t.host.SetReadOnly(AreaFile(), true), kDosOk);
  Process();
  EXPECT_NE(t.TakeConsole().find("Error moving file...\n\n"), std::string::npos);
  EXPECT_EQ(t.dir.Read("FILES/NODES/FOO.ZIP"), "the old file");
  EXPECT_EQ(t.dir.Read("IN/FOO.ZIP"), kFile);
  EXPECT_TRUE(t.dir.Exists("IN/FOO.TIC"));
  EXPECT_EQ(t.stats.files_done, 0);
  EXPECT_EQ(Recorded(), nullptr);
}

// A TIC that cannot be filed goes to badfiles with its file when it came
// from a sender; the sysop's hatched TIC goes alone, and the file stays.
TEST_F(PipelineResumeTest, ARejectedTicTakesItsFileAlongUnlessHatched) {
  std::string too_large = kTic;
  while (too_large.size() <= kMaxTicSize) too_large += "Path 2:5020/1 1 filler\r\n";
  struct Row {
    const char* what;
    std::string tic;
    const char* error;
  } rows[] = {
      {"too large", too_large, "TIC too large...\n\n"},
      {"bad area tag", "Area ../..\r\nFile FOO.ZIP\r\n", "Bad area tag (../..)...\n\n"},
  };
  for (TicOrigin origin : {TicOrigin::kInbound, TicOrigin::kHatch}) {
    for (const Row& row : rows) {
      const bool hatched = origin == TicOrigin::kHatch;
      SCOPED_TRACE(std::string(row.what) + (hatched ? ", hatched" : ", received"));
      t.dir.Write("IN/FOO.TIC", row.tic);
      t.dir.Write("IN/FOO.ZIP", kFile);
      Process(origin);
      EXPECT_NE(t.TakeConsole().find(row.error), std::string::npos);
      EXPECT_EQ(t.dir.Read("BAD/FOO.TIC"), row.tic);
      EXPECT_FALSE(t.dir.Exists("IN/FOO.TIC"));
      EXPECT_EQ(t.dir.Exists("IN/FOO.ZIP"), hatched);
      EXPECT_EQ(t.dir.Exists("BAD/FOO.ZIP"), !hatched);
      EXPECT_FALSE(t.dir.Exists("FILES/NODES/FOO.ZIP"));
      std::filesystem::remove(t.dir.path() / "BAD" / "FOO.TIC");
      std::filesystem::remove(t.dir.path() / "BAD" / "FOO.ZIP");
      std::filesystem::remove(t.dir.path() / "IN" / "FOO.ZIP");
    }
  }
}

// An archiver may change anything, the area directories too: after one ran,
// the directory of the next TIC's area is looked at again and made anew
// when it went, instead of being taken as seen.
TEST_F(PipelineResumeTest, AnAreaDirectoryAnArchiverRemovedIsMadeAgain) {
  t.settings.extractdiz = true;
  t.packers.Add(testing::TestZipPacker("rm -rf '" + t.Path("FILES/NODES") +
                                       "' && printf 'From the archive\\n' > %pfile_id.diz"));
  FilingJournal journal(t.host, JournalPath());
  journal.Load(t.settings.inbound);
  TicPipeline pipeline(t.host, t.settings, station, t.areas, t.packers, t.lists, t.reporter,
                       nullptr, t.stats, t.temp_names);
  t.dir.Write("IN/FIRST.TIC", "Area NODES\r\nFile FIRST.TXT\r\nDesc Plain text\r\n");
  t.dir.Write("IN/FIRST.TXT", kFile);
  pipeline.ProcessTic(journal, t.settings.inbound, "FIRST.TIC");
  ASSERT_TRUE(t.dir.Exists("FILES/NODES/FIRST.TXT"));
  t.dir.Write("IN/FOO.TIC", kTic);
  t.dir.Write("IN/FOO.ZIP", "PK\x03\x04 an archive");
  pipeline.ProcessTic(journal, t.settings.inbound, "FOO.TIC");
  EXPECT_EQ(t.TakeConsole().find("Error moving file"), std::string::npos);
  EXPECT_FALSE(t.dir.Exists("IN/FOO.ZIP"));
  EXPECT_TRUE(t.dir.Exists("FILES/NODES/FOO.ZIP"));
  EXPECT_EQ(t.dir.Read("FILES/NODES/FILES.BBS"), "FOO.ZIP      From the archive\r\n");
}

}  // namespace
}  // namespace orvane
