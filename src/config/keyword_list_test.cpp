#include "config/keyword_list.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <random>
#include <utility>

namespace orvane {
namespace {

// Pairs can be compared and printed by the test macros, while KeywordEntry declares no operator==.
std::vector<std::pair<std::string, std::string>> Entries(const KeywordList& list) {
  std::vector<std::pair<std::string, std::string>> out;
  for (const KeywordEntry& e : list.entries()) out.emplace_back(e.keyword, e.value);
  return out;
}

TEST(KeywordListTest, KeepsKeywordOrderAndAddingOrder) {
  KeywordList list;
  list.AddLine("origin", "first");
  // ORIGINS is added between the ORIGIN lines but must come after the last of them, and the mixed
  // spellings of origin must fall together.
  list.AddLine("ORIGINS", "longer");
  list.AddLine("\xE9t\xE9", "high byte");
  list.AddLine("Announce", "yes");
  list.AddLine("ORIGIN", "second");
  list.AddLine("origin", "third");
  list.AddLine("A", "");
  const std::vector<std::pair<std::string, std::string>> expected = {
      {"A", ""},
      {"ANNOUNCE", "yes"},
      {"ORIGIN", "first"},
      {"ORIGIN", "second"},
      {"ORIGIN", "third"},
      {"ORIGINS", "longer"},
      // Bytes above 127 sort after the letters and keep their case.
      {"\xE9T\xE9", "high byte"},
  };
  EXPECT_EQ(Entries(list), expected);
}

TEST(KeywordListTest, LookupsOfRepeatedKeyword) {
  KeywordList list;
  list.AddLine("cutlines", "b");
  list.AddLine("address", "2:2/2");
  list.AddLine("cutlines", "a");
  // cutlinesx and, further down, cutline differ from cutlines by one letter at the end; a lookup
  // by prefix would mix them up.
  list.AddLine("cutlinesx", "other");
  EXPECT_EQ(list.CountOf("cutlines"), 2);
  EXPECT_EQ(list.CountOf("CutLines"), 2);
  EXPECT_EQ(list.GetValue("cutlines"), "b");
  EXPECT_EQ(list.GetNthValue("cutlines", 1), "b");
  EXPECT_EQ(list.GetNthValue("cutlines", 2), "a");
  EXPECT_TRUE(IsAbsent(list.GetNthValue("cutlines", 3)));
  EXPECT_TRUE(IsAbsent(list.GetNthValue("cutlines", 0)));
  EXPECT_TRUE(IsAbsent(list.GetNthValue("cutlines", -1)));
  EXPECT_TRUE(IsAbsent(list.GetValue("cutline")));
  EXPECT_EQ(list.CountOf("cutline"), 0);
  EXPECT_EQ(list.CountOf("zzz"), 0);
  EXPECT_TRUE(IsAbsent(list.GetNthValue("zzz", 1)));
}

TEST(KeywordListTest, EmptyValueIsPresentNotAbsent) {
  KeywordList list;
  list.AddLine("announce", "");
  EXPECT_EQ(list.GetValue("announce"), "");
  EXPECT_FALSE(IsAbsent(list.GetValue("announce")));
  EXPECT_EQ(list.CountOf("announce"), 1);

  // The empty line counts as given, so the default must neither replace nor follow it.
  list.SetDefault("announce", "yes");
  EXPECT_EQ(list.CountOf("announce"), 1);
  EXPECT_EQ(list.GetValue("announce"), "");

  list.SetDefault("inbound", "inbound");
  EXPECT_EQ(list.GetValue("INBOUND"), "inbound");
  list.SetDefault("Inbound", "other");
  EXPECT_EQ(list.CountOf("inbound"), 1);
  EXPECT_EQ(list.GetValue("inbound"), "inbound");

  EXPECT_EQ(AbsentMarker(), std::string(1, '\0'));
  EXPECT_FALSE(IsAbsent(""));
  // The marker is exactly one zero byte; a longer run of them is an ordinary value.
  EXPECT_FALSE(IsAbsent(std::string(2, '\0')));
}

TEST(KeywordListTest, CaseFoldsOnlyAsciiLetters) {
  KeywordList list;
  list.AddLine("\xE9tat", "v");
  EXPECT_EQ(list.GetValue("\xE9TAT"), "v");
  // \xC9 is the capital of \xE9 in Latin-1, and is still a different keyword.
  EXPECT_TRUE(IsAbsent(list.GetValue("\xC9TAT")));
}

// Against a plain model: a stable sort of the added entries by keyword,
// also while lookups come between the additions.
TEST(KeywordListTest, MatchesStableSortModel) {
  std::mt19937 random(12345);
  const char* const keywords[] = {"A", "AB", "ABC", "B", "BA", "\x80", "\xFF", "a", "ab"};
  KeywordList list;
  std::vector<std::pair<std::string, std::string>> model;
  for (int i = 0; i < 400; ++i) {
    std::string keyword = keywords[random() % std::size(keywords)];
    std::string value = std::to_string(i);
    list.AddLine(keyword, value);
    std::string upper = keyword;
    for (char& c : upper) {
      if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    }
    model.emplace_back(upper, value);
    if (i % 37 == 0) {
      const auto so_far = std::count_if(model.begin(), model.end(),
                                        [&](const auto& entry) { return entry.first == upper; });
      ASSERT_EQ(list.CountOf(keyword), so_far) << "after " << i;
      ASSERT_EQ(list.GetNthValue(keyword, static_cast<int>(so_far)), value) << "after " << i;
    }
  }
  std::stable_sort(model.begin(), model.end(), [](const auto& x, const auto& y) {
    return std::lexicographical_compare(
        x.first.begin(), x.first.end(), y.first.begin(), y.first.end(), [](char p, char q) {
          return static_cast<unsigned char>(p) < static_cast<unsigned char>(q);
        });
  });
  ASSERT_EQ(Entries(list), model);
  for (const char* keyword : keywords) {
    SCOPED_TRACE(keyword);
    std::vector<std::string> values;
    std::string upper = keyword;
    for (char& c : upper) {
      if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    }
    for (const auto& [k, v] : model) {
      if (k == upper) values.push_back(v);
    }
    ASSERT_EQ(list.CountOf(keyword), static_cast<int>(values.size()));
    for (std::size_t n = 0; n < values.size(); ++n) {
      EXPECT_EQ(list.GetNthValue(keyword, static_cast<int>(n + 1)), values[n]);
    }
    EXPECT_TRUE(IsAbsent(list.GetNthValue(keyword, static_cast<int>(values.size() + 1))));
  }
}

// A value handed out stays valid, and the same, while many more lines are
// added, of its keyword and of others.
TEST(KeywordListTest, AValueHandedOutOutlivesLaterAdditions) {
  KeywordList list;
  list.AddLine("AREA", "FIRST");
  const std::string& area = list.GetValue("AREA");
  for (int i = 0; i < 5000; ++i) {
    list.AddLine(i % 2 == 0 ? "AREA" : "SEENBY", "value number " + std::to_string(i));
  }
  EXPECT_EQ(area, "FIRST");
  EXPECT_EQ(&area, &list.GetValue("AREA"));
  EXPECT_EQ(list.CountOf("AREA"), 2501);
  EXPECT_EQ(list.GetNthValue("SEENBY", 2500), "value number 4999");
}

// A copy answers from its own entries once the list it came from is gone,
// and a list moved answers as before.
TEST(KeywordListTest, CopiesAndMovesAnswerAsTheOriginal) {
  auto original = std::make_unique<KeywordList>();
  original->AddLine("FILE", "a-name-longer-than-any-short-string.zip");
  original->AddLine("LDESC", "one");
  original->AddLine("LDESC", "two");
  ASSERT_EQ(original->CountOf("LDESC"), 2);
  KeywordList copied(*original);
  KeywordList assigned;
  assigned.AddLine("OTHER", "x");
  ASSERT_EQ(assigned.CountOf("OTHER"), 1);
  assigned = *original;
  KeywordList moved(std::move(*original));
  original.reset();
  for (const KeywordList* list : {&copied, &assigned, &moved}) {
    EXPECT_EQ(list->GetValue("FILE"), "a-name-longer-than-any-short-string.zip");
    EXPECT_EQ(list->GetNthValue("LDESC", 2), "two");
    EXPECT_EQ(list->CountOf("OTHER"), 0);
  }
  // A move into a list that held lines, and the list moved from, which
  // takes lines again.
  KeywordList refilled;
  refilled.AddLine("OTHER", "x");
  ASSERT_EQ(refilled.CountOf("OTHER"), 1);
  refilled = std::move(moved);
  EXPECT_EQ(refilled.GetNthValue("LDESC", 1), "one");
  EXPECT_EQ(refilled.CountOf("OTHER"), 0);
  EXPECT_EQ(moved.CountOf("LDESC"), 0);  // NOLINT(bugprone-use-after-move)
  moved.AddLine("AREA", "again");
  EXPECT_EQ(moved.GetValue("AREA"), "again");
  EXPECT_EQ(Entries(moved).size(), 1u);
}

// A list cleared and filled again, as each TIC is read into the list of the
// one before, holds only the new lines: fewer, more or of other keywords.
TEST(KeywordListTest, ClearedListHoldsOnlyTheLinesAddedSince) {
  KeywordList list;
  for (int i = 0; i < 40; ++i) list.AddLine(i % 3 == 0 ? "SEENBY" : "PATH", std::to_string(i));
  list.AddLine("AREA", "a-value-longer-than-any-short-string");
  ASSERT_EQ(list.CountOf("SEENBY"), 14);

  list.Clear();
  EXPECT_TRUE(list.entries().empty());
  EXPECT_EQ(list.CountOf("PATH"), 0);
  EXPECT_TRUE(IsAbsent(list.GetValue("AREA")));

  list.AddLine("file", "b");
  list.AddLine("AREA", "x");
  list.AddLine("FILE", "c");
  const std::vector<std::pair<std::string, std::string>> expected = {
      {"AREA", "x"}, {"FILE", "b"}, {"FILE", "c"}};
  EXPECT_EQ(Entries(list), expected);
  EXPECT_EQ(list.GetNthValue("FILE", 2), "c");
  EXPECT_EQ(list.CountOf("SEENBY"), 0);

  list.Clear();
  for (int i = 0; i < 100; ++i) list.AddLine(i % 2 == 0 ? "B" : "A", std::to_string(i));
  EXPECT_EQ(list.CountOf("A"), 50);
  EXPECT_EQ(list.GetNthValue("A", 50), "99");
  EXPECT_EQ(list.GetNthValue("B", 1), "0");
  EXPECT_TRUE(IsAbsent(list.GetValue("AREA")));
}

TEST(KeywordListTest, IsTrue) {
  struct Case {
    // A std::string, because the last case is a zero byte, which would end a C string at once.
    std::string text;
    bool expected;
  };
  const Case cases[] = {
      {"1", true},         {"on", true},         {"ON", true},  {"Yes", true},
      {"yesterday", true}, {"YES please", true}, {"10", false}, {"one", false},
      {"true", false},     {"y", false},         {"", false},   {"off", false},
      {" on", false},      {"on ", false},       {"0", false},  {std::string(1, '\0'), false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(IsTrue(c.text), c.expected) << "text \"" << c.text << "\"";
  }
}

}  // namespace
}  // namespace orvane
