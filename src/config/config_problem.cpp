#include "config/config_problem.h"

#include <algorithm>

#include "util/format.h"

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

}  // namespace orvane
