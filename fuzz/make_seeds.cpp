// Writes the seed images of the binary fuzz targets, made by the program's
// own encoders, into the corpus directory given as the argument:
//   make_seeds fuzz/corpus
// Built on demand (target orvane_fuzz_seeds); the images are committed.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "areas/area_table.h"
#include "areas/areas_bin.h"
#include "config/settings_binary.h"
#include "packers/packer_bin.h"
#include "packers/packer_table.h"
#include "support/sample_settings.h"
#include "util/os_type.h"

namespace {

namespace fs = std::filesystem;

// Creates missing parent directories and replaces an earlier image of the same name. Binary mode
// keeps line-end bytes in the image from being translated.
void Put(const fs::path& dir, const std::string& name, const std::string& bytes) {
  fs::create_directories(dir);
  std::ofstream out(dir / name, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Builds a record whose ident_length is the byte count of `ident`, so "PK\x03\x04" gives 4. The
// text must fit ident_bytes, and one made from a literal ends at its first zero byte.
orvane::PackerRecord Packer(const char* name, int32_t offset, std::string ident,
                            const char* extension, const char* extract) {
  orvane::PackerRecord record;
  record.name = name;
  record.ident_offset = offset;
  record.ident_length = static_cast<uint8_t>(ident.size());
  for (std::size_t i = 0; i < ident.size(); ++i) {
    record.ident_bytes[i] = static_cast<uint8_t>(ident[i]);
  }
  record.extension = extension;
  record.add_command = "add %a %f";
  record.extract_command = extract;
  record.view_command = "view %a";
  return record;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_seeds CORPUS_DIR\n");
    return 2;
  }
  const fs::path corpus = argv[1];

  std::string image;
  orvane::Settings full = orvane::testing::SampleSettings();
  orvane::EncodeSettings(full, &image);
  Put(corpus / "settings_bin", "station.bin", image);
  orvane::Settings robot = full;  // a hub whose downlinks use the filefix robot
  robot.hub.address = {2, 5020, 2, 0, "fidonet"};
  robot.hub.outbound = "/FIDO/OUTB/";
  robot.hub.forwards["NODELIST"] = {{{2, 5020, 3, 0, ""}, "PwDown"}};
  robot.filefix.netmaildir = "/FIDO/MSG/";
  robot.filefix.names = {"FileFix", "TicFix"};
  robot.filefix.passwords = {{{2, 5020, 3, 0, ""}, "FixPw"}};
  robot.filefix.deny = {"SYSOP.*"};
  robot.filefix.filefixhelp = "help.txt";
  orvane::EncodeSettings(robot, &image);
  Put(corpus / "settings_bin", "robot.bin", image);
  orvane::Settings plain;  // no cutlines, no links
  plain.inbound = "INBOUND/";
  plain.filebase = "FILEBASE/";
  orvane::EncodeSettings(plain, &image);
  Put(corpus / "settings_bin", "plain.bin", image);

  orvane::AreaTable areas;
  orvane::AreasBinImage(areas, &image);
  Put(corpus / "areas_bin", "empty.bin", image);
  areas.AddArea("NODELIST", "FILES/NODELIST", orvane::AreaOrigin::kListed);
  areas.AddArea("SYSOP.TOOLS", "FILES/TOOLS", orvane::AreaOrigin::kListed);
  areas.AddArea("EMPTY.DIR", "", orvane::AreaOrigin::kListed);
  areas.AddArea("NEWAREA", "/FIDO/FILES/NEWAREA", orvane::AreaOrigin::kCreated);
  orvane::AreasBinImage(areas, &image);
  Put(corpus / "areas_bin", "station.bin", image);

  orvane::PackerTable packers;
  packers.Add(Packer("ZIP.DOS", 0, "PK\x03\x04", "ZIP", "unzip -o -j -qq -C %a %f -d %p"));
  packers.Add(Packer("ARJ.DOS", 0, "\x60\xEA", "ARJ", "arj e -+ -y %a %p %f FILE_ID.DIZ"));
  packers.Add(Packer("LHA.DOS", 2, "-lh", "LZH", "lha eqfiw=%p %a %f FILE_ID.DIZ"));
  packers.Add(Packer("TAIL.DOS", -16, "END", "", "tail %a"));
  Put(corpus / "packers_bin", "dos.bin", orvane::PackersBinImage(packers, orvane::OsType::kDos));
  Put(corpus / "packers_bin", "w32.bin", orvane::PackersBinImage(packers, orvane::OsType::kW32));
  orvane::PackerTable none;
  Put(corpus / "packers_bin", "empty.bin", orvane::PackersBinImage(none, orvane::OsType::kOs2));
  return 0;
}
