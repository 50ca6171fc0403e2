#include "lists/all_files_text.h"

#include "util/format.h"
#include "util/text.h"

namespace orvane {

namespace {

constexpr std::size_t kNameWidth = 12;
constexpr std::size_t kSizeWidth = 9;
// The name, the size and the date, each with the blank after it.
constexpr std::size_t kDescColumn = kNameWidth + 1 + kSizeWidth + 1 + 10 + 1;

void AddLine(std::string& text, std::string_view line) {
  text.append(line);
  text += "\r\n";
}

std::string RightAligned(const std::string& value, std::size_t width) {
  return value.size() >= width ? value : Spaces(width - value.size()) + value;
}

void AddFile(std::string& text, const ListedFile& file) {
  std::string line;
  if (file.name.size() > kNameWidth) {
    AddLine(text, file.name);
    line = Spaces(kNameWidth);
  } else {
    line = PadRight(file.name, kNameWidth);
  }
  line += " ";
  if (file.present) {
    line += RightAligned(DecimalText(file.size), kSizeWidth) + " " + IsoDateText(file.date);
  } else {
    line += RightAligned("missing", kSizeWidth) + Spaces(11);
  }
  line += " ";
  const std::string& first = file.description.empty() ? std::string() : file.description[0];
  if (first.empty()) {
    line.erase(line.find_last_not_of(' ') + 1);
  } else {
    line += first;
  }
  AddLine(text, line);
  for (std::size_t i = 1; i < file.description.size(); ++i) {
    const std::string& more = file.description[i];
    AddLine(text, more.empty() ? std::string() : Spaces(kDescColumn) + more);
  }
}

}  // namespace

std::string AllFilesText(const std::vector<ListedArea>& areas) {
  std::string text;
  for (std::size_t n = 0; n < areas.size(); ++n) {
    const ListedArea& area = areas[n];
    if (n > 0) AddLine(text, "");
    const std::string header = "Area " + area.tag + " (" + AreaSummary(area) + ")";
    AddLine(text, header);
    AddLine(text, std::string(header.size(), '-'));
    for (const ListedFile& file : area.files) AddFile(text, file);
  }
  return text;
}

}  // namespace orvane
