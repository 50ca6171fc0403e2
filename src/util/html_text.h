// Text in a web page. What a remote sender wrote (a description, a file
// name, an area tag) is text on the page and never markup: every character
// HTML gives a meaning is written as a character reference.
#pragma once

#include <string>
#include <string_view>

namespace orvane {

// The text with '&', '<', '>', '"' and '\'' as "&amp;", "&lt;", "&gt;",
// "&quot;" and "&#39;": safe between tags and inside a quoted attribute.
std::string HtmlEscaped(std::string_view text);

}  // namespace orvane
