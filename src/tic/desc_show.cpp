#include "tic/desc_show.h"

#include "run/run_context.h"
#include "tic/desc_clean.h"
#include "util/text.h"
#include "util/text_file.h"

namespace orvane {

namespace {

bool SkippedPiece(const CutGraph& cutgraph, std::string_view piece) {
  return (cutgraph.spc && TrimCopy(piece).empty()) || (cutgraph.notxt && !HasLetter(piece));
}

// Calls `write` with each piece of the text that the cutgraph rules keep.
template <typename Write>
void ForKeptPieces(const RunContext& run, std::string_view text, std::size_t width, Write write) {
  for (const std::string& piece : DescPieces(text, width)) {
    if (!SkippedPiece(run.settings.cutgraph, piece)) write(piece);
  }
}

}  // namespace

std::vector<std::string> DescPieces(std::string_view line, std::size_t width) {
  std::vector<std::string> pieces;
  std::string rest(line);
  // Runs at least once, so an empty line gives one empty piece and still shows as a line.
  do {
    std::string head;
    std::string next;
    SplitAtWidth(rest, &head, &next, width, false);
    pieces.push_back(std::move(head));
    // Every split shortens the rest; the guard only protects against a
    // width of 0.
    if (next.size() >= rest.size()) break;
    rest = std::move(next);
  } while (!rest.empty());
  return pieces;
}

namespace {

void ShowDescLine(RunContext& run, std::string_view line) {
  for (const std::string& piece : DescPieces(line, kConsoleDescWidth)) {
    run.console.Line(std::string(kDescPrefix) + piece);
  }
  for (const std::string& piece : DescPieces(line, kLogDescWidth)) {
    run.WriteLog('>', std::string(kLogDescPrefix) + piece);
  }
}

}  // namespace

void ShowDescFile(RunContext& run, std::string_view path) {
  TextReader in(run.host);
  if (!in.Open(path)) return;
  std::string line;
  while (in.ReadLine(&line)) ShowDescLine(run, line);
}

void ShowDescLines(RunContext& run, const std::vector<std::string>& lines) {
  for (const std::string& line : lines) ShowDescLine(run, line);
}

void AnnounceDescFile(RunContext& run, std::string_view path) {
  if (!run.announce) return;
  TextReader in(run.host);
  if (!in.Open(path)) return;
  std::string line;
  while (in.ReadLine(&line)) {
    for (const std::string& piece : DescPieces(line, kAnnounceDescWidth)) {
      run.announce->WriteLine(std::string(kDescPrefix) + piece);
    }
  }
}

void ShowDescText(RunContext& run, std::string_view text) {
  ForKeptPieces(run, text, kConsoleDescWidth, [&](const std::string& piece) {
    run.console.Line(std::string(kDescPrefix) + piece);
  });
}

void LogDescText(RunContext& run, std::string_view text) {
  ForKeptPieces(run, text, kLogDescWidth, [&](const std::string& piece) {
    run.WriteLog('>', std::string(kLogDescPrefix) + piece);
  });
}

void AnnounceDescText(RunContext& run, std::string_view text) {
  if (!run.announce) return;
  ForKeptPieces(run, text, kAnnounceDescWidth, [&](const std::string& piece) {
    run.announce->WriteLine(std::string(kDescPrefix) + piece);
  });
}

}  // namespace orvane
