#include "tic/descriptions.h"

#include "packers/extract_diz.h"
#include "run/run_context.h"
#include "util/text.h"
#include "util/text_file.h"

namespace orvane {

std::string DescFilePath(const RunContext& run) {
  return run.settings.tempdir + kDescFileName;
}

void WriteLongDescription(RunContext& run, const KeywordList& tic) {
  const std::string path = DescFilePath(run);
  TextWriter out(run.host);
  if (!out.Create(path)) return;
  const int count = tic.CountOf("LDESC");
  for (int n = 1; n <= count; ++n) out.WriteLine(tic.GetNthValue("LDESC", n));
  out.Close();
  CleanDescFile(run, path);
  ShowDescFile(run, path);
}

void ExtractDescription(RunContext& run, std::string_view archive_path) {
  if (!ExtractDiz(run, archive_path, run.settings.tempdir)) return;
  const std::string path = DescFilePath(run);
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
