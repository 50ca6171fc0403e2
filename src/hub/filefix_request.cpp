#include "hub/filefix_request.h"

#include <algorithm>
#include <set>

#include "platform/dos_wildcard.h"
#include "util/files.h"
#include "util/format.h"

namespace orvane {

namespace {

using Kind = FilefixCommand::Kind;

constexpr std::string_view kIndent = "  ";
constexpr std::string_view kBySysop = "set by the sysop, not changed";

std::string Areas(std::size_t count) {
  return DecimalText(static_cast<int64_t>(count)) + (count == 1 ? " area" : " areas");
}

class RequestRun {
 public:
  RequestRun(const FilefixContext& context, const FtnAddress& node, Subscriptions& subscriptions)
      : context_(context), node_(node), subscriptions_(subscriptions) {}

  void Do(const FilefixCommand& command) {
    switch (command.kind) {
      case Kind::kSubscribe:
        Subscribe(command);
        return;
      case Kind::kUnsubscribe:
        Unsubscribe(command);
        return;
      case Kind::kList:
        List(command);
        return;
      case Kind::kQuery:
        Query(command);
        return;
      case Kind::kUnlinked:
        Unlinked(command);
        return;
      case Kind::kPause:
        if (subscriptions_.Pause(node_)) {
          Result(command, "paused, no files until %RESUME");
          outcome_.changes.push_back("paused");
        } else {
          Result(command, "already paused");
        }
        return;
      case Kind::kResume:
        if (subscriptions_.Resume(node_)) {
          Result(command, "resumed");
          outcome_.changes.push_back("resumed");
        } else {
          Result(command, "not paused");
        }
        return;
      case Kind::kResend:
        Resend(command);
        return;
      case Kind::kHelp:
        Line(command.shown + ":");
        for (const std::string& line : context_.help) Line(std::string(kIndent) + line);
        return;
      case Kind::kUnknown:
        Result(command, "unknown command");
        return;
    }
  }

  std::size_t size() const { return size_; }
  void Line(std::string line) {
    size_ += line.size() + 1;
    outcome_.lines.push_back(std::move(line));
  }
  RequestOutcome Take() { return std::move(outcome_); }

 private:
  void Result(const FilefixCommand& command, std::string_view result) {
    Line(command.shown + ": " + std::string(result));
  }

  bool ByConfiguration(const std::string& tag) const {
    return FindDownlink(context_.configured.DownlinksOf(tag), node_) != nullptr;
  }
  bool Subscribed(const std::string& tag) const {
    return subscriptions_.Has(tag, node_) || ByConfiguration(tag);
  }
  bool InTable(const std::string& tag) const { return context_.areas.FindArea(tag).has_value(); }
  // The areas of the table the link may subscribe to, in tag order.
  std::vector<std::string> OpenAreas() const {
    std::vector<std::string> tags;
    for (const AreaRecord& area : context_.areas.records()) {
      if (!IsDenied(context_.deny, area.tag)) tags.push_back(area.tag);
    }
    return tags;
  }
  // Every area the link gets, from either file, in tag order.
  std::vector<std::string> SubscribedAreas() const {
    std::set<std::string> tags;
    for (const auto& [tag, nodes] : subscriptions_.forwards()) {
      if (subscriptions_.Has(tag, node_)) tags.insert(tag);
    }
    for (const auto& [tag, downlinks] : context_.configured.forwards) {
      if (ByConfiguration(tag)) tags.insert(tag);
    }
    return {tags.begin(), tags.end()};
  }

  // "subscribed" or "already subscribed", subscribing when it was not.
  std::string SubscribeTo(const std::string& tag) {
    if (Subscribed(tag)) return "already subscribed";
    subscriptions_.Add(tag, node_);
    outcome_.changes.push_back("subscribed to " + tag);
    return "subscribed";
  }

  std::string UnsubscribeFrom(const std::string& tag) {
    if (ByConfiguration(tag)) return std::string(kBySysop);
    subscriptions_.Remove(tag, node_);
    outcome_.changes.push_back("unsubscribed from " + tag);
    return "unsubscribed";
  }

  void Subscribe(const FilefixCommand& command) {
    std::vector<std::string> matches;
    for (const AreaRecord& area : context_.areas.records()) {
      if (WholeNameWildcardMatch(command.pattern, area.tag)) matches.push_back(area.tag);
    }
    if (!HasDosWildcard(command.pattern)) {
      if (matches.empty()) return Result(command, "no such area");
      if (IsDenied(context_.deny, matches.front())) {
        return Result(command, "not open to subscription");
      }
      return Result(command, SubscribeTo(matches.front()));
    }
    std::vector<std::string> open;
    for (const std::string& tag : matches) {
      if (!IsDenied(context_.deny, tag)) open.push_back(tag);
    }
    if (open.empty()) return Result(command, "no such area");
    Line(command.shown + ":");
    for (const std::string& tag : open) {
      Line(std::string(kIndent) + tag + ": " + SubscribeTo(tag));
    }
  }

  void Unsubscribe(const FilefixCommand& command) {
    if (!HasDosWildcard(command.pattern)) {
      const std::string& tag = command.pattern;
      if (Subscribed(tag)) return Result(command, UnsubscribeFrom(tag));
      return Result(command, InTable(tag) ? "not subscribed" : "no such area");
    }
    std::vector<std::string> mine;
    for (const std::string& tag : SubscribedAreas()) {
      if (WholeNameWildcardMatch(command.pattern, tag)) mine.push_back(tag);
    }
    if (mine.empty()) return Result(command, "you are subscribed to no such area");
    Line(command.shown + ":");
    for (const std::string& tag : mine) {
      Line(std::string(kIndent) + tag + ": " + UnsubscribeFrom(tag));
    }
  }

  void List(const FilefixCommand& command) {
    const std::vector<std::string> open = OpenAreas();
    if (open.empty()) return Result(command, "no area is open to subscription");
    Result(command, Areas(open.size()) + ", * where you are subscribed");
    for (const std::string& tag : open) {
      Line(std::string(kIndent) + (Subscribed(tag) ? "* " : "  ") + tag);
    }
  }

  void Query(const FilefixCommand& command) {
    const std::vector<std::string> mine = SubscribedAreas();
    if (mine.empty()) {
      Result(command, "you are subscribed to no area");
    } else {
      Result(command, "you are subscribed to " + Areas(mine.size()));
      for (const std::string& tag : mine) Line(std::string(kIndent) + tag);
    }
    if (subscriptions_.IsPaused(node_)) {
      Line(std::string(kIndent) + "(paused: no files until %RESUME)");
    }
  }

  void Unlinked(const FilefixCommand& command) {
    std::vector<std::string> other;
    for (const std::string& tag : OpenAreas()) {
      if (!Subscribed(tag)) other.push_back(tag);
    }
    if (other.empty()) return Result(command, "you are subscribed to every area open to you");
    Result(command, Areas(other.size()) + " open to you that you are not subscribed to");
    for (const std::string& tag : other) Line(std::string(kIndent) + tag);
  }

  void Resend(const FilefixCommand& command) {
    if (command.file.empty() || command.tag.empty()) {
      return Result(command, "needs a file name and an area tag (%RESEND FILE AREA)");
    }
    if (!InTable(command.tag)) return Result(command, "no such area");
    if (!Subscribed(command.tag)) {
      return Result(command, "you are not subscribed to " + command.tag);
    }
    if (subscriptions_.IsPaused(node_)) return Result(command, "not sent while you are paused");
    if (HasDirectoryPart(command.file))
      return Result(command, "refused: name the file without a path");
    outcome_.resends.push_back({outcome_.lines.size(), command.shown, command.file, command.tag});
    Line(command.shown + ":");  // the robot fills in the result
  }

  const FilefixContext& context_;
  const FtnAddress& node_;
  Subscriptions& subscriptions_;
  RequestOutcome outcome_;
  std::size_t size_ = 0;
};

}  // namespace

bool IsDenied(const std::vector<std::string>& deny, const std::string& tag) {
  return std::any_of(deny.begin(), deny.end(), [&](const std::string& pattern) {
    return WholeNameWildcardMatch(pattern, tag);
  });
}

RequestOutcome DoFilefixRequest(const FilefixContext& context, const FtnAddress& node,
                                const std::vector<FilefixCommand>& commands,
                                Subscriptions* subscriptions) {
  RequestRun run(context, node, *subscriptions);
  if (commands.empty()) run.Line("No command found: %HELP lists them.");
  for (const FilefixCommand& command : commands) {
    if (run.size() > kMaxReplyBody) {
      run.Line("The reply is full: the commands from " + command.shown +
               " on were not done; send them again.");
      break;
    }
    run.Do(command);
  }
  return run.Take();
}

}  // namespace orvane
