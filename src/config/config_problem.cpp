#include "config/config_problem.h"

#include <algorithm>

#include "util/console.h"
#include "util/format.h"
#include "util/runtime_error.h"

namespace orvane {

std::string PlaceText(const LinePlace& place) {
  return place.file + " line " + DecimalText(place.line);
}

std::string PlaceSuffix(const LinePlace& place) {
  if (place.line <= 0) return {};
  return " (" + PlaceText(place) + ")";
}

std::string ShownProblem(const ConfigProblem& problem) {
  switch (problem.severity) {
    case Severity::kNote:
      return "Note: " + problem.text;
    case Severity::kWarning:
      return "Warning: " + problem.text;
    case Severity::kError:
      break;
  }
  return "Error: " + problem.text;
}

bool HasError(const ConfigProblems& problems) {
  return std::any_of(problems.begin(), problems.end(), [](const ConfigProblem& problem) {
    return problem.severity == Severity::kError;
  });
}

// Shows every problem; ends the run after them when one is an error.
// Warnings are kept in `shown` for the log.
void ShowProblems(Console& console, const ConfigProblems& problems, bool* warned,
                  std::vector<std::string>* shown) {
  for (const ConfigProblem& problem : problems) {
    const std::string line = ShownProblem(problem);
    console.Alert(line);
    if (problem.severity == Severity::kError) continue;
    *warned = true;
    if (shown != nullptr) shown->push_back(line);
  }
  if (HasError(problems)) {
    console.Flush();
    throw FatalStop::Exit(1);
  }
}

}  // namespace orvane
