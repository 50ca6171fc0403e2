// Configuration text in up to three files (a.cfg, b.cfg, c.cfg, cut from the
// input at each 0x1E byte) that can INCLUDE each other, in circles too. a.cfg
// is read by the keyword reader, as the main configuration into Settings (and
// through its binary form back), and as a PACKERS.CFG into a packer table
// (and through PACKERS.BIN back).
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "config/config_reader.h"
#include "config/keyword_list.h"
#include "config/main_config.h"
#include "config/settings_binary.h"
#include "fuzz_support.h"
#include "packers/packer_bin.h"
#include "packers/packer_loader.h"
#include "util/files.h"
#include "util/runtime_error.h"
#include "util/text.h"

namespace {

using orvane::fuzz::FuzzRun;

constexpr char kFileSeparator = '\x1E';
const char* const kFileNames[] = {"a.cfg", "b.cfg", "c.cfg"};

void CheckList(const orvane::KeywordList& list) {
  const std::vector<orvane::KeywordEntry>& entries = list.entries();
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const orvane::KeywordEntry& entry = entries[i];
    FUZZ_CHECK(!entry.keyword.empty() && entry.keyword.size() <= 25);
    FUZZ_CHECK(entry.keyword == orvane::UpCaseCopy(entry.keyword));
    FUZZ_CHECK(entry.keyword != "INCLUDE");
    // Lines are taken up to 1024 characters, so that a long path is seen whole.
    FUZZ_CHECK(entry.value.size() <= 1024);
    // Sorted by keyword, so that lookups by binary search find every entry.
    if (i > 0) FUZZ_CHECK(!(entry.keyword < entries[i - 1].keyword));
    // The first entry of each keyword is the one a lookup finds.
    if (i == 0 || entries[i - 1].keyword != entry.keyword) {
      FUZZ_CHECK(list.GetValue(entry.keyword) == entry.value);
    }
  }
}

void CheckSettings(const orvane::Settings& settings) {
  // A directory that is set ends with a separator; paths are never cut (an
  // empty inbound or filebase is refused at start, not here).
  for (const std::string* dir :
       {&settings.inbound, &settings.filebase, &settings.tempdir, &settings.badfiles}) {
    FUZZ_CHECK(dir->empty() || orvane::IsPathSeparator(dir->back()));
  }
  for (const orvane::Link& link : settings.links) FUZZ_CHECK(!link.address.empty());
  std::string image;
  if (!orvane::EncodeSettings(settings, &image)) return;
  orvane::Settings decoded;
  FUZZ_CHECK(orvane::DecodeSettings(image, &decoded));
  FUZZ_CHECK(decoded == settings);
}

void CheckPackers(const orvane::PackerTable& table) {
  const std::vector<orvane::PackerRecord>& records = table.records();
  for (std::size_t i = 0; i < records.size(); ++i) {
    const orvane::PackerRecord& record = records[i];
    FUZZ_CHECK(record.ident_length >= 1 && record.ident_length <= orvane::kMaxIdentLength);
    FUZZ_CHECK(record.extension.size() <= orvane::kMaxExtensionLength);
    FUZZ_CHECK(record.name.size() >= 4 && record.name.substr(record.name.size() - 4) == ".DOS");
    if (i > 0) FUZZ_CHECK(records[i - 1].name < record.name);
  }
  std::string image = orvane::PackersBinImage(table, orvane::OsType::kDos);
  orvane::PackerTable decoded;
  FUZZ_CHECK(orvane::ReadPackersBin(image, orvane::OsType::kDos, &decoded).Usable());
  FUZZ_CHECK(decoded.records() == records);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  static FuzzRun fuzz("config");
  std::vector<std::string_view> parts =
      orvane::fuzz::SplitInput(orvane::fuzz::InputText(data, size), kFileSeparator, 3);
  parts.resize(3);
  for (std::size_t i = 0; i < 3; ++i) fuzz.WriteFile(kFileNames[i], parts[i]);

  orvane::KeywordList list;
  FUZZ_CHECK(orvane::ReadConfigFile(fuzz.host, list, "a.cfg"));
  CheckList(list);

  // The main configuration of a program called A in the scratch directory.
  fuzz.settings = orvane::Settings{};
  try {
    bool warned = false;
    fuzz.settings =
        orvane::LoadMainConfig(fuzz.host, fuzz.console, fuzz.program_dir + fuzz.program_name,
                               orvane::StoredForm::kTextOnly, &warned);
    CheckSettings(fuzz.settings);
  } catch (const orvane::FatalStop& stop) {
    // Settings refused at start (an empty inbound, say) end the run there.
    FUZZ_CHECK(stop.kind() == orvane::FatalStop::Kind::kExit);
  }

  orvane::PackerTable packers;
  if (orvane::ReadPackersCfg(fuzz.host, orvane::OsType::kDos, packers, "a.cfg"))
    CheckPackers(packers);

  for (const char* name : kFileNames) fuzz.RemoveFile(name);
  fuzz.Forget();
  return 0;
}
