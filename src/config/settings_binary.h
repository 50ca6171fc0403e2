// The binary image of Settings kept beside the main configuration: a 12-byte
// magic, the fixed 1675-byte settings block (every field but cutlines, texts
// as a length byte and room for the field's characters), then the cutlines
// set as a stored table of length-prefixed texts, then the trusted links as a
// table of address and password texts, then the announcement packet's
// settings (config/packet_settings.h), then the hub's settings
// (config/hub_settings.h), then the housekeeping settings
// (config/housekeeping_settings.h), then the filefix robot's
// (config/filefix_settings.h).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "config/settings.h"

namespace orvane {

inline constexpr std::string_view kSettingsMagic{"Pelmark.Bin\x1A", 12};
inline constexpr std::size_t kSettingsBlockSize = 1675;
// The largest image: every one of 65535 cutlines texts at 255 characters,
// as many links, the packet's eight texts, a hub's and its robot's settings
// of up to 16 MiB (its forward lines name a few hundred thousand downlinks at
// most), and 65535 purge lines with the housekeeping's four texts. A larger
// image is not read, and the text is parsed instead.
inline constexpr std::size_t kMaxSettingsImage =
    kSettingsMagic.size() + kSettingsBlockSize + 6 + 65535 * 256 + 1 + 6 + 65535 * 512 + 1 +
    8 * 256 + (std::size_t{16} << 20) + 6 + 65535 * 260 + 1 + 4 * 256;

// The whole file image of `settings`. False when a text is longer than its
// field (a path than 79 characters), which would read back as another
// value, or when the cutlines set holds more texts than a stored table can
// count.
bool EncodeSettings(const Settings& settings, std::string* image);

// Fills `settings` from a file image. False, with `settings` unchanged, when
// the magic differs, the image ends early, a length or a switch byte is out of
// range, the table's capacity is below its count, or bytes follow the image.
bool DecodeSettings(std::string_view image, Settings* settings);

}  // namespace orvane
