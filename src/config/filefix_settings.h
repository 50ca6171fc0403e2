// The settings of the filefix robot, which answers the downlinks' netmail
// requests for subscriptions (hub/filefix_robot.h): `netmaildir DIR` (the
// tosser's *.MSG netmail area; without it there is no robot and nothing
// else of it is read), `filefixname NAME...`, `filefixpw ADDR PASSWORD`,
// `filefixdeny PATTERN` and `filefixhelp FILE`; read from the main
// configuration, and their place in its binary form.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "config/config_problem.h"
#include "config/hub_settings.h"
#include "config/keyword_list.h"
#include "config/link.h"
#include "ftn/address.h"
#include "util/binary_io.h"

namespace orvane {

// The robot's password of a link (a `filefixpw` line), which counts instead
// of the link's TIC password.
struct FilefixPassword {
  FtnAddress address;
  std::string password;
  friend bool operator==(const FilefixPassword&, const FilefixPassword&) = default;
};

struct FilefixSettings {
  std::string netmaildir;  // empty: no robot; else ends with a separator
  // The names the robot answers to, compared case-blind; each at most 35
  // characters, the length of a stored message's name field.
  std::vector<std::string> names = {"FileFix", "FileMgr", "AllFix"};
  std::vector<FilefixPassword> passwords;
  std::vector<std::string> deny;  // tag patterns ('*', '?'), upper case
  std::string filefixhelp;        // the text of %HELP; empty: the built-in one

  bool answers() const { return !netmaildir.empty(); }
  friend bool operator==(const FilefixSettings&, const FilefixSettings&) = default;
};

// Reads the robot's keywords of `list` when `netmaildir` is set (otherwise
// the defaults, with no netmaildir). `links` are Settings::links and `hub`
// the hub settings already read (its address and outbound). Returns "" on
// success, or the reason for a start-up error, which names the setting and
// which the caller shows after "Error: " before it ends the run with exit
// code 1: a netmaildir without a node address of the station or without an
// outbound (subscriptions are forwards), a filefixpw that names no link or
// no password, a path longer than the host takes; a reason that comes from
// one line ends with its place from `places`. `out` is set only on success.
std::string ReadFilefixSettings(const KeywordList& list, const std::vector<Link>& links,
                                const HubSettings& hub, FilefixSettings* out,
                                const ConfigPlaces& places = {});

// The settings in the binary form of the main configuration. False, with
// nothing written, when a text is longer than a stored text holds or a list
// longer than a stored table counts.
bool WriteFilefixSettings(const FilefixSettings& settings, BinaryWriter* out);
// Reads what WriteFilefixSettings wrote. False, with `out` unchanged, when
// the image ends early or is damaged.
bool ReadFilefixSettings(BinaryReader* in, FilefixSettings* out);

}  // namespace orvane
