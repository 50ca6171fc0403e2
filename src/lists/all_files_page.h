// The list of all files as one web page: a title naming the station by its
// origin and address, a table of contents linking to each area, and per area
// a table of name, size, date and description. Everything a sender wrote
// (tags, names, descriptions) and the sysop's title are converted from the
// DOS code page to UTF-8 and escaped: text on the page, never markup. The
// page needs nothing from elsewhere (its style is its own), its security
// policy forbids scripts and outside resources should escaping ever fail,
// and on a phone's narrow screen each file becomes a block of its own.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "lists/all_files.h"

namespace orvane {

// Who the page is of; either may be empty.
struct PageTitle {
  std::string origin;
  std::string address;
};

// "Files of ORIGIN (ADDRESS)", "Files of ORIGIN", "Files of ADDRESS" or
// "Files", in the configuration's code page.
std::string PageTitleText(const PageTitle& title);

// The whole page, in UTF-8 with LF line ends.
std::string AllFilesPage(const std::vector<ListedArea>& areas, const PageTitle& title);

}  // namespace orvane
