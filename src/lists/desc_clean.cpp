#include "lists/desc_clean.h"

#include <array>

#include "util/files.h"
#include "util/text_file.h"

namespace orvane {

namespace {

CharSet MakeGraphicChars() {
  CharSet set;
  set.AddRange(0, 31);
  set.Add(124);
  set.AddRange(176, 223);
  set.AddRange(242, 255);
  return set;
}

CharSet MakeLetterChars() {
  CharSet set;
  set.AddRange(65, 90);
  set.AddRange(97, 122);
  set.AddRange(128, 175);
  set.AddRange(224, 239);
  return set;
}

// One line through the DIZ cleaning: graphic characters out, runs cut once,
// spaces squeezed. (A DESC text gets two passes of CutRuns, a file line one.)
std::string CleanDizLine(std::string_view line) {
  return SqueezeSpaces(CutRuns(RemoveCharSet(line, GraphicChars())));
}

}  // namespace

const CharSet& GraphicChars() {
  static const CharSet set = MakeGraphicChars();
  return set;
}

const CharSet& LetterChars() {
  static const CharSet set = MakeLetterChars();
  return set;
}

std::string CutRuns(std::string_view text) {
  std::string current(text);
  for (char c : kRunChars) {
    if (current.find(c) == std::string::npos) continue;
    std::string next;
    next.reserve(current.size());
    for (std::size_t i = 0; i < current.size(); ++i) {
      if (current[i] == c) {
        // Neighbours are those of the text before this character's pass.
        bool left = i > 0 && current[i - 1] == c;
        bool right = i + 1 < current.size() && current[i + 1] == c;
        if (left || right) continue;
      }
      next.push_back(current[i]);
    }
    current = std::move(next);
  }
  return current;
}

std::string SqueezeSpaces(std::string_view text) {
  std::size_t first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  std::size_t last = text.find_last_not_of(' ');
  std::string out;
  out.reserve(last - first + 1);
  for (std::size_t i = first; i <= last; ++i) {
    if (text[i] == ' ' && out.back() == ' ') continue;
    out.push_back(text[i]);
  }
  return out;
}

bool HasLetter(std::string_view text) {
  const CharSet& letters = LetterChars();
  for (char c : text) {
    if (letters.Contains(static_cast<unsigned char>(c))) return true;
  }
  return false;
}

bool CutgraphDropsText(const CutGraph& cutgraph, std::string_view text) {
  return (cutgraph.spc && TrimCopy(text).empty()) || (cutgraph.notxt && !HasLetter(text));
}

bool MatchesCutLine(const Settings& settings, std::string_view text) {
  for (const std::string& cut : settings.cutlines) {
    if (!cut.empty() && text.find(cut) != std::string_view::npos) return true;
  }
  return false;
}

bool DescCleaner::Keep(std::string& line, bool is_last) {
  ++lines_read_;
  if (MatchesCutLine(settings_, line) || (settings_.cutgraph.notxt && !HasLetter(line))) {
    return false;
  }
  if (settings_.cutgraph.diz) line = CleanDizLine(line);
  const bool blank = TrimCopy(line).empty();
  if (settings_.cutgraph.spc) return !blank;
  blank_run_ = blank ? blank_run_ + 1 : 0;
  return !(blank_run_ > 1 || (blank_run_ > 0 && is_last) || blank_run_ == lines_read_);
}

std::vector<std::string> CleanDescLines(const Settings& settings, std::vector<std::string> lines) {
  DescCleaner cleaner(settings);
  std::vector<std::string> kept;
  kept.reserve(lines.size());
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (cleaner.Keep(lines[i], i + 1 == lines.size())) kept.push_back(std::move(lines[i]));
  }
  return kept;
}

void CleanDescFile(Host& host, TempNames& temp_names, const Settings& settings,
                   std::string_view path) {
  TextReader in(host);
  if (!in.Open(path)) return;
  const std::string temp = temp_names.Draw(settings.tempdir, kDescTempSuffix);
  TemporaryFile guard(host, temp);
  TextWriter out(host);
  if (!out.Create(temp)) return;

  DescCleaner cleaner(settings);
  std::string line;
  std::string next;
  bool have_line = in.ReadLine(&line);
  while (have_line) {
    // One line of look-ahead tells the last line of the file.
    bool have_next = in.ReadLine(&next);
    if (cleaner.Keep(line, !have_next)) out.WriteLine(line);
    line.swap(next);
    have_line = have_next;
  }
  in.Close();
  out.Close();
  // Clearing read-only first keeps ForceDelete's meaning; the replacing
  // rename never leaves a moment without a description file.
  host.SetReadOnly(path, false);
  if (host.RenameReplacing(temp, path) == kDosOk) guard.Release();
}

}  // namespace orvane
