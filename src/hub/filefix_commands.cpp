#include "hub/filefix_commands.h"

#include "ftn/netmail_kludges.h"
#include "util/shown_text.h"
#include "util/text.h"

namespace orvane {

namespace {

constexpr std::string_view kOriginStart = " * Origin:";

bool IsTearline(std::string_view line) {
  return line == "---" || (line.size() > 3 && line.substr(0, 4) == "--- ");
}

FilefixCommand::Kind PercentKind(std::string_view word) {
  using Kind = FilefixCommand::Kind;
  static const struct {
    std::string_view word;
    Kind kind;
  } kWords[] = {{"%LIST", Kind::kList},     {"%QUERY", Kind::kQuery},
                {"%LINKED", Kind::kQuery},  {"%UNLINKED", Kind::kUnlinked},
                {"%PAUSE", Kind::kPause},   {"%RESUME", Kind::kResume},
                {"%RESEND", Kind::kResend}, {"%HELP", Kind::kHelp}};
  for (const auto& known : kWords) {
    if (word == known.word) return known.kind;
  }
  return Kind::kUnknown;
}

FilefixCommand CommandOf(const std::string& line) {
  FilefixCommand command;
  command.shown = CutCopy(ShownText(line), kShownCommandLength);
  if (line[0] == '%') {
    command.kind = PercentKind(UpCaseCopy(ExtractWord(1, line, Blanks())));
    if (command.kind == FilefixCommand::Kind::kResend) {
      command.file = ExtractWord(2, line, Blanks());
      command.tag = UpCaseCopy(ExtractWord(3, line, Blanks()));
    }
    return command;
  }
  const bool minus = line[0] == '-';
  command.kind = minus ? FilefixCommand::Kind::kUnsubscribe : FilefixCommand::Kind::kSubscribe;
  command.pattern = UpCaseCopy(TrimCopy(line[0] == '+' || minus ? line.substr(1) : line));
  return command;
}

}  // namespace

std::vector<FilefixCommand> ParseFilefixRequest(std::string_view text) {
  std::vector<FilefixCommand> commands;
  for (std::string_view raw : MessageLines(text)) {
    if (raw.empty() || raw[0] == '\x01' || raw.substr(0, kOriginStart.size()) == kOriginStart) {
      continue;
    }
    const std::string line = TrimCopy(raw);
    if (IsTearline(line)) break;
    if (line.empty()) continue;
    commands.push_back(CommandOf(line));
  }
  return commands;
}

std::vector<std::string> BuiltInFilefixHelp(std::string_view name) {
  const std::string robot(name);
  return {
      "Write to " + robot + " at this station, with your filefix password as the",
      "subject, one command a line (in any case); the request ends at its",
      "tearline.",
      "",
      "  +AREA or AREA      subscribe to an area; * and ? match several",
      "  -AREA              unsubscribe from an area; -* from every one",
      "  %LIST              the areas you may subscribe to, * where you are",
      "  %QUERY             the areas you are subscribed to (also %LINKED)",
      "  %UNLINKED          the areas you may subscribe to and are not",
      "  %PAUSE             no files for you until %RESUME; your",
      "                     subscriptions stay",
      "  %RESUME            files again after %PAUSE",
      "  %RESEND FILE AREA  a file of an area you are subscribed to, again",
      "  %HELP              this text",
  };
}

}  // namespace orvane
