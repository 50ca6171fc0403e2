#include "lists/descriptions.h"

#include <vector>

#include "lists/archive_description.h"
#include "util/text.h"
#include "util/text_file.h"

namespace orvane {

std::string DescFilePath(const Settings& settings) { return settings.tempdir + kDescFileName; }

Description ReadDescriptionFile(Host& host, std::string_view path) {
  Description description = Description::Lines({});
  TextReader in(host);
  if (!in.Open(path)) {
    description.readable = false;
    return description;
  }
  std::string line;
  while (in.ReadLine(&line)) description.lines.push_back(line);
  return description;
}

std::optional<std::vector<std::string>> DescriptionSources::WriteLongDescription(
    const KeywordList& tic) {
  const std::string path = DescFilePath(settings_);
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
  TextWriter out(host_);
  if (!out.Create(path)) return std::nullopt;
  if (!plain) {
    for (int n = 1; n <= count; ++n) out.WriteLine(tic.GetNthValue("LDESC", n));
    out.Close();
    CleanDescFile(host_, temp_names_, settings_, path);
    ShowDescFile(host_, reporter_, path);
    return std::nullopt;
  }
  lines = CleanDescLines(settings_, std::move(lines));
  for (const std::string& line : lines) out.WriteLine(line);
  out.Close();
  ShowDescLines(reporter_, lines);
  return lines;
}

void DescriptionSources::ExtractDescription(std::string_view archive_path) {
  const std::string path = DescFilePath(settings_);
  if (!TakeArchiveDescription(host_, reporter_, temp_names_, packers_, settings_.tempdir,
                              archive_path, path)) {
    return;
  }
  CleanDescFile(host_, temp_names_, settings_, path);
  ShowDescFile(host_, reporter_, path);
}

std::string DescriptionSources::TicDescription(const KeywordList& tic) {
  const std::string& value = tic.GetValue("DESC");
  std::string text =
      IsAbsent(value) || value.empty() ? std::string(kNoDescription) : CutCopy(value);
  if (settings_.cutgraph.desc) {
    // Two passes of CutRuns: the first can leave new runs behind where a
    // run of another character closed up.
    text = SqueezeSpaces(CutRuns(CutRuns(RemoveCharSet(text, GraphicChars()))));
  }
  ShowDescText(reporter_, settings_.cutgraph, text);
  LogDescText(reporter_, settings_.cutgraph, text);
  return text;
}

}  // namespace orvane
