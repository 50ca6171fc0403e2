// The description of a filed file as one value: where it came from and its
// lines. It goes into the area's FILES.BBS and into the announcement.
#pragma once

#include <string>
#include <vector>

namespace orvane {

struct Description {
  enum class Source {
    kText,  // DESC (or "No description"): one text, cleaned under cutgraph's DESC
    kFile,  // the description file (LDESC lines or file_id.diz), cleaned
  };
  Source source = Source::kText;
  // kText: the one text. kFile: the file's lines, each at most 255
  // characters, none holding a line end.
  std::vector<std::string> lines;
  // kFile only: false when the file could not be read back; such a
  // description gives no FILES.BBS entry and no announced lines.
  bool readable = true;

  static Description Text(std::string text) {
    return Description{Source::kText, {std::move(text)}, true};
  }
  static Description Lines(std::vector<std::string> lines) {
    return Description{Source::kFile, std::move(lines), true};
  }
  const std::string& text() const { return lines.front(); }
};

}  // namespace orvane
