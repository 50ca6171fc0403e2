#include "util/html_text.h"

#include <gtest/gtest.h>

namespace orvane {
namespace {

TEST(HtmlTextTest, EveryCharacterWithAMeaningIsAReference) {
  const struct {
    const char* text;
    const char* html;
  } rows[] = {
      {"<script>alert(1)</script>", "&lt;script&gt;alert(1)&lt;/script&gt;"},
      {"<img src=x onerror=\"alert('x')\">",
       "&lt;img src=x onerror=&quot;alert(&#39;x&#39;)&quot;&gt;"},
      {"Tom & Jerry", "Tom &amp; Jerry"},
      // A reference in the text is text too: its '&' is escaped again.
      {"&lt;", "&amp;lt;"},
      {"plain \xC3\xBC text", "plain \xC3\xBC text"},
      {"", ""},
  };
  for (const auto& row : rows) {
    EXPECT_EQ(HtmlEscaped(row.text), row.html) << row.text;
  }
}

}  // namespace
}  // namespace orvane
