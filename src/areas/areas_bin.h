// The stored form of the area table, AREAS.BIN: the magic "Areas.Bin" and
// Ctrl-Z, the table head, each record as tag, directory and new flag, and the
// table tail. Building and checking the image here; the files are handled by
// LoadAreas.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "areas/area_table.h"

namespace orvane {

// No valid image is larger: the head, 32,767 records of the largest size
// (the count is a signed 16-bit number) and the tail.
inline constexpr std::size_t kMaxAreasBinSize = 10 + 6 + 32767 * (1 + 255 + 1 + 255 + 1) + 1;

// The whole file for the table, in table order. False when a tag or a
// directory is longer than a record holds (255 characters): cut, it would
// read back as another directory.
bool AreasBinImage(const AreaTable& table, std::string* image);

enum class AreasBinCheck { kOk, kWrongMagic, kDamaged };
// Fills `table` (emptied first) from an image. Anything but kOk leaves the
// table empty: a wrong magic, or a head, record or tail that is cut short or
// holds impossible values. Records enter through AddArea, so a table over its
// limit ends the run with runtime error 214.
AreasBinCheck ReadAreasBin(std::string_view image, AreaTable* table);

}  // namespace orvane
