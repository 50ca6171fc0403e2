// Writing the lists of all files where the sysop wants them: the text
// (lists/all_files_text.h) and the web page (lists/all_files_page.h), made
// from AREAS.CFG's areas in their order, each put in place whole over the
// old one (util/whole_file_replace.h).
#pragma once

#include <string>

#include "lists/all_files_page.h"
#include "platform/host.h"
#include "report/reporter.h"

namespace orvane {

// What to write, and for what station.
struct AllFilesRequest {
  std::string areas_cfg;    // the station's AREAS.CFG
  std::string longdescstr;  // tells the lists' continuation lines
  PageTitle title;          // of the web page
  std::string text_path;    // the text list; empty: none
  std::string page_path;    // the web page; empty: none
};

// Writes each list asked for, and shows and logs what became of it: "File
// list written: FILE (N files in M areas)" (class '#'), or "Error: can not
// write the file list FILE (reason)" (an alert, class '!'); "Web page" for
// the page; an empty line ends the lines. True when every list asked for
// was written.
bool WriteAllFilesLists(Host& host, Reporter& reporter, const AllFilesRequest& request);

}  // namespace orvane
