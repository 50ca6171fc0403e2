// A TIC file as it comes from the inbound directory, read through the POSIX
// host, and the fields the pipeline takes from it.
#include <cstddef>
#include <cstdint>
#include <string>

#include "config/keyword_list.h"
#include "fuzz_support.h"
#include "tic/long_names.h"
#include "tic/tic_fields.h"
#include "tic/tic_reader.h"
#include "util/text.h"

namespace {

using orvane::fuzz::FuzzRun;

bool IsUpper(const std::string& text) { return text == orvane::UpCaseCopy(text); }

void CheckField(const std::string& field, std::size_t width) {
  FUZZ_CHECK(field.size() <= width);
  FUZZ_CHECK(IsUpper(field));
}

void CheckKeptName(const std::string& name) {
  if (orvane::IsDosName(name)) CheckField(name, 12);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  static FuzzRun fuzz("tic");
  fuzz.WriteFile("IN.TIC", orvane::fuzz::InputText(data, size));

  orvane::KeywordList tic;
  FUZZ_CHECK(orvane::ReadTic(fuzz.host, tic, fuzz.dir.Sub("in.tic")));
  for (const orvane::KeywordEntry& entry : tic.entries()) {
    FUZZ_CHECK(!entry.keyword.empty() && entry.keyword.size() <= 25);
    FUZZ_CHECK(IsUpper(entry.keyword));
    // Lines are taken up to 1024 characters, so that a long name is seen whole.
    FUZZ_CHECK(entry.value.size() <= 1024);
    FUZZ_CHECK(entry.value.find_first_of("\r\n\x1A") == std::string::npos);
    FUZZ_CHECK(tic.CountOf(entry.keyword) >= 1);
  }

  CheckField(orvane::TicAreaTag(tic), 50);
  FUZZ_CHECK(orvane::TicSender(tic).size() <= 60);
  // A file name is kept whole: an 8.3 name upper-cased, a long one as
  // written.
  const std::string file = orvane::TicFileName(tic);
  CheckKeptName(file);
  CheckKeptName(orvane::TicReplaces(tic));
  CheckField(orvane::TicCrcText(tic), 255);
  // A name with a directory part never passes as an inbound file.
  if (file.find_first_of(":/\\") != std::string::npos) {
    FUZZ_CHECK(orvane::NamesNoInboundFile(file));
  }
  for (const orvane::KeywordEntry& entry : tic.entries()) {
    orvane::NamesNoInboundFile(entry.value);
  }

  fuzz.RemoveFile("IN.TIC");
  FUZZ_CHECK(fuzz.host.refused() == 0);
  fuzz.Forget();
  return 0;
}
