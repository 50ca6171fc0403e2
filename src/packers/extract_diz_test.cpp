/*
 * Tests how an archive's packer is found, how its extract template is filled, and what a whole
 * ExtractDiz run leaves behind. The first tests call one function over a list of cases. The
 * ExtractDizTest cases share a fixture with one archive, one target directory and one packer
 * record, and each test gives that record its own template. The "archivers" are plain shell
 * commands run by a real /bin/sh, so results are read back from the target directory, the captured
 * console and log, and the program calls the host recorded. The last test also looks into /proc.
 */
#include "packers/extract_diz.h"

#include <chrono>
#include <filesystem>
#include <thread>

#include <gtest/gtest.h>

#include "packers/packer_loader.h"
#include "support/station.h"
#include "support/test_run.h"
#include "support/tool_check.h"
#include "util/files.h"

namespace orvane {
namespace {

using testing::TestRun;

// Builds a record directly, without the PACKERS.CFG parser. The signature must fit into the nine
// bytes of ident_bytes, as the loop copies all of it; the casts keep a byte such as 0xEA from
// passing through as a negative char.
PackerRecord Record(std::string name, std::string extension, int32_t offset,
                    std::string_view signature, std::string extract = "") {
  PackerRecord record;
  record.name = std::move(name);
  record.extension = std::move(extension);
  record.ident_offset = offset;
  record.ident_length = static_cast<uint8_t>(signature.size());
  for (std::size_t i = 0; i < signature.size(); ++i) {
    record.ident_bytes[i] = static_cast<uint8_t>(signature[i]);
  }
  record.extract_command = std::move(extract);
  return record;
}

// ---- identification -------------------------------------------------------

TEST(IdentifyArchive, TriesTheRecordsOfTheExtensionFirstThenAll) {
  TestRun world;
  PackerTable table;
  // AAA.DOS and AAB.DOS share one signature, so only the archive's extension or the table order
  // can decide between them.
  table.Add(Record("AAA.DOS", "AAA", 0, "PK"));
  table.Add(Record("AAB.DOS", "AAB", 0, "PK"));
  table.Add(Record("ARJ.DOS", "ARJ", 0, "\x60\xEA"));
  table.Add(Record("LHA.DOS", "XXX", 2, "-lh"));
  table.Add(Record("LHB.DOS", "lzh", 2, "-lh"));  // written in lower case
  // A negative offset counts from the end of the file: with -22, a file of 40 bytes is compared at
  // byte 18.
  table.Add(Record("TAIL.DOS", "TAI", -22, "END"));
  table.Add(Record("ZERO.DOS", "ZER", 0, ""));  // no signature bytes
  // The padding keeps at least nine bytes at the compared place, so these contents are never
  // turned down for being too short.
  const std::string pk = "PK" + std::string(20, 'x');
  const std::string arj = "\x60\xEA" + std::string(20, 'x');
  const std::string lha = "xx-lh5-" + std::string(20, 'x');
  struct Case {
    const char* file;
    std::string content;
    const char* expected;  // null for none
  } cases[] = {
      {"A.AAA", pk, "AAA.DOS"},
      {"A.AAB", pk, "AAB.DOS"},  // its extension beats table order
      {"A.ZIP", pk, "AAA.DOS"},  // second pass: the first in table order
      {"A.ARJ", arj, "ARJ.DOS"},
      {"A.AAA", arj, "ARJ.DOS"},  // a misleading extension
      {"NOEXT", arj, "ARJ.DOS"},
      {"A.LZH", lha, "LHA.DOS"},                          // "lzh" never matches an upper-case name
      {"A.lzh", lha, "LHB.DOS"},                          // exact case does
      {"A.ARJ", "\x60\xEA", nullptr},                     // fewer than 9 bytes at the place
      {"A.AAA", "PK" + std::string(7, 'x'), "AAA.DOS"},   // exactly 9
      {"A.LZH", "xx-lh" + std::string(5, 'x'), nullptr},  // 8 bytes behind offset 2
      {"A.TAI", std::string(18, 'x') + "END" + std::string(19, 'y'), "TAIL.DOS"},
      {"A.TAI", std::string(8, 'x') + "END" + std::string(19, 'y'), "TAIL.DOS"},
      {"A.TAI", std::string(7, 'x') + "END" + std::string(20, 'y'), nullptr},
      {"A.TAI", "END" + std::string(18, 'y'), nullptr},  // would start before the file
      {"A.ZER", pk, "AAA.DOS"},                          // the empty signature never passes
      {"A.ZER", "ZERO" + std::string(20, 'z'), nullptr},
      {"A.BIN", std::string(30, '\0'), nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.file) + " " + std::to_string(c.content.size()));
    std::string path = world.dir.Write(c.file, c.content);
    const PackerRecord* found = IdentifyArchive(world.host, table, path);
    if (c.expected == nullptr) {
      // The name is streamed only when the check fails, so `found` is not dereferenced while it is
      // null.
      EXPECT_EQ(found, nullptr) << found->name;
    } else {
      ASSERT_NE(found, nullptr);
      EXPECT_EQ(found->name, c.expected);
    }
    // Several cases reuse a name, and A.LZH and A.lzh would be one file where the file system
    // ignores case, so each case removes its own.
    std::filesystem::remove(path);
  }
  // An archive that cannot be opened counts as unidentified, the same answer as for an unknown
  // signature.
  EXPECT_EQ(IdentifyArchive(world.host, table, world.dir.Sub("MISSING.ZIP")), nullptr);
  // Every archive opened was closed again (the missing one never opened).
  EXPECT_EQ(world.host.calls(FaultHost::kOpen), world.host.calls(FaultHost::kClose) + 1);
}

// ---- the command ----------------------------------------------------------

TEST(ExtractCommand, FillsThePlaceholdersInExactCase) {
  // The values go in as given; quoting them is the caller's work, which is why the 7zz case passes
  // a target that already has its quotes. For the last template, "%%f %" first becomes
  // "%file_id.diz %". The "%f" now at its start is replaced in turn, giving "file_id.dizile_id.diz
  // %", and the lone "%" at the end stays.
  struct Case {
    const char* tmpl;
    const char* archive;
    const char* target;
    const char* expected;
  } cases[] = {
      {"xyz e %a %p %f", "A", "P", "xyz e A P file_id.diz"},
      {"xyz e %A %F %P %a%a", "A", "P", "xyz e %A %F %P AA"},
      {"7zz e -o%p %a %f", "A", "'/t/'", "7zz e -o'/t/' A file_id.diz"},
      // A value is put in once and never searched again.
      {"x %a %p", "in%p%a%f", "T", "x in%p%a%f T"},
      {"x %p %a", "A", "%a", "x %a A"},
      // "%f" is replaced again and again from the start: "%%f" makes a new
      // "%f" in front of the first file name.
      {"%%f %", "A", "P", "file_id.dizile_id.diz %"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tmpl);
    EXPECT_EQ(BuildExtractCommand(c.tmpl, c.archive, c.target), c.expected);
  }
}

// Nothing can be escaped inside single quotes, so a quote in the text closes the word, adds \' and
// opens it again: it's becomes 'it'\''s'. An empty text still yields a pair of quotes, or the
// argument would vanish from the command.
TEST(ExtractCommand, QuotesAPathAsOneShellWord) {
  EXPECT_EQ(ShellQuote("/in/A.ZIP"), "'/in/A.ZIP'");
  EXPECT_EQ(ShellQuote("it's"), "'it'\\''s'");
  EXPECT_EQ(ShellQuote(""), "''");
  // Command substitution, pipes and semicolons are plain characters between single quotes, so the
  // shell runs none of them.
  EXPECT_EQ(ShellQuote("A$(touch X)`id`|B;C"), "'A$(touch X)`id`|B;C'");
}

// ---- the archiver call ----------------------------------------------------

class ExtractDizTest : public ::testing::Test {
 protected:
  // `temp` ends in a slash because templates write %p%f with nothing between the two. The archive
  // is 22 bytes long, enough for the nine that identification wants at the signature's place.
  ExtractDizTest() {
    std::filesystem::create_directory(world.dir.path() / "TEMP");
    std::filesystem::create_directory(world.dir.path() / "IN");
    temp = world.dir.Sub("TEMP/");
    archive = world.dir.Write("IN/FILES.XYZ", "XY" + std::string(20, '-'));
  }
  // Clearing first lets a test call this again with another template and still have a single
  // record. The record fits the fixture's archive by extension and by signature.
  void Use(std::string extract) {
    world.packers.Clear();
    world.packers.Add(Record("XYZ.DOS", "XYZ", 0, "XY", std::move(extract)));
  }
  std::string Console() { return world.ConsoleText(); }

  TestRun world;
  std::string temp;
  std::string archive;
};

TEST_F(ExtractDizTest, RunsTheTemplateThroughTheShellAndShowsTheArchiver) {
  // Copying the archive itself to the description makes the check simple: equal contents show that
  // %a, %p and %f all reached the right paths and that the stale text is gone.
  Use("cp %a %p%f");
  world.dir.Write("TEMP/file_id.diz", "stale");
  ASSERT_TRUE(ExtractDiz(world.host, world.reporter, world.packers, archive, temp));
  EXPECT_EQ(world.dir.Read("TEMP/file_id.diz"), world.dir.Read("IN/FILES.XYZ"));
  EXPECT_EQ(Console(), "Arch ..... XYZ.DOS\n");
  ASSERT_EQ(world.log.size(), 1u);
  EXPECT_EQ(world.log[0], "= Arch: XYZ.DOS");
  // What the interpreter was given.
  ASSERT_EQ(world.host.program_calls().size(), 1u);
  const ProgramCall& call = world.host.program_calls()[0];
  EXPECT_EQ(call.program, "/bin/sh");
  // The quoted directory and file_id.diz touch, so the shell joins them into one word and the copy
  // lands in the target directory.
  EXPECT_EQ(call.arguments,
            (std::vector<std::string>{"-c", "cp '" + archive + "' '" + temp + "'file_id.diz"}));
  // A template with %p names its target itself, so no working directory is passed on.
  EXPECT_EQ(call.working_dir, "");
  EXPECT_EQ(call.timeout_seconds, kArchiverTimeoutSeconds);
}

TEST_F(ExtractDizTest, AnUnknownArchiveDeletesTheOldDescriptionSilently) {
  Use("cp %a %p%f");
  world.dir.Write("TEMP/FILE_ID.DIZ", "stale");
  // The extension fits the record but the content does not, so identification fails on the
  // signature.
  std::string other = world.dir.Write("IN/OTHER.XYZ", std::string(20, 'z'));
  EXPECT_FALSE(ExtractDiz(world.host, world.reporter, world.packers, other, temp));
  // The old description goes before the archive is identified; otherwise a caller could take a
  // stale one for this archive's.
  EXPECT_FALSE(world.dir.Exists("TEMP/FILE_ID.DIZ"));
  EXPECT_EQ(Console(), "");
  EXPECT_TRUE(world.log.empty());
  EXPECT_TRUE(world.host.program_calls().empty());
}

TEST_F(ExtractDizTest, TheAnswerIsTheDescriptionInAnyCase) {
  Use("echo made > %pFILE_ID.DIZ");
  EXPECT_TRUE(ExtractDiz(world.host, world.reporter, world.packers, archive, temp));
  // The archiver succeeds here, yet the answer is false: it rests on the file being there, not on
  // the exit code. The description of the run before must not count either.
  Use("echo made > %pOTHER.TXT");
  EXPECT_FALSE(ExtractDiz(world.host, world.reporter, world.packers, archive, temp));
  EXPECT_FALSE(world.dir.Exists("TEMP/FILE_ID.DIZ"));
}

TEST_F(ExtractDizTest, WithoutPTheTemplateRunsInTheTargetDirectory) {
  const std::string before = world.host.CurrentDir();
  const auto process_before = std::filesystem::current_path();
  // The output has a relative name, so it reaches the target only if the shell was started there.
  Use("pwd > %f");
  ASSERT_TRUE(ExtractDiz(world.host, world.reporter, world.packers, archive, temp));
  std::string where = world.dir.Read("TEMP/file_id.diz");
  // The shell prints the directory with symbolic links resolved, so the expected path is resolved
  // as well.
  EXPECT_EQ(std::filesystem::path(where.substr(0, where.find('\n'))),
            std::filesystem::canonical(world.dir.path() / "TEMP"));
  // Only the child gets the other directory; neither the host's current directory nor that of the
  // test process may move.
  EXPECT_EQ(world.host.CurrentDir(), before);
  EXPECT_EQ(std::filesystem::current_path(), process_before);
  EXPECT_EQ(world.host.program_calls().back().working_dir, temp);
}

TEST_F(ExtractDizTest, CapitalPlaceholdersStayAsTheyAre) {
  Use("echo %A%F%P > %p%f");
  ASSERT_TRUE(ExtractDiz(world.host, world.reporter, world.packers, archive, temp));
  EXPECT_EQ(world.dir.Read("TEMP/file_id.diz"), "%A%F%P\n");
}

TEST_F(ExtractDizTest, ComspecNamesTheInterpreter) {
  // Under -c with no further arguments, $0 is the name the shell was started by, so the
  // description tells which interpreter ran.
  Use("echo $0 > %p%f");
  world.host.comspec = "/bin/bash";
  ASSERT_TRUE(ExtractDiz(world.host, world.reporter, world.packers, archive, temp));
  EXPECT_EQ(world.host.program_calls().back().program, "/bin/bash");
  EXPECT_EQ(world.dir.Read("TEMP/file_id.diz"), "/bin/bash\n");
  // An empty COMSPEC counts as none.
  world.host.comspec = "";
  ASSERT_TRUE(ExtractDiz(world.host, world.reporter, world.packers, archive, temp));
  EXPECT_EQ(world.host.program_calls().back().program, "/bin/sh");
}

TEST_F(ExtractDizTest, AnInterpreterThatCannotStartIsAnExecError) {
  Use("echo x > %p%f");
  world.host.comspec = world.dir.Sub("NO-SUCH-SHELL");
  EXPECT_FALSE(ExtractDiz(world.host, world.reporter, world.packers, archive, temp));
  // The archiver's name is shown before the start is tried, so it precedes the error. The code is
  // the DOS error number, 2 for a file not found.
  EXPECT_EQ(Console(), "Arch ..... XYZ.DOS\nExec error! Code: 2\n");
  world.host.console().clear();
  // With COMSPEC unset the default shell could start, so the second failure comes from the
  // injected fault alone.
  world.host.comspec.reset();
  world.host.FailNth(FaultHost::kRunProgram, 1, kDosNotEnoughMemory);
  EXPECT_FALSE(ExtractDiz(world.host, world.reporter, world.packers, archive, temp));
  EXPECT_EQ(Console(), "Arch ..... XYZ.DOS\nExec error! Code: 8\n");
}

TEST_F(ExtractDizTest, AFailingArchiverIsNoDescriptionWithoutAMessage) {
  // The shell itself starts, so a bad exit code is no Exec error; only the missing description
  // makes the answer false.
  Use("exit 3");
  EXPECT_FALSE(ExtractDiz(world.host, world.reporter, world.packers, archive, temp));
  EXPECT_EQ(Console(), "Arch ..... XYZ.DOS\n");
}

// In the template, exec lets sleep take over the subshell's process, so the $! saved in `sleeper`
// is the id of sleep itself. The wait keeps the outer shell alive until the timeout strikes.
TEST_F(ExtractDizTest, AnArchiverThatHangsIsStoppedAndLeavesNoDescription) {
  // Loaded the way a sysop writes it, through PACKERS.CFG.
  world.dir.Write("PACKERS.CFG", testing::Dos("name HANG.DOS\nident 0,5859\nextension XYZ\nadd\n"
                                              "extract (echo partial > %p%f && exec sleep 600) & "
                                              "echo $! > %psleeper && wait\nview\nexport HANG\n"));
  // The signature 5859 is "XY" in hexadecimal, so the loaded record identifies the fixture's
  // archive.
  world.packers = LoadPackers(world.host, world.console, world.program_dir, world.os, world.stored,
                              &world.warned);
  ASSERT_EQ(world.packers.records().size(), 1u);
  EXPECT_FALSE(ExtractDiz(world.host, world.reporter, world.packers, archive, temp, 1));
  // The partial description was written before the kill and must not pass for a finished one.
  EXPECT_FALSE(world.dir.Exists("TEMP/file_id.diz"));
  std::string pid = world.dir.Read("TEMP/sleeper");
  pid = pid.substr(0, pid.find('\n'));
  ASSERT_FALSE(pid.empty());
  // The sleeper was killed with the shell (it may linger a moment as a
  // zombie until its new parent reaps it).
  const std::filesystem::path stat = "/proc/" + pid + "/stat";
  bool gone = false;
  // Up to 500 looks 10 ms apart give the process about five seconds to go.
  for (int i = 0; i < 500 && !gone; ++i) {
    std::string state = testing::ReadWholeFile(stat);
    // The state letter follows the command name, which may hold parentheses itself, so the last
    // ')' is searched: in "123 (sleep) Z 1" the letter stands two places behind it.
    std::size_t paren = state.rfind(')');
    gone = state.empty() || (paren != std::string::npos && state.substr(paren + 2, 1) == "Z");
    if (!gone) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  EXPECT_TRUE(gone) << "process " << pid << " still runs";
}

}  // namespace
}  // namespace orvane
