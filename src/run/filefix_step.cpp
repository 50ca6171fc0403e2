#include "run/filefix_step.h"

#include <string>
#include <utility>
#include <vector>

#include "areas/area_list_names.h"
#include "config/forwards_file.h"
#include "config/hub_settings.h"
#include "ftn/msgid_serials.h"
#include "ftn/packet.h"
#include "hub/filefix_robot.h"
#include "lists/listed_description.h"
#include "util/files.h"

namespace orvane {

void LoadSubscriptions(RunContext& run, std::vector<std::string>* warnings) {
  run.configured_hub = run.settings.hub;
  ForwardsFile file(run.host, ForwardsFilePath(run.program_dir));
  std::string error = file.Read(&run.subscriptions);
  if (!error.empty()) FatalError(run.console, error);
  std::vector<std::string> found;
  error = AddSubscriptions(run.subscriptions, run.settings.links, &run.settings.hub, &found);
  if (!error.empty()) FatalError(run.console, error);
  for (const std::string& text : found) {
    run.console.Alert("Warning: " + text);
    warnings->push_back("Warning: " + text);
  }
  if (!found.empty()) run.console.Line();
}

void AnswerFilefixRequests(RunContext& run) {
  if (!run.settings.filefix.answers()) return;
  const FilefixStation station{run.settings.filefix,
                               run.configured_hub,
                               run.settings.links,
                               run.areas,
                               MsgidSerialsPath(run.program_dir, run.program_name),
                               OutgoingTicDir(run.program_dir),
                               run.settings.badfiles,
                               OwnProduct()};
  ForwardsFile file(run.host, ForwardsFilePath(run.program_dir));
  auto describe = [&run](const std::string& area_dir, const std::string& name) {
    return ListedDescription(run.host, run.settings.longdescstr, area_dir + kFileListName, name);
  };
  FilefixRobot robot(run.host, run.reporter, station, file, run.subscriptions, describe);
  robot.AnswerRequests();
  // The nodes were links when the file was read, and the robot adds only
  // links: no warning is new.
  HubSettings hub = run.configured_hub;
  std::vector<std::string> warnings;
  AddSubscriptions(run.subscriptions, run.settings.links, &hub, &warnings);
  run.settings.hub = std::move(hub);
}

}  // namespace orvane
