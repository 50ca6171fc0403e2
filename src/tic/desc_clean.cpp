#include "tic/desc_clean.h"

#include <array>

#include "run/run_context.h"
#include "tic/file_list.h"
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
  // Removal comes first because it can join run characters: "-|-" becomes "--", which CutRuns then
  // drops. Squeezing comes last to close the gaps that both steps leave.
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
  // Earlier passes can create runs for later ones: in "=--=" the dashes go first, and the "=="
  // left behind goes in the next pass.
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
    // char may be signed, so code 130 would be negative without the cast.
    if (letters.Contains(static_cast<unsigned char>(c))) return true;
  }
  return false;
}

bool MatchesCutLine(const Settings& settings, std::string_view text) {
  for (const std::string& cut : settings.cutlines) {
    // An empty cutline would be found in every text and drop every line.
    if (!cut.empty() && text.find(cut) != std::string_view::npos) return true;
  }
  return false;
}

void CleanDescFile(RunContext& run, std::string_view path) {
  Host& host = run.host;
  const Settings& settings = run.settings;
  TextReader in(host);
  if (!in.Open(path)) return;
  const std::string temp = TempFileName(run, settings.tempdir, kDescTempSuffix);
  TemporaryFile guard(host, temp);
  TextWriter out(host);
  if (!out.Create(temp)) return;

  int lines_read = 0;
  int blank_run = 0;
  std::string line;
  std::string next;
  bool have_line = in.ReadLine(&line);
  while (have_line) {
    // One line of look-ahead tells the last line of the file.
    bool have_next = in.ReadLine(&next);
    bool is_last = !have_next;
    ++lines_read;
    bool drop = MatchesCutLine(settings, line) ||
                (settings.cutgraph.notxt && !HasLetter(line));
    if (!drop) {
      if (settings.cutgraph.diz) line = CleanDizLine(line);
      bool blank = TrimCopy(line).empty();
      if (settings.cutgraph.spc) {
        drop = blank;
      } else {
        blank_run = blank ? blank_run + 1 : 0;
        drop = blank_run > 1 || (blank_run > 0 && is_last) || blank_run == lines_read;
      }
    }
    if (!drop) out.WriteLine(line);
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
