#include "lists/desc_show.h"

#include "lists/desc_clean.h"
#include "util/text.h"
#include "util/text_file.h"

namespace orvane {

namespace {

// Calls `write` with each piece of the line (DescPieces); a line that fits
// the width is its one piece, as it is.
template <typename Write>
void ForPieces(std::string_view line, std::size_t width, Write write) {
  if (line.size() <= width) {
    write(line);
    return;
  }
  for (const std::string& piece : DescPieces(line, width)) write(piece);
}

// Calls `write` with each piece of the text that the cutgraph rules keep.
template <typename Write>
void ForKeptPieces(const CutGraph& cutgraph, std::string_view text, std::size_t width,
                   Write write) {
  ForPieces(text, width, [&](std::string_view piece) {
    if (!CutgraphDropsText(cutgraph, piece)) write(piece);
  });
}

void ShowDescLine(Reporter& reporter, std::string_view line) {
  ForPieces(line, kConsoleDescWidth,
            [&](std::string_view piece) { reporter.Show(kDescLabel, piece); });
  ForPieces(line, kLogDescWidth,
            [&](std::string_view piece) { reporter.Log('>', kLogDescPrefix, piece); });
}

}  // namespace

std::vector<std::string> DescPieces(std::string_view line, std::size_t width) {
  std::vector<std::string> pieces;
  std::string rest(line);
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

void ShowDescFile(Host& host, Reporter& reporter, std::string_view path) {
  TextReader in(host);
  if (!in.Open(path)) return;
  std::string line;
  while (in.ReadLine(&line)) ShowDescLine(reporter, line);
}

void ShowDescLines(Reporter& reporter, const std::vector<std::string>& lines) {
  for (const std::string& line : lines) ShowDescLine(reporter, line);
}

void ShowDescText(Reporter& reporter, const CutGraph& cutgraph, std::string_view text) {
  ForKeptPieces(cutgraph, text, kConsoleDescWidth,
                [&](std::string_view piece) { reporter.Show(kDescLabel, piece); });
}

void LogDescText(Reporter& reporter, const CutGraph& cutgraph, std::string_view text) {
  ForKeptPieces(cutgraph, text, kLogDescWidth,
                [&](std::string_view piece) { reporter.Log('>', kLogDescPrefix, piece); });
}

std::vector<std::string> AnnouncedDescLines(const Description& description,
                                            const CutGraph& cutgraph) {
  std::vector<std::string> shown;
  if (description.source == Description::Source::kText) {
    ForKeptPieces(cutgraph, description.text(), kAnnounceDescWidth,
                  [&](std::string_view piece) { shown.emplace_back(piece); });
    return shown;
  }
  for (const std::string& line : description.lines) {
    for (std::string& piece : DescPieces(line, kAnnounceDescWidth)) {
      shown.push_back(std::move(piece));
    }
  }
  return shown;
}

}  // namespace orvane
