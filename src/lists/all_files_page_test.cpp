#include "lists/all_files_page.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

namespace orvane {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

std::vector<ListedArea> HostileAreas() {
  ListedFile file;
  file.name = "EVIL<1>.ZIP";
  file.present = true;
  file.size = 42;
  file.date.year = 2024;
  file.date.month = 2;
  file.date.day = 29;
  file.description = {"<script>alert(1)</script>", "<img src=x onerror=\"alert(2)\">",
                      "Tom & Jerry \xC9\xCD\xBB 'quoted'"};
  ListedFile missing;
  missing.name = "GONE.ZIP";
  missing.description = {""};
  return {{"NODE<b>LIST", 1, 42, {file, missing}}, {"EMPTY", 0, 0, {}}};
}

TEST(AllFilesPageTest, WhatSendersWroteIsTextNeverMarkup) {
  const std::string page = AllFilesPage(HostileAreas(), {"The \"Best\" <BBS>", "2:5020/9999"});
  EXPECT_THAT(page, Not(HasSubstr("<script")));
  EXPECT_THAT(page, Not(HasSubstr("<img")));
  EXPECT_THAT(page, Not(HasSubstr("<b>")));
  EXPECT_THAT(page, Not(HasSubstr("<BBS>")));
  EXPECT_THAT(page,
              HasSubstr("<td class=\"desc\">&lt;script&gt;alert(1)&lt;/script&gt;\n"
                        "&lt;img src=x onerror=&quot;alert(2)&quot;&gt;\n"
                        "Tom &amp; Jerry \xE2\x95\x94\xE2\x95\x90\xE2\x95\x97 &#39;quoted&#39;"
                        "</td>"));
  EXPECT_THAT(page, HasSubstr("<td class=\"name\">EVIL&lt;1&gt;.ZIP</td><td class=\"size\">42</td>"
                              "<td class=\"date\">2024-02-29</td>"));
  EXPECT_THAT(page, HasSubstr("<td class=\"size missing\">missing</td>"));
  EXPECT_THAT(page, HasSubstr("<title>Files of The &quot;Best&quot; &lt;BBS&gt; (2:5020/9999)"
                              "</title>"));
  EXPECT_THAT(page, HasSubstr("<li><a href=\"#area-1\">NODE&lt;b&gt;LIST</a> (1 file, 42 bytes)"
                              "</li>\n<li><a href=\"#area-2\">EMPTY</a> (0 files, 0 bytes)</li>"));
  EXPECT_THAT(page, HasSubstr("<section id=\"area-1\">\n<h2>NODE&lt;b&gt;LIST</h2>"));
  EXPECT_THAT(page, HasSubstr("<section id=\"area-2\">\n<h2>EMPTY</h2>\n<p>0 files, 0 bytes</p>\n"
                              "</section>"));
  EXPECT_THAT(page, HasSubstr("<footer>2 files in 2 areas, listed by Orvane v1.4</footer>"));
}

// Nothing is fetched from elsewhere, and the page's policy would stop a
// script even where escaping had failed.
TEST(AllFilesPageTest, NeedsNothingFromElsewhereAndForbidsScripts) {
  const std::string page = AllFilesPage(HostileAreas(), {"", ""});
  EXPECT_THAT(page, HasSubstr("<meta http-equiv=\"Content-Security-Policy\" content=\"default-src "
                              "'none'; style-src 'unsafe-inline';"));
  EXPECT_THAT(page, HasSubstr("<meta name=\"viewport\" content=\"width=device-width"));
  EXPECT_THAT(page, HasSubstr("<meta charset=\"utf-8\">"));
  const std::regex link("(href|src)=\"([^\"]*)\"");
  for (auto it = std::sregex_iterator(page.begin(), page.end(), link); it != std::sregex_iterator();
       ++it) {
    EXPECT_EQ((*it)[2].str().rfind("#area-", 0), 0u) << (*it)[0].str();
  }
  EXPECT_THAT(page, Not(HasSubstr("url(")));
  EXPECT_THAT(page, Not(HasSubstr("@import")));
}

TEST(AllFilesPageTest, TheTitleNamesWhatTheConfigurationNames) {
  const struct {
    PageTitle title;
    const char* text;
  } rows[] = {
      {{"My Station", "2:5020/9999"}, "Files of My Station (2:5020/9999)"},
      {{"My Station", ""}, "Files of My Station"},
      {{"", "2:5020/9999"}, "Files of 2:5020/9999"},
      {{"", ""}, "Files"},
  };
  for (const auto& row : rows) {
    EXPECT_EQ(PageTitleText(row.title), row.text);
    EXPECT_THAT(AllFilesPage({}, row.title), HasSubstr(std::string("<h1>") + row.text + "</h1>"));
  }
}

}  // namespace
}  // namespace orvane
