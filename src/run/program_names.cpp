#include "run/program_names.h"

#include "util/text.h"

namespace orvane {

ProgramNames ProgramNamesOf(std::string_view program_path) {
  ProgramNames names;
  std::size_t cut = program_path.find_last_of('/');
  names.dir = cut == std::string_view::npos ? std::string("./")
                                            : std::string(program_path.substr(0, cut + 1));
  std::string name(cut == std::string_view::npos ? program_path : program_path.substr(cut + 1));
  std::size_t dot = name.rfind('.');
  if (dot != std::string::npos && dot > 0) name.resize(dot);
  // The configuration, log and error names are made from an 8.3 base name.
  CutTo(name, 8);
  names.name = std::move(name);
  return names;
}

}  // namespace orvane
