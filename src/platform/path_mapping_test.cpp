/*
 * Checks the mapping of path texts as pure text work: the drive lookup and the current directory
 * are passed in, so results depend on neither the disk nor the environment. One table drives most
 * cases through MapPath. The remaining tests cover refused texts and the helpers that split and
 * join absolute paths.
 */
#include "platform/path_mapping.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/host.h"

namespace orvane {
namespace {

std::string Drives(char letter) {
  if (letter == 'C') return "/srv/fido";
  if (letter == 'R') return "rel/drive";  // relative to the current directory
  // An empty root makes MapPath refuse the path.
  return {};
}

struct MapCase {
  const char* path;
  bool ok;
  const char* absolute;
  bool trailing;
};

TEST(PathMapping, MapsProgramTextsOntoHostPaths) {
  // The root of C: has two components, so the floor is 2 and both ".." of "C:\..\..\etc" are
  // dropped before "etc" is added.
  const MapCase cases[] = {
      {"inbound\\FOO.TIC", true, "/home/st/inbound/FOO.TIC", false},
      {"inbound/", true, "/home/st/inbound", true},
      {"", true, "/home/st", false},
      {".", true, "/home/st", false},
      {"..\\..\\..", true, "/", false},
      {"/var//spool/./in/../out\\", true, "/var/spool/out", true},
      {"\\", true, "/", true},
      {"C:\\FILES\\", true, "/srv/fido/FILES", true},
      {"c:files", true, "/srv/fido/files", false},
      {"C:", true, "/srv/fido", false},
      {"C:\\..\\..\\etc", true, "/srv/fido/etc", false},  // not above the drive's root
      {"R:\\x", true, "/home/st/rel/drive/x", false},
      {"D:\\FILES", false, "", false},          // unmapped drive
      {"1:\\x", true, "/home/st/1:/x", false},  // no drive letter: a plain name
      // Absolute paths, plain ones taken as they are.
      {"/srv/fido/IN/a.tic", true, "/srv/fido/IN/a.tic", false},
      {"/srv/fido/", true, "/srv/fido", true},
      {"/", true, "/", true},
      {"/a/.../..b/.c", true, "/a/.../..b/.c", false},
      {"/a/..", true, "/", false},
      {"/a/b/.", true, "/a/b", false},
      {"/a//b", true, "/a/b", false},
      {"/a\\b\\", true, "/a/b", true},
      {"//", true, "/", true},
  };
  DriveLookup drives = Drives;
  for (const MapCase& c : cases) {
    MappedPath mapped = MapPath(c.path, "/home/st", drives);
    EXPECT_EQ(mapped.ok, c.ok) << c.path;
    // A refused path has no mapping to compare.
    if (!c.ok) continue;
    EXPECT_EQ(mapped.absolute, c.absolute) << c.path;
    EXPECT_EQ(mapped.trailing_separator, c.trailing) << c.path;
  }
}

TEST(PathMapping, RefusesLongPathsWholeAndNulBytes) {
  DriveLookup drives = Drives;
  // The limit counts the given text, not the result, which is one longer here for its leading '/'.
  std::string longest(kMaxHostPath, 'a');
  EXPECT_TRUE(MapPath(longest, "/", drives).ok);
  EXPECT_FALSE(MapPath(longest + "b", "/", drives).ok);
  // The length 3 keeps the NUL; without it the string would end at "a" and map.
  EXPECT_FALSE(MapPath(std::string("a\0b", 3), "/", drives).ok);
}

TEST(PathMapping, SplitsAndJoins) {
  EXPECT_EQ(ParentOf("/a/b"), "/a");
  EXPECT_EQ(ParentOf("/a"), "/");
  EXPECT_EQ(ParentOf("/"), "/");
  EXPECT_EQ(LastComponentOf("/a/b"), "b");
  EXPECT_EQ(LastComponentOf("/"), "");
  EXPECT_EQ(JoinPath("/", "a"), "/a");
  EXPECT_EQ(JoinPath("/a", "b"), "/a/b");
}

}  // namespace
}  // namespace orvane
