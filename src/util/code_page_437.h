// The DOS code page of the descriptions (code page 437) as Unicode, for
// readers of today's text: each byte becomes the character a DOS screen
// showed for it, the line graphics and accented letters above 127 and the
// symbols DOS drew for the control bytes alike.
#pragma once

#include <string>
#include <string_view>

namespace orvane {

// The text in UTF-8. Bytes below 128 stay as they are, but for the control
// bytes: NUL becomes a space and the tab stays a tab (both are blanks on a
// DOS screen), every other one and DEL become the symbol DOS showed (1 is
// U+263A, 127 is U+2302), so that no control character reaches the reader.
std::string Cp437ToUtf8(std::string_view text);

}  // namespace orvane
