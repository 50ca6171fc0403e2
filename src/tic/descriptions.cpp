#include "tic/descriptions.h"

#include <vector>

#include "tic/archive_description.h"
#include "run/run_context.h"
#include "util/text.h"
#include "util/text_file.h"

namespace orvane {

std::string DescFilePath(const RunContext& run) {
  return run.settings.tempdir + kDescFileName;
}

void WriteLongDescription(RunContext& run, const KeywordList& tic) {
  const std::string path = DescFilePath(run);
  const int count = tic.CountOf("LDESC");
  // The lines are cleaned before they are written, so that the file is
  // written once. A file would give back each line cut to 255 characters;
  // a value holding a line end or Ctrl-Z would read back otherwise, and
  // takes the way through the file.
  std::vector<std::string> lines;
  lines.reserve(static_cast<std::size_t>(count));
  bool plain = true;
  for (int n = 1; n <= count; ++n) {
    const std::string& value = tic.GetNthValue("LDESC", n);
    if (value.find_first_of("\r\n\x1a") != std::string::npos) plain = false;
    lines.push_back(CutCopy(value));
  }
  TextWriter out(run.host);
  if (!out.Create(path)) return;
  if (!plain) {
    for (int n = 1; n <= count; ++n) out.WriteLine(tic.GetNthValue("LDESC", n));
    out.Close();
    CleanDescFile(run, path);
    ShowDescFile(run, path);
    return;
  }
  lines = CleanDescLines(run.settings, std::move(lines));
  for (const std::string& line : lines) out.WriteLine(line);
  out.Close();
  ShowDescLines(run, lines);
}

void ExtractDescription(RunContext& run, std::string_view archive_path) {
  const std::string path = DescFilePath(run);
  if (!TakeArchiveDescription(run, archive_path, path)) return;
  CleanDescFile(run, path);
  ShowDescFile(run, path);
}

std::string TicDescription(RunContext& run, const KeywordList& tic) {
  const std::string& value = tic.GetValue("DESC");
  std::string text = IsAbsent(value) || value.empty() ? std::string(kNoDescription)
                                                      : CutCopy(value);
  if (run.settings.cutgraph.desc) {
    // Two passes of CutRuns: the first can leave new runs behind where a
    // run of another character closed up.
    text = SqueezeSpaces(CutRuns(CutRuns(RemoveCharSet(text, GraphicChars()))));
  }
  ShowDescText(run, text);
  LogDescText(run, text);
  return text;
}

}  // namespace orvane
