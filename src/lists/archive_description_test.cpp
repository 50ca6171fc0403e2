// An archive's description taken through a directory of its own: what one
// archive holds describes its own file only, and no archive writes or hands
// on more than the limits.
#include "lists/archive_description.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "packers/extract_diz.h"
#include "support/test_run.h"

namespace orvane::testing {
namespace {

// Every archive is a "PK" file; the template plays the archiver.
void AddArchiver(TestRun& t, const std::string& extract_command) {
  t.packers.Add(TestZipPacker(extract_command));
}

TEST(ArchiveDescriptionTest, OtherSpellingsDoNotOutliveTheirArchive) {
  TestRun t;
  // The archiver extracts "FOO.ZIP"'s three spellings; "BAR.ZIP" holds none.
  AddArchiver(t,
              "case %a in *FOO*) for n in FILE_ID.DIZ File_Id.Diz file_id.DIZ; do "
              "echo planted > %p$n; done;; esac");
  const std::string foo = t.dir.Write("IN/FOO.ZIP", "PK\x03\x04 archive foo");
  const std::string bar = t.dir.Write("IN/BAR.ZIP", "PK\x03\x04 archive bar");
  const std::string desc = t.Path("TEMP/FILE_ID.DIZ");
  ASSERT_TRUE(TakeArchiveDescription(t.host, t.reporter, t.temp_names, t.packers,
                                     t.settings.tempdir, foo, desc));
  EXPECT_EQ(t.dir.Read("TEMP/FILE_ID.DIZ"), "planted\n");
  EXPECT_EQ(t.Names("TEMP"), std::vector<std::string>{"FILE_ID.DIZ"});
  std::filesystem::remove(desc);
  EXPECT_FALSE(TakeArchiveDescription(t.host, t.reporter, t.temp_names, t.packers,
                                      t.settings.tempdir, bar, desc));
  EXPECT_EQ(t.host.program_calls().size(), 2u);
  EXPECT_TRUE(t.Names("TEMP").empty());
}

TEST(ArchiveDescriptionTest, ABombIsCutAtTheArchiverAndAtTheReader) {
  TestRun t;
  // 3 MB of text lines; the archiver is stopped at 1 MiB, 64 KiB are taken.
  AddArchiver(t,
              "yes 'a line of the bomb' | head -c 3000000 > %pfile_id.diz; "
              "wc -c < %pfile_id.diz > " +
                  t.Path("written"));
  const std::string bomb = t.dir.Write("IN/BOMB.ZIP", "PK\x03\x04 archive bomb");
  ASSERT_TRUE(TakeArchiveDescription(t.host, t.reporter, t.temp_names, t.packers,
                                     t.settings.tempdir, bomb, t.Path("TEMP/FILE_ID.DIZ")));
  EXPECT_EQ(t.dir.Read("written"), std::to_string(kMaxArchiverFileSize) + "\n");
  const std::string taken = t.dir.Read("TEMP/FILE_ID.DIZ");
  EXPECT_EQ(taken.size(), kMaxDescFileBytes);
  EXPECT_EQ(taken.substr(0, 17), "a line of the bom");
  EXPECT_EQ(t.Names("TEMP"), std::vector<std::string>{"FILE_ID.DIZ"});
}

TEST(ArchiveDescriptionTest, ALinkOrAPipeIsNoDescription) {
  TestRun t;
  const std::string secret = t.dir.Write("secret.txt", "the sysop's secret");
  AddArchiver(t, "case %a in *LINK*) ln -s " + secret +
                     " %pfile_id.diz;; "
                     "*) mkfifo %pfile_id.diz;; esac");
  const std::string link = t.dir.Write("IN/LINK.ZIP", "PK\x03\x04 archive link");
  const std::string fifo = t.dir.Write("IN/FIFO.ZIP", "PK\x03\x04 archive fifo");
  EXPECT_FALSE(TakeArchiveDescription(t.host, t.reporter, t.temp_names, t.packers,
                                      t.settings.tempdir, link, t.Path("TEMP/FILE_ID.DIZ")));
  EXPECT_FALSE(TakeArchiveDescription(t.host, t.reporter, t.temp_names, t.packers,
                                      t.settings.tempdir, fifo, t.Path("TEMP/FILE_ID.DIZ")));
  EXPECT_EQ(t.host.program_calls().size(), 2u);
  EXPECT_TRUE(t.Names("TEMP").empty());
  EXPECT_EQ(t.dir.Read("secret.txt"), "the sysop's secret");
}

TEST(ArchiveDescriptionTest, NoDirectoryMeansNoArchiverRun) {
  TestRun t;
  AddArchiver(t, "echo text > %pfile_id.diz");
  t.settings.tempdir = t.Path("MISSING") + "/";
  const std::string archive = t.dir.Write("IN/FOO.ZIP", "PK\x03\x04 archive foo");
  EXPECT_FALSE(TakeArchiveDescription(t.host, t.reporter, t.temp_names, t.packers,
                                      t.settings.tempdir, archive, t.Path("MISSING/FILE_ID.DIZ")));
  EXPECT_TRUE(t.host.program_calls().empty());
}

}  // namespace
}  // namespace orvane::testing
