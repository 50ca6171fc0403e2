/*
 * Holds the DOS matching rules fixed in a table of pattern, name and expected answer, run row by
 * row through DosWildcardMatch. A second test checks that HasDosWildcard tells a search pattern
 * from a plain name. Neither needs files, since the functions work on text alone.
 */
#include "platform/dos_wildcard.h"

#include <gtest/gtest.h>

namespace orvane {
namespace {

struct WildcardCase {
  const char* pattern;
  const char* name;
  bool matches;
};

// "F?O" against "FO" fails because '?' takes the 'O' and the pattern's own 'O' is then left over.
// "A*B" against "AXXB" succeeds on the third try, after '*' has taken nothing, then one 'X', then
// both.
TEST(DosWildcard, MatchesAsDosMatchesNames) {
  const WildcardCase cases[] = {
      {"*.*", "FOO", true},
      {"*.*", "foo.tic", true},
      {"*.*", ".hidden", true},
      {"*.*", "a.b.c", true},
      {"*.TIC", "foo.tic", true},
      {"*.tic", "FOO.TIC", true},
      {"*.tic", "FOO", false},          // no period: empty extension
      {"*.tic", "foo.tic.bak", false},  // split at the last period
      {"*.bak", "foo.tic.bak", true},
      {"*", "FOO", true},
      {"*", "foo.txt", false},  // "*" has an empty extension part
      {"*.", "foo", true},
      {"FOO", "foo.", true},
      {"FOO?.TXT", "foo.txt", true},  // '?' matches nothing at the end of a part
      {"FOO?.TXT", "FOOD.TXT", true},
      {"FOO?.TXT", "FOODS.TXT", false},
      {"F?O.TXT", "FO.TXT", false},  // but one character inside it
      {"F?O.TXT", "FXO.TXT", true},
      {"*.Z??", "x.zip", true},
      {"*.Z??", "x.z", true},
      {"*.Z??", "x.zipx", false},
      {"A*B.ZIP", "AXXB.ZIP", true},
      {"A*B.ZIP", "AB.ZIP", true},
      {"A*B.ZIP", "AXXC.ZIP", false},
      {"$*.$$$", "$123456$.$$$", true},
      {"$*.$$$", "$123456$.$$d", false},
      {"FILE_ID.DIZ", "file_id.diz", true},
      {"FILE_ID.DIZ", "file_id.dizz", false},
      {"*.tic", "longer-than-eight-characters.tic", true},
      {"\xe9.TXT", "\xc9.txt", false},  // only a to z are case-blind
      {"\xe9.TXT", "\xe9.txt", true},
      {"*.*", "", true},
      {"?", "", true},
      {"??", "abc", false},
  };
  for (const WildcardCase& c : cases) {
    // EXPECT lets the remaining rows run after a failure, so the message has to name the row.
    EXPECT_EQ(DosWildcardMatch(c.pattern, c.name), c.matches)
        << "pattern \"" << c.pattern << "\" name \"" << c.name << "\"";
  }
}

TEST(DosWildcard, TellsPatternsFromNames) {
  EXPECT_TRUE(HasDosWildcard("*.tic"));
  EXPECT_TRUE(HasDosWildcard("FOO?.ZIP"));
  EXPECT_FALSE(HasDosWildcard("FOO.ZIP"));
}

}  // namespace
}  // namespace orvane
