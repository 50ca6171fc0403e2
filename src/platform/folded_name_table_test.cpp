#include "platform/folded_name_table.h"

#include <gtest/gtest.h>

#include <map>
#include <random>
#include <string>

#include "platform/dos_case.h"

namespace orvane {
namespace {

// What Find must answer, worked out from a plain map of the entries.
std::string Expected(const std::map<std::string, EntryKind>& entries, const std::string& name) {
  if (entries.count(name) != 0) return name;
  for (const auto& [stored, kind] : entries) {  // byte order: the first that equals
    if (DosNamesEqual(stored, name)) return stored;
  }
  return "";
}

TEST(FoldedNameTable, PrefersTheExactNameThenTheFirstInByteOrder) {
  FoldedNameTable table;
  EXPECT_FALSE(table.Find("any"));
  table.Add("readme.txt", EntryKind::kFile);
  table.Add("README.TXT", EntryKind::kFile);
  table.Add("ReadMe.Txt", EntryKind::kDirectory);
  EXPECT_EQ(table.Find("readme.txt").name, "readme.txt");
  EXPECT_EQ(table.Find("ReadMe.Txt").name, "ReadMe.Txt");
  EXPECT_EQ(*table.Find("ReadMe.Txt").kind, EntryKind::kDirectory);
  EXPECT_EQ(table.Find("rEADME.TXT").name, "README.TXT");
  table.Remove("README.TXT");
  EXPECT_EQ(table.Find("rEADME.TXT").name, "ReadMe.Txt");
  table.Remove("readme.TXT");  // not an exact name: nothing goes
  EXPECT_EQ(table.size(), 2u);
  // Adding a name again gives it the kind and adds no second entry.
  table.Add("readme.txt", EntryKind::kDirectory);
  EXPECT_EQ(table.size(), 2u);
  EXPECT_EQ(*table.Find("readme.txt").kind, EntryKind::kDirectory);
}

// Random additions and removals over names that differ in case only, many
// of them (the table grows, and removed places are reused and compacted):
// every lookup answers as the plain map does, and the walk visits exactly
// the live names.
TEST(FoldedNameTable, AnswersAsAPlainMapUnderRandomChanges) {
  std::mt19937 random(20261224);
  std::uniform_int_distribution<int> pick_base(0, 299);
  std::uniform_int_distribution<int> pick_case(0, 3);
  auto random_name = [&]() {
    std::string name = "file" + std::to_string(pick_base(random)) + ".zip";
    int variant = pick_case(random);
    for (std::size_t i = 0; i < name.size(); ++i) {
      if ((variant >> (i % 2)) & 1) name[i] = DosUpper(name[i]);
    }
    return name;
  };

  FoldedNameTable table;
  std::map<std::string, EntryKind> model;
  for (int step = 0; step < 20000; ++step) {
    const std::string name = random_name();
    if (random() % 3 == 0) {
      table.Remove(name);
      model.erase(name);
    } else {
      const EntryKind kind = random() % 2 ? EntryKind::kFile : EntryKind::kDirectory;
      table.Add(name, kind);
      model[name] = kind;
    }
    const std::string probe = random_name();
    const std::string expected = Expected(model, probe);
    FoldedNameTable::Pick found = table.Find(probe);
    ASSERT_EQ(std::string(found.name), expected) << "step " << step << ", " << probe;
    if (found) {
      ASSERT_EQ(*found.kind, model[expected]) << "step " << step;
    }
    ASSERT_EQ(table.size(), model.size()) << "step " << step;
  }
  std::map<std::string, int> visited;
  table.ForEachName([&](std::string_view name) { ++visited[std::string(name)]; });
  ASSERT_EQ(visited.size(), model.size());
  for (const auto& [name, count] : visited) {
    EXPECT_EQ(count, 1) << name;
    EXPECT_EQ(model.count(name), 1u) << name;
  }
}

// A directory whose names come and go all run long (the temporary
// directory, the inbound) holds about its live names, not every name it
// ever had.
TEST(FoldedNameTable, NamesThatComeAndGoDoNotPileUp) {
  FoldedNameTable table;
  for (int i = 0; i < 20; ++i) table.Add("KEPT" + std::to_string(i) + ".ZIP", EntryKind::kFile);
  for (int i = 0; i < 100000; ++i) {
    const std::string temporary = "$" + std::to_string(100000 + i) + "$.$$$";
    table.Add(temporary, EntryKind::kFile);
    table.Remove(temporary);
  }
  EXPECT_EQ(table.size(), 20u);
  EXPECT_LT(table.name_bytes(), 16384u);
  EXPECT_EQ(table.Find("kept7.zip").name, "KEPT7.ZIP");
}

}  // namespace
}  // namespace orvane
