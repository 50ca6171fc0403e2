// The station's housekeeping, read from the main configuration's keyword
// list: `purge TAG DAYS` (repeatable; TAG may hold '*' and '?') deletes the
// files an area has held longer than DAYS days at the end of each run, and
// `filelist FILE` and `htmllist FILE` keep the list of all files as text and
// as a web page, written after each run. The page names the station by its
// `origin` and `address` as configured.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "config/config_reader.h"
#include "config/keyword_list.h"
#include "util/binary_io.h"

namespace orvane {

// The most days a purge line takes: nine digits.
inline constexpr int64_t kMaxPurgeDays = 999999999;

struct PurgeRule {
  std::string tags;  // upper case, '*' any run of characters and '?' one
  int64_t days = 0;  // 1 to kMaxPurgeDays
  friend bool operator==(const PurgeRule&, const PurgeRule&) = default;
};

struct HousekeepingSettings {
  std::vector<PurgeRule> purge;  // in the order of the configuration
  std::string filelist;          // empty: none written after a run
  std::string htmllist;
  std::string origin;   // `origin` as configured, quotes removed; empty when missing
  std::string address;  // `address` as configured; empty when missing

  // The first purge line whose tags take `tag` (case-blind), or null: a
  // line for one area written before a wider one rules that area.
  const PurgeRule* PurgeRuleOf(std::string_view tag) const;
  friend bool operator==(const HousekeepingSettings&, const HousekeepingSettings&) = default;
};

// Reads the housekeeping settings from `list`, the main configuration as
// read (before any default is set into it: a missing `origin` must read as
// missing). Returns "" on success, or the reason for a start-up error, which
// the caller shows after "Error: " before it ends the run with exit code 1;
// it ends with the place of its line from `places`.
std::string ReadHousekeepingSettings(const KeywordList& list, HousekeepingSettings* out,
                                     const ConfigPlaces& places = {});

// The settings in the binary form of the main configuration. False, with
// nothing written, when a text is longer than a stored text holds or the
// purge lines are more than a stored table counts.
bool WriteHousekeepingSettings(const HousekeepingSettings& settings, BinaryWriter* out);
// Reads what WriteHousekeepingSettings wrote. False, with `out` unchanged,
// when the image ends early or holds what the text form would have refused.
bool ReadHousekeepingSettings(BinaryReader* in, HousekeepingSettings* out);

}  // namespace orvane
