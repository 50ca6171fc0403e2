#include "util/temp_file.h"

#include <gtest/gtest.h>

#include <random>
#include <regex>
#include <string>

#include "platform/posix_host.h"
#include "support/scratch_dir.h"

namespace orvane {
namespace {

using testing::ScratchDir;

TEST(TempNamesTest, DrawsAgainWhileTheNameExists) {
  ScratchDir dir;
  std::unique_ptr<Host> host = MakePosixHost();
  TempNames names(*host);
  // The generator's state before any seed.
  std::minstd_rand copy;
  std::uniform_int_distribution<int32_t> draw(0, 65534);
  int32_t first = draw(copy);
  std::string digits = std::to_string(first);
  std::string taken = "$" + std::string(6 - digits.size(), '0') + digits + "$.$$$";
  dir.Write(taken, "x");
  const std::string tempdir = dir.path().string() + "/";
  std::string name = names.Draw(tempdir, kListTempSuffix);
  EXPECT_NE(name, tempdir + taken);
  EXPECT_TRUE(std::regex_match(name.substr(tempdir.size()), std::regex(R"(\$\d{6}\$\.\$\$\$)")))
      << name;
  EXPECT_EQ(names.Draw("", kDescTempSuffix).substr(7), "$.$$d");
}

}  // namespace
}  // namespace orvane
