/*
 * Builds a fully populated Settings value from fixed literals, so each call returns an equal one.
 */
#include "support/sample_settings.h"

#include <string>

namespace orvane::testing {

Settings SampleSettings() {
  Settings s;
  s.inbound = "/FIDO/IN/";
  s.filebase = "/FIDO/FILES/";
  s.msgtxtfile = "announce.txt";
  s.logname = "/fido/pelmark.log";
  s.tempdir = "/TMP/";
  s.headerfile = "head.tpl";
  s.footerfile = "foot.tpl";
  s.badfiles = "/fido/bad/";
  s.origin = "My Station";
  s.address = "2:2/2.2";
  s.prefixtolog = ">@%#&$!-+=*:";
  s.checkcrc = true;
  s.announce = true;
  s.addmsgid = false;
  s.extractdiz = true;
  // Alternating flags, so that two neighbours swapped in storing or loading would show.
  s.cutgraph = {true, false, true, false};
  s.replaces = true;
  s.longdescstr = std::string(13, ' ');
  s.logbufsize = -300;
  s.cutlines = {"-----", "Call us", "zz"};
  // The second link has an empty password, which must survive beside a filled one.
  s.links = {{"2:5020/1", "Pw"}, {"2:5020/2", ""}};
  return s;
}

}  // namespace orvane::testing
