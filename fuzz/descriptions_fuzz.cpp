// A description file (from an archive or a TIC's LDESC lines) cleaned in
// place under every cutgraph and cutlines setting, then shown on the
// console, in the log and in the announcement, and its lines split at the
// three widths.
//
// Input: one byte of switches (bit 0 DESC, 1 DIZ, 2 SPC, 3 NOTXT, 4 the file
// is read-only), then the file; or, when a 0x1E byte follows, the cutlines
// texts (one per LF-ended line) before it and the file after it.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "config/keyword_list.h"
#include "fuzz_support.h"
#include "lists/descriptions.h"
#include "report/announce_file.h"
#include "util/text.h"
#include "util/text_file.h"

namespace {

using orvane::fuzz::FuzzRun;

constexpr char kPartSeparator = '\x1E';
constexpr std::size_t kWidths[] = {orvane::kConsoleDescWidth, orvane::kLogDescWidth,
                                   orvane::kAnnounceDescWidth};

std::string WithoutSpaces(std::string_view text) { return orvane::RemoveChars(text, " "); }
bool IsBlank(std::string_view text) { return orvane::TrimCopy(text).empty(); }

// The lines of a file as the program reads them.
std::vector<std::string> ReadLines(orvane::Host& host, const std::string& path) {
  std::vector<std::string> lines;
  orvane::TextReader in(host);
  if (!in.Open(path)) return lines;
  std::string line;
  while (in.ReadLine(&line)) lines.push_back(line);
  in.Close();
  return lines;
}

// Text split at '\n' (a last part without one included when not empty).
std::vector<std::string> SplitLf(std::string_view text) {
  std::vector<std::string> lines;
  while (!text.empty()) {
    std::size_t end = text.find('\n');
    lines.emplace_back(text.substr(0, end));
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
  }
  return lines;
}

bool IsSubsequence(const std::vector<std::string>& part, const std::vector<std::string>& whole) {
  std::size_t at = 0;
  for (const std::string& line : part) {
    while (at < whole.size() && whole[at] != line) ++at;
    if (at == whole.size()) return false;
    ++at;
  }
  return true;
}

void CheckPieces(std::string_view line) {
  for (std::size_t width : kWidths) {
    std::vector<std::string> pieces = orvane::DescPieces(line, width);
    FUZZ_CHECK(!pieces.empty());
    std::string joined;
    for (const std::string& piece : pieces) {
      FUZZ_CHECK(piece.size() <= width);
      joined += piece;
    }
    // Only the blanks at the breaks go.
    FUZZ_CHECK(WithoutSpaces(joined) == WithoutSpaces(line));
    std::string head;
    std::string rest;
    orvane::SplitAtWidth(line, &head, &rest, width, true);
    FUZZ_CHECK(head.size() == width);
    FUZZ_CHECK(rest.size() <= line.size());
    FUZZ_CHECK(line.substr(line.size() - rest.size()) == rest);
  }
}

// Lines of the collected console text that carry `prefix`, prefix removed.
std::vector<std::string> PrefixedLines(const std::string& text, std::string_view prefix) {
  std::vector<std::string> out;
  for (const std::string& line : SplitLf(text)) {
    FUZZ_CHECK(line.compare(0, prefix.size(), prefix) == 0);
    out.push_back(line.substr(prefix.size()));
  }
  return out;
}

void CheckShown(const std::vector<std::string>& shown, std::size_t width,
                const orvane::CutGraph& cutgraph, bool rules_apply) {
  for (const std::string& piece : shown) {
    FUZZ_CHECK(piece.size() <= width);
    if (!rules_apply) continue;
    if (cutgraph.spc) FUZZ_CHECK(!IsBlank(piece));
    if (cutgraph.notxt) FUZZ_CHECK(orvane::HasLetter(piece));
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  static FuzzRun fuzz("desc");
  static const bool made_temp = fuzz.host.MakeDir(fuzz.dir.Sub("TEMP")) == orvane::kDosOk;
  FUZZ_CHECK(made_temp);
  if (size == 0) return 0;

  const uint8_t switches = data[0];
  std::string_view rest = orvane::fuzz::InputText(data + 1, size - 1);
  orvane::Settings& settings = fuzz.settings;
  settings.tempdir = fuzz.dir.Sub("TEMP") + "/";
  settings.cutgraph = {(switches & 1) != 0, (switches & 2) != 0, (switches & 4) != 0,
                       (switches & 8) != 0};
  settings.cutlines.clear();
  std::vector<std::string_view> parts = orvane::fuzz::SplitInput(rest, kPartSeparator, 2);
  std::string_view file = parts.back();
  if (parts.size() == 2) {
    for (std::string& text : SplitLf(parts[0])) {
      orvane::CutTo(text);
      if (!text.empty()) settings.cutlines.insert(text);
    }
  }

  const std::string path = orvane::DescFilePath(fuzz.settings);
  fuzz.WriteFile("TEMP/FILE_ID.DIZ", file);
  const std::vector<std::string> before = ReadLines(fuzz.host, path);
  if ((switches & 16) != 0) fuzz.host.SetReadOnly(path, true);

  orvane::CleanDescFile(fuzz.host, fuzz.temp_names, fuzz.settings, path);

  // Cleaned, never lost, and no temporary left behind.
  std::vector<orvane::DirEntry> entries;
  FUZZ_CHECK(fuzz.host.FindFiles(settings.tempdir + "*.*", orvane::kAttrAll, &entries) ==
             orvane::kDosOk);
  FUZZ_CHECK(entries.size() == 1 && orvane::UpCaseCopy(entries[0].name) == "FILE_ID.DIZ");
  const std::string cleaned_text = fuzz.ReadFile("TEMP/FILE_ID.DIZ");
  FUZZ_CHECK(cleaned_text.empty() || cleaned_text.size() >= 2);
  FUZZ_CHECK(cleaned_text.empty() || cleaned_text.compare(cleaned_text.size() - 2, 2, "\r\n") == 0);
  const std::vector<std::string> after = orvane::fuzz::CrLfLines(cleaned_text);
  FUZZ_CHECK(ReadLines(fuzz.host, path) == after);
  const orvane::CutGraph& cutgraph = settings.cutgraph;
  if (!cutgraph.diz) FUZZ_CHECK(IsSubsequence(after, before));
  for (std::size_t i = 0; i < after.size(); ++i) {
    const std::string& line = after[i];
    FUZZ_CHECK(line.size() <= orvane::kTextCapacity);
    if (!cutgraph.diz) FUZZ_CHECK(!orvane::MatchesCutLine(settings, line));
    if (cutgraph.notxt) FUZZ_CHECK(orvane::HasLetter(line));
    if (cutgraph.spc) FUZZ_CHECK(!IsBlank(line));
    if (!cutgraph.spc && i > 0) FUZZ_CHECK(!(IsBlank(line) && IsBlank(after[i - 1])));
    if (cutgraph.diz) {
      FUZZ_CHECK(line == orvane::SqueezeSpaces(line));
      FUZZ_CHECK(orvane::RemoveCharSet(line, orvane::GraphicChars()) == line);
    }
    CheckPieces(line);
  }

  // The file on the console and in the log, each line in pieces.
  fuzz.Forget();
  orvane::ShowDescFile(fuzz.host, fuzz.reporter, path);
  std::size_t console_pieces = 0;
  std::size_t log_pieces = 0;
  for (const std::string& line : after) {
    console_pieces += orvane::DescPieces(line, orvane::kConsoleDescWidth).size();
    log_pieces += orvane::DescPieces(line, orvane::kLogDescWidth).size();
  }
  std::vector<std::string> shown = PrefixedLines(fuzz.TakeConsole(), orvane::kDescLabel);
  FUZZ_CHECK(shown.size() == console_pieces);
  CheckShown(shown, orvane::kConsoleDescWidth, cutgraph, false);
  FUZZ_CHECK(fuzz.log.size() == log_pieces);
  for (const std::string& entry : fuzz.log) {
    FUZZ_CHECK(entry.compare(0, 8, "> Desc: ") == 0);
    FUZZ_CHECK(entry.size() <= 8 + orvane::kLogDescWidth);
  }
  fuzz.log.clear();

  // The file and its first line as a DESC text into the announcement.
  const std::string first = after.empty() ? std::string() : after.front();
  std::vector<std::string> pieces =
      orvane::AnnouncedDescLines(orvane::ReadDescriptionFile(fuzz.host, path), cutgraph);
  const std::size_t file_pieces = pieces.size();
  for (std::string& piece :
       orvane::AnnouncedDescLines(orvane::Description::Text(first), cutgraph)) {
    pieces.push_back(std::move(piece));
  }
  orvane::AnnounceSettings announce_settings;
  announce_settings.msgtxtfile = fuzz.dir.Sub("ANNOUNCE.TXT");
  const orvane::RunStats stats;
  orvane::AnnounceFile text_file(fuzz.host, announce_settings, stats);
  FUZZ_CHECK(text_file.Create());
  orvane::AnnouncedFile block;
  block.description = pieces;
  text_file.AddFile(block);
  text_file.Close();
  std::size_t announce_pieces = 0;
  for (const std::string& line : after) {
    announce_pieces += orvane::DescPieces(line, orvane::kAnnounceDescWidth).size();
  }
  FUZZ_CHECK(file_pieces == announce_pieces);
  // The block's empty line and its Area, From, File and Size lines come first.
  std::vector<std::string> announced = orvane::fuzz::CrLfLines(fuzz.ReadFile("ANNOUNCE.TXT"));
  FUZZ_CHECK(announced.size() == 5 + pieces.size());
  announced.erase(announced.begin(), announced.begin() + 5);
  for (std::string& line : announced) {
    FUZZ_CHECK(line.compare(0, orvane::kDescLabel.size(), orvane::kDescLabel) == 0);
    line.erase(0, orvane::kDescLabel.size());
  }
  FUZZ_CHECK(announced == pieces);
  CheckShown(announced, orvane::kAnnounceDescWidth, cutgraph, false);
  CheckShown(std::vector<std::string>(announced.begin() + announce_pieces, announced.end()),
             orvane::kAnnounceDescWidth, cutgraph, true);

  // The raw input text as a TIC's DESC, cleaned and shown under the rules.
  orvane::KeywordList tic;
  tic.AddLine("DESC", orvane::CutCopy(before.empty() ? std::string() : before.front()));
  const std::string text = orvane::DescriptionSources(fuzz.host, fuzz.reporter, fuzz.settings,
                                                      fuzz.temp_names, fuzz.packers)
                               .TicDescription(tic);
  FUZZ_CHECK(text.size() <= orvane::kTextCapacity);
  CheckShown(PrefixedLines(fuzz.TakeConsole(), orvane::kDescLabel), orvane::kConsoleDescWidth,
             cutgraph, true);
  for (const std::string& entry : fuzz.log) {
    FUZZ_CHECK(entry.size() <= 8 + orvane::kLogDescWidth);
  }
  CheckPieces(text);

  fuzz.RemoveFile("TEMP/FILE_ID.DIZ");
  fuzz.RemoveFile("ANNOUNCE.TXT");
  FUZZ_CHECK(fuzz.host.refused() == 0);
  fuzz.Forget();
  return 0;
}
