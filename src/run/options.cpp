#include "run/options.h"

#include <algorithm>
#include <optional>

#include "util/crc32.h"
#include "util/files.h"
#include "util/format.h"
#include "util/product.h"
#include "util/shown_text.h"
#include "util/text.h"

namespace orvane {

namespace {

// Longer switches first, so that "/DOS" is not read as "/D" and "OS".
constexpr std::string_view kDosSwitches[] = {"/DOS", "/W32", "/OS2", "/BC", "/BP", "/?", "/D"};

// True when the word is nothing but DOS switches one after another.
bool IsDosSwitchText(std::string_view word) {
  const std::string upper = UpCaseCopy(word);
  std::string_view rest(upper);
  while (!rest.empty()) {
    auto known = std::find_if(std::begin(kDosSwitches), std::end(kDosSwitches),
                              [&](std::string_view s) { return rest.substr(0, s.size()) == s; });
    if (known == std::end(kDosSwitches)) return false;
    rest.remove_prefix(known->size());
  }
  return true;
}

bool HoldsControlByte(std::string_view text) {
  return std::any_of(text.begin(), text.end(), IsControlByte);
}

class Parser {
 public:
  explicit Parser(const std::vector<std::string>& arguments) : arguments_(arguments) {}

  ParsedOptions Parse() {
    while (next_ < arguments_.size() && error_.empty()) {
      const std::string& word = arguments_[next_++];
      if (options_ended_ || word.empty() || word[0] != '-') {
        Plain(word);
      } else if (word == "--") {
        options_ended_ = true;
      } else if (word.compare(0, 2, "--") == 0) {
        Long(word);
      } else {
        Short(word);
      }
    }
    if (error_.empty()) CheckTogether();
    return ParsedOptions{options_, error_};
  }

 private:
  void Plain(const std::string& word) {
    // The command tail of DOS holds no empty words.
    if (word.empty()) return;
    if (!options_ended_ && word[0] == '/' && IsDosSwitchText(word)) {
      options_.dos_switches += " " + word;
      return;
    }
    error_ = "unknown argument " + word;
  }

  // The value of `option`: the text after '=' or the next argument.
  std::optional<std::string> ValueOf(const std::string& option,
                                     const std::optional<std::string>& attached) {
    if (attached) return attached;
    if (next_ < arguments_.size()) return arguments_[next_++];
    error_ = "option " + option + " needs a value";
    return std::nullopt;
  }

  // A value that may be given once.
  void Once(const std::string& option, std::string* into, std::optional<std::string> value) {
    if (!value) return;
    if (Given(option)) {
      error_ = "option " + option + " is given twice";
      return;
    }
    given_.push_back(option);
    *into = std::move(*value);
  }

  void Long(const std::string& word) {
    const std::size_t equals = word.find('=');
    const std::string name = word.substr(0, equals);
    std::optional<std::string> attached;
    if (equals != std::string::npos) attached = word.substr(equals + 1);
    bool* flag = name == "--help"      ? &options_.help
                 : name == "--version" ? &options_.version
                 : name == "--quiet"   ? &options_.quiet
                 : name == "--check"   ? &options_.check
                 : name == "--retoss"  ? &options_.retoss
                                       : nullptr;
    if (flag != nullptr) {
      if (attached) {
        error_ = "option " + name + " takes no value";
        return;
      }
      *flag = true;
      return;
    }
    HatchRequest& hatch = options_.hatch_request;
    if (name == "--station") {
      Once(name, &options_.station, ValueOf(name, attached));
    } else if (name == "--hatch") {
      Once(name, &hatch.file, ValueOf(name, attached));
      options_.hatch = true;
    } else if (name == "--area") {
      Once(name, &hatch.area, ValueOf(name, attached));
    } else if (name == "--desc") {
      Once(name, &hatch.desc, ValueOf(name, attached));
    } else if (name == "--replaces") {
      Once(name, &hatch.replaces, ValueOf(name, attached));
    } else if (name == "--filelist") {
      Once(name, &options_.filelist, ValueOf(name, attached));
      if (error_.empty() && options_.filelist.empty()) error_ = "option --filelist names no file";
    } else if (name == "--html") {
      Once(name, &options_.html, ValueOf(name, attached));
      if (error_.empty() && options_.html.empty()) error_ = "option --html names no file";
    } else if (name == "--ldesc") {
      std::optional<std::string> value = ValueOf(name, attached);
      if (value) hatch.ldesc.push_back(std::move(*value));
      given_.push_back(name);
    } else {
      error_ = "unknown option " + name;
    }
  }

  void Short(const std::string& word) {
    for (std::size_t i = 1; i < word.size() && error_.empty(); ++i) {
      switch (word[i]) {
        case 'h':
          options_.help = true;
          break;
        case 'V':
          options_.version = true;
          break;
        case 'q':
          options_.quiet = true;
          break;
        case 'C': {
          // The rest of the word is the directory, or else the next argument.
          std::optional<std::string> attached;
          if (i + 1 < word.size()) attached = word.substr(i + 1);
          Once("-C", &options_.station, ValueOf("-C", attached));
          return;
        }
        default:
          error_ = "unknown option -" + std::string(1, word[i]);
          return;
      }
    }
    if (word.size() == 1) error_ = "unknown option -";
  }

  bool Given(std::string_view option) const {
    return std::find(given_.begin(), given_.end(), option) != given_.end();
  }

  // What the options ask for together.
  void CheckTogether() {
    if (Given("-C") && Given("--station")) {
      error_ = "option --station is given twice";
      return;
    }
    // The lists are written instead of a run; a check changes nothing.
    const char* lists = Given("--filelist") ? "--filelist" : Given("--html") ? "--html" : nullptr;
    const char* run = options_.check    ? "--check"
                      : options_.retoss ? "--retoss"
                      : options_.hatch  ? "--hatch"
                                        : nullptr;
    if (lists != nullptr && run != nullptr) {
      error_ = std::string("options ") + lists + " and " + run + " do not go together";
      return;
    }
    if (options_.check && options_.retoss) {
      error_ = "options --check and --retoss do not go together";
      return;
    }
    const HatchRequest& hatch = options_.hatch_request;
    if (!options_.hatch) {
      for (const char* option : {"--area", "--desc", "--ldesc", "--replaces"}) {
        if (Given(option)) {
          error_ = "option " + std::string(option) + " goes with --hatch FILE";
          return;
        }
      }
      return;
    }
    if (options_.check) {
      error_ = "options --check and --hatch do not go together";
    } else if (hatch.file.empty()) {
      error_ = "option --hatch names no file";
    } else if (TrimCopy(hatch.area).empty()) {
      error_ = "option --hatch needs --area TAG";
    } else if (const std::string name(NamePart(hatch.file)); HoldsControlByte(name)) {
      // The name is the TIC's File line, as a value is a line of its own.
      error_ = "option --hatch: the file name " + name + " holds a control character";
    } else if (hatch.area.find_first_of(" \t") != std::string::npos) {
      error_ = "option --area " + hatch.area + " holds a blank";
    } else if (HoldsControlByte(hatch.area) || HoldsControlByte(hatch.desc) ||
               HoldsControlByte(hatch.replaces) ||
               std::any_of(hatch.ldesc.begin(), hatch.ldesc.end(),
                           [](const std::string& line) { return HoldsControlByte(line); })) {
      // A line end in a value would start another line of the TIC.
      error_ = "options --area, --desc, --ldesc and --replaces take no control characters";
    }
  }

  const std::vector<std::string>& arguments_;
  std::size_t next_ = 0;
  bool options_ended_ = false;
  Options options_;
  std::vector<std::string> given_;
  std::string error_;
};

}  // namespace

ParsedOptions ParseOptions(const std::vector<std::string>& arguments) {
  return Parser(arguments).Parse();
}

std::vector<std::string> UsageLines(std::string_view program) {
  const std::string name(program);
  return {
      "Usage: " + name + " [options] [/switches]",
      "",
      "Files the TICs of a FidoNet station's inbound into its file areas, and",
      "forwards and hatches files on a hub.",
      "",
      "Options:",
      "  -C, --station DIR  work in the station directory DIR: its configuration,",
      "                     lock, journals, ticout/, log and .err report are there,",
      "                     and relative paths of the settings count from it",
      "  -q, --quiet        show only warnings, errors and the runtime error report",
      "      --check        check the configuration and the station, change nothing",
      "      --hatch FILE   hatch FILE (a copy of it) into an area, then run",
      "      --area TAG     the area of the hatched file (needed with --hatch)",
      "      --desc TEXT    its description",
      "      --ldesc TEXT   a line of its long description (repeatable)",
      "      --replaces MASK  the files it replaces",
      "      --retoss       move the TICs of badfiles back into the inbound, then run",
      "      --filelist FILE  write the list of all files as text and exit (no run)",
      "      --html FILE    write the list of all files as a web page and exit",
      "  -h, --help         show this help and exit",
      "  -V, --version      show the version and exit",
      "",
      "DOS switches (anywhere, in any case):",
      "  /BC                keep " + name + ".cfg and AREAS.CFG in binary form",
      "  /BP                keep PACKERS.CFG in binary form",
      "  /DOS, /W32, /OS2   set the OS type of the archiver definitions",
      "  /D                 list the OS type and the loaded packers, then exit",
      "  /?                 the DOS help text",
      "",
      "Exit status: 0 after a normal run, 1 after an error, 2 after a wrong command line.",
  };
}

std::vector<std::string> VersionLines() {
  return {std::string(kProgramName) + " " + DecimalText(kVersionMajor) + "." +
              DecimalText(kVersionMinor),
          std::string("CRC-32: ") + Crc32Backend()};
}

}  // namespace orvane
