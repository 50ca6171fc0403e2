#include "lists/all_files_page.h"

#include "util/code_page_437.h"
#include "util/format.h"
#include "util/html_text.h"
#include "util/product.h"

namespace orvane {

namespace {

// Within the page's own policy: its inline style, and nothing else at all.
constexpr const char* kHead =
    "<!DOCTYPE html>\n"
    "<html lang=\"en\">\n"
    "<head>\n"
    "<meta charset=\"utf-8\">\n"
    "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n"
    "<meta http-equiv=\"Content-Security-Policy\" content=\"default-src 'none'; "
    "style-src 'unsafe-inline'; base-uri 'none'; form-action 'none'\">\n";

constexpr const char* kStyle =
    "<style>\n"
    "body{font-family:system-ui,sans-serif;line-height:1.4;color:#222;background:#fff;"
    "max-width:64em;margin:0 auto;padding:0 1em}\n"
    "h1{font-size:1.6em}\n"
    "h2{font-size:1.25em;margin-top:2em;border-bottom:2px solid #468}\n"
    "nav li{margin:.2em 0}\n"
    "table{border-collapse:collapse;width:100%}\n"
    "th,td{text-align:left;vertical-align:top;padding:.3em .5em;border-bottom:1px solid #ddd}\n"
    "th{background:#eef2f6}\n"
    ".name{font-weight:bold;overflow-wrap:anywhere}\n"
    ".size{text-align:right;white-space:nowrap}\n"
    ".date{white-space:nowrap}\n"
    "th.desc{width:55%}\n"
    "td.desc{font-family:monospace;white-space:pre-wrap;overflow-wrap:anywhere}\n"
    ".missing{color:#a22}\n"
    "footer{margin:2em 0;color:#666;font-size:.9em}\n"
    "@media (max-width:40em){\n"
    "thead{display:none}\n"
    "table,tbody,tr,td{display:block}\n"
    "tr{padding:.5em 0;border-bottom:1px solid #ccc}\n"
    "td{border:0;padding:.1em 0}\n"
    ".size,.date{display:inline-block;margin-right:1em;text-align:left}\n"
    ".size:not(.missing)::after{content:\" bytes\"}\n"
    "}\n"
    "</style>\n"
    "</head>\n";

// Text of the configuration or of a sender, as the page shows it.
std::string Shown(std::string_view text) { return HtmlEscaped(Cp437ToUtf8(text)); }

std::string AreaId(std::size_t n) { return "area-" + DecimalText(static_cast<int64_t>(n + 1)); }

void AddFileRow(std::string& page, const ListedFile& file) {
  page += "<tr><td class=\"name\">" + Shown(file.name) + "</td>";
  if (file.present) {
    page += "<td class=\"size\">" + DecimalText(file.size) + "</td><td class=\"date\">" +
            IsoDateText(file.date) + "</td>";
  } else {
    page += "<td class=\"size missing\">missing</td><td class=\"date\"></td>";
  }
  page += "<td class=\"desc\">";
  for (std::size_t i = 0; i < file.description.size(); ++i) {
    if (i > 0) page += "\n";
    page += Shown(file.description[i]);
  }
  page += "</td></tr>\n";
}

void AddArea(std::string& page, const ListedArea& area, std::size_t n) {
  page += "<section id=\"" + AreaId(n) + "\">\n<h2>" + Shown(area.tag) + "</h2>\n<p>" +
          AreaSummary(area) + "</p>\n";
  if (!area.files.empty()) {
    page +=
        "<table>\n<thead><tr><th class=\"name\">Name</th><th class=\"size\">Size</th>"
        "<th class=\"date\">Date</th><th class=\"desc\">Description</th></tr></thead>\n"
        "<tbody>\n";
    for (const ListedFile& file : area.files) AddFileRow(page, file);
    page += "</tbody>\n</table>\n";
  }
  page += "</section>\n";
}

}  // namespace

std::string PageTitleText(const PageTitle& title) {
  if (title.origin.empty() && title.address.empty()) return "Files";
  if (title.address.empty()) return "Files of " + title.origin;
  if (title.origin.empty()) return "Files of " + title.address;
  return "Files of " + title.origin + " (" + title.address + ")";
}

std::string AllFilesPage(const std::vector<ListedArea>& areas, const PageTitle& title) {
  const std::string heading = Shown(PageTitleText(title));
  std::string page = kHead;
  page += "<title>" + heading + "</title>\n";
  page += kStyle;
  page += "<body>\n<h1>" + heading + "</h1>\n";
  page += "<nav>\n<h2>Areas</h2>\n<ul>\n";
  for (std::size_t n = 0; n < areas.size(); ++n) {
    page += "<li><a href=\"#" + AreaId(n) + "\">" + Shown(areas[n].tag) + "</a> (" +
            AreaSummary(areas[n]) + ")</li>\n";
  }
  page += "</ul>\n</nav>\n";
  for (std::size_t n = 0; n < areas.size(); ++n) AddArea(page, areas[n], n);
  page += "<footer>" + AllFilesCounts(areas) + ", listed by " + kProductName +
          "</footer>\n</body>\n</html>\n";
  return page;
}

}  // namespace orvane
