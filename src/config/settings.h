// Every value of the main configuration, named by its keyword. Filled once
// at start, read-only afterwards.
#pragma once

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "config/filefix_settings.h"
#include "config/housekeeping_settings.h"
#include "config/hub_settings.h"
#include "config/link.h"
#include "config/packet_settings.h"

namespace orvane {

struct CutGraph {
  bool desc = false;
  bool diz = false;
  bool spc = false;
  bool notxt = false;
  friend bool operator==(const CutGraph&, const CutGraph&) = default;
};

struct Settings {
  std::string inbound;   // ends with a separator, upper case
  std::string filebase;  // ends with a separator, upper case
  std::string badfiles;  // empty, or ends with a separator
  std::string logname;
  int16_t logbufsize = 2000;
  bool announce = false;
  bool addmsgid = false;
  std::string msgtxtfile;
  std::string headerfile;
  std::string footerfile;
  std::string origin;
  std::string address;
  std::string prefixtolog;
  bool checkcrc = false;
  bool replaces = false;
  bool extractdiz = false;
  std::string tempdir;  // expanded, ends with a separator
  CutGraph cutgraph;
  std::string longdescstr;
  std::set<std::string> cutlines;     // byte order, distinct
  std::vector<Link> links;            // empty: senders are not checked
  PacketSettings packet;              // the announcement packet (pktdir and the rest)
  HubSettings hub;                    // outbound, forward, hatch and the hub's address
  HousekeepingSettings housekeeping;  // purge, filelist, htmllist
  FilefixSettings filefix;            // netmaildir and the robot's other settings
  friend bool operator==(const Settings&, const Settings&) = default;
};

}  // namespace orvane
