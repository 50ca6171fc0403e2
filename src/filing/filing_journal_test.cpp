#include "filing/filing_journal.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "platform/posix_host.h"
#include "support/fault_host.h"
#include "support/scratch_dir.h"

namespace orvane {
namespace {

using namespace std::string_literals;
using testing::ScratchDir;

struct JournalTest : ::testing::Test {
  JournalTest() {
    inbound = dir.Sub("in") + "/";
    path = dir.Sub("PELMARK.JNL");
  }
  FilingRecord Record(const std::string& tic_name, FilingRecord::Stage stage) {
    FilingRecord r;
    r.stage = stage;
    r.tic_name = tic_name;
    r.tic = FileProof{123, 0x89ABCDEFu};
    r.area_file = dir.Sub("files/a b%c/") + tic_name + ".ZIP";
    r.file = FileProof{4567890123, 0x00000001u};
    return r;
  }
  ScratchDir dir;
  std::unique_ptr<Host> host = MakePosixHost();
  std::string inbound;
  std::string path;
};

void ExpectSame(const FilingRecord* got, const FilingRecord& wanted) {
  ASSERT_NE(got, nullptr);
  EXPECT_EQ(got->stage, wanted.stage);
  EXPECT_EQ(got->tic_name, wanted.tic_name);
  EXPECT_EQ(got->tic, wanted.tic);
  EXPECT_EQ(got->area_file, wanted.area_file);
  EXPECT_EQ(got->file, wanted.file);
}

// Names with blanks, line ends, '%', high bytes and a Ctrl-Z come back as
// they went, from a journal that a later run reads.
TEST_F(JournalTest, RecordsComeBackWholeInTheNextRun) {
  const std::string names[] = {"A.TIC",        "x y'z.tic", "100%.tic", "\xe9\xff.tic",
                               "cr\rlf\n.tic", "z\x1a.tic", "tab\t.tic"};
  {
    FilingJournal journal(*host, path);
    journal.Load(inbound);
    for (const std::string& name : names) {
      dir.Write("in/" + name, "tic");
      ASSERT_TRUE(journal.Put(Record(name, FilingRecord::Stage::kMoving)));
    }
    ASSERT_TRUE(journal.Put(Record("A.TIC", FilingRecord::Stage::kTicLeft)));
  }
  FilingJournal next(*host, path);
  next.Load(inbound);
  ExpectSame(next.Find("A.TIC"), Record("A.TIC", FilingRecord::Stage::kTicLeft));
  for (const std::string& name : names) {
    SCOPED_TRACE(name);
    if (name != "A.TIC") ExpectSame(next.Find(name), Record(name, FilingRecord::Stage::kMoving));
  }
  EXPECT_EQ(next.Find("a.tic"), nullptr);  // names are kept as the search gave them
}

// Records of TICs that are gone and damaged lines are dropped when the
// journal is read; a rewrite that a run left is deleted; a journal without
// records is deleted.
TEST_F(JournalTest, LoadKeepsOnlyRecordsOfTicsStillThere) {
  dir.Write("in/KEPT.TIC", "tic");
  {
    FilingJournal journal(*host, path);
    journal.Load(inbound);
    ASSERT_TRUE(journal.Put(Record("KEPT.TIC", FilingRecord::Stage::kMoving)));
    ASSERT_TRUE(journal.Put(Record("GONE.TIC", FilingRecord::Stage::kMoving)));
  }
  std::string text = dir.Read("PELMARK.JNL");
  text += "MOVING 1 2 3 4 DAMAGED.TIC /x\r\n";               // CRCs of too few digits
  text += "FINISHED 1 00000002 3 00000004 KEPT.TIC /x\r\n";  // no such stage
  text += "MOVING 1 00000002 3 00000004 KEPT.TIC\r\n";       // a word missing
  dir.Write("PELMARK.JNL", text);
  dir.Write("in/DAMAGED.TIC", "tic");
  dir.Write("PELMARK.JN$", "a rewrite a run left");

  FilingJournal journal(*host, path);
  journal.Load(inbound);
  EXPECT_FALSE(dir.Exists("PELMARK.JN$"));
  ExpectSame(journal.Find("KEPT.TIC"), Record("KEPT.TIC", FilingRecord::Stage::kMoving));
  EXPECT_EQ(journal.Find("GONE.TIC"), nullptr);
  EXPECT_EQ(journal.Find("DAMAGED.TIC"), nullptr);
  // What was dropped is gone from the file too.
  FilingJournal again(*host, path);
  again.Load(inbound);
  EXPECT_EQ(dir.Read("PELMARK.JNL").find("GONE"), std::string::npos);
  EXPECT_EQ(dir.Read("PELMARK.JNL").find("DAMAGED"), std::string::npos);

  journal.Remove("KEPT.TIC");
  EXPECT_FALSE(dir.Exists("PELMARK.JNL"));
  EXPECT_FALSE(dir.Exists("PELMARK.JN$"));
}

// A run writes its records over the journal it holds open: one file for
// all of them, no rename. Whatever moment the run ends at, the next run
// finds exactly the record then live, never the tail of a longer one, and
// a blanked record is none.
TEST_F(JournalTest, ARunRewritesItsOneRecordInPlace) {
  FaultHost counted(*host);
  FilingJournal journal(counted, path);
  journal.Load(inbound);
  FilingRecord long_one = Record("LONG-NAME-OF-A-TIC.TIC", FilingRecord::Stage::kMoving);
  long_one.area_file += std::string(300, 'x');
  const FilingRecord short_one = Record("S.TIC", FilingRecord::Stage::kMoving);
  dir.Write("in/" + long_one.tic_name, "tic");
  dir.Write("in/S.TIC", "tic");
  auto next_run_finds = [&](const FilingRecord* wanted) {
    std::unique_ptr<Host> other = MakePosixHost();
    // The next run reads a copy, so that what it deletes is its own.
    const std::string copy = dir.Sub("COPY.JNL");
    dir.Write("COPY.JNL", dir.Read("PELMARK.JNL"));
    FilingJournal copied(*other, copy);
    copied.Load(inbound);
    if (wanted == nullptr) {
      EXPECT_EQ(copied.Find(long_one.tic_name), nullptr);
      EXPECT_EQ(copied.Find("S.TIC"), nullptr);
      EXPECT_FALSE(dir.Exists("COPY.JNL"));  // a journal without records goes
    } else {
      ExpectSame(copied.Find(wanted->tic_name), *wanted);
      EXPECT_EQ(copied.Find(wanted == &short_one ? long_one.tic_name : "S.TIC"), nullptr);
    }
  };
  const int opens_at_load = counted.calls(FaultHost::kOpen);
  for (int round = 0; round < 3; ++round) {
    ASSERT_TRUE(journal.Put(long_one));
    next_run_finds(&long_one);
    journal.Remove(long_one.tic_name);
    next_run_finds(nullptr);
    ASSERT_TRUE(journal.Put(short_one));
    next_run_finds(&short_one);
    journal.Remove("S.TIC");
    next_run_finds(nullptr);
  }
  EXPECT_EQ(counted.calls(FaultHost::kOpen), opens_at_load + 1);
  EXPECT_EQ(counted.calls(FaultHost::kRenameReplacing), 0);
  EXPECT_TRUE(dir.Exists("PELMARK.JNL"));
  journal.Finish();
  EXPECT_FALSE(dir.Exists("PELMARK.JNL"));
  // The next record opens it again.
  ASSERT_TRUE(journal.Put(short_one));
  next_run_finds(&short_one);
}

// A filing done with its TIC deleted costs no write: its record stays until
// the next one is written over it, and a run that ends before that leaves a
// record the next run drops, since its TIC is gone. The journal goes at the
// end of the run as before.
TEST_F(JournalTest, AFilingDoneWaitsForTheNextRecordToBeWrittenOver) {
  FaultHost counted(*host);
  FilingJournal journal(counted, path);
  journal.Load(inbound);
  dir.Write("in/ONE.TIC", "tic");
  dir.Write("in/TWO.TIC", "tic");
  const FilingRecord one = Record("ONE.TIC", FilingRecord::Stage::kMoving);
  FilingRecord two = Record("TWO.TIC", FilingRecord::Stage::kMoving);
  two.area_file = dir.Sub("t/") + "TWO.ZIP";  // shorter than the record before
  ASSERT_TRUE(journal.Put(one));
  const std::string one_on_disk = dir.Read("PELMARK.JNL");
  const int writes = counted.calls(FaultHost::kWrite);
  std::filesystem::remove(dir.path() / "in" / "ONE.TIC");
  journal.Done("ONE.TIC");
  EXPECT_EQ(counted.calls(FaultHost::kWrite), writes);
  EXPECT_EQ(dir.Read("PELMARK.JNL"), one_on_disk);
  EXPECT_EQ(journal.Find("ONE.TIC"), nullptr);
  {
    // A run that ended here: the next one finds nothing to finish.
    dir.Write("COPY.JNL", dir.Read("PELMARK.JNL"));
    std::unique_ptr<Host> other = MakePosixHost();
    FilingJournal next(*other, dir.Sub("COPY.JNL"));
    next.Load(inbound);
    EXPECT_EQ(next.Find("ONE.TIC"), nullptr);
    EXPECT_FALSE(dir.Exists("COPY.JNL"));
  }
  // The next record takes the place whole, the rest of the old one blank.
  ASSERT_TRUE(journal.Put(two));
  EXPECT_EQ(counted.calls(FaultHost::kWrite), writes + 1);
  EXPECT_EQ(dir.Read("PELMARK.JNL").size(), one_on_disk.size());
  {
    dir.Write("COPY.JNL", dir.Read("PELMARK.JNL"));
    std::unique_ptr<Host> other = MakePosixHost();
    FilingJournal next(*other, dir.Sub("COPY.JNL"));
    next.Load(inbound);
    ExpectSame(next.Find("TWO.TIC"), two);
  }
  // With another record live, a done one is written out at once.
  ASSERT_TRUE(journal.Put(Record("ONE.TIC", FilingRecord::Stage::kTicLeft)));
  journal.Done("TWO.TIC");
  {
    FilingJournal next(*host, path);
    dir.Write("in/ONE.TIC", "tic");
    next.Load(inbound);
    EXPECT_EQ(next.Find("TWO.TIC"), nullptr);
    EXPECT_NE(next.Find("ONE.TIC"), nullptr);
  }
  journal.Remove("ONE.TIC");
  journal.Finish();
  EXPECT_FALSE(dir.Exists("PELMARK.JNL"));
}

// A second live record (a TIC left after its filing) takes the journal
// back to whole rewrites; both records survive, and so does the one left
// when the other goes.
TEST_F(JournalTest, TwoLiveRecordsAreRewrittenWhole) {
  dir.Write("in/LEFT.TIC", "tic");
  dir.Write("in/NOW.TIC", "tic");
  const FilingRecord left = Record("LEFT.TIC", FilingRecord::Stage::kTicLeft);
  const FilingRecord now = Record("NOW.TIC", FilingRecord::Stage::kMoving);
  {
    FilingJournal journal(*host, path);
    journal.Load(inbound);
    ASSERT_TRUE(journal.Put(left));
    ASSERT_TRUE(journal.Put(now));
    journal.Remove("NOW.TIC");
    ASSERT_TRUE(journal.Put(now));
  }
  {
    FilingJournal next(*host, path);
    next.Load(inbound);
    ExpectSame(next.Find("LEFT.TIC"), left);
    ExpectSame(next.Find("NOW.TIC"), now);
    next.Remove("NOW.TIC");
  }
  FilingJournal last(*host, path);
  last.Load(inbound);
  ExpectSame(last.Find("LEFT.TIC"), left);
  EXPECT_EQ(last.Find("NOW.TIC"), nullptr);
}

TEST_F(JournalTest, ProofIsSizeAndCrcOfTheBytes) {
  std::string file = dir.Write("F.BIN", "123456789");
  EXPECT_EQ(ProofOf(*host, file), (FileProof{9, 0xCBF43926u}));
  EXPECT_FALSE(ProofOf(*host, dir.Sub("MISSING.BIN")).readable());
  dir.Write("EMPTY.BIN", "");
  EXPECT_EQ(ProofOf(*host, dir.Sub("EMPTY.BIN")), (FileProof{0, 0}));
}

}  // namespace
}  // namespace orvane
