// The control lines of an echomail message as FidoNet tossers read them: the
// AREA line that opens the text, the ^A kludges (MSGID, PID, TZUTC) behind
// it, and the SEEN-BY and ^APATH lines that close it. Each function gives one
// line without its line end; FidoNet message text ends every line with a CR
// alone (kFidoLineEnd).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "ftn/address.h"

namespace orvane {

inline constexpr char kFidoLineEnd = '\r';
inline constexpr std::string_view kMsgidKludge = "\x01MSGID: ";

// "AREA:" and the echo tag.
std::string AreaLine(std::string_view tag);
// ^AMSGID: address, a space and the serial as 8 lower-case hex digits.
std::string MsgidLine(std::string_view address, uint32_t serial);
// ^APID: the program's name and version ("Orvane 1.4").
std::string PidLine(std::string_view name, int major, int minor);
// ^ATZUTC: local time minus UTC as hhmm, '-' in front west of UTC and no
// sign east of it (FTS-4008): "0100", "-0500", "0000".
std::string TzutcLine(int utc_offset_minutes);
// "SEEN-BY: net/node" and "^APATH: net/node" of the origin.
std::string SeenByLine(const FtnAddress& origin);
std::string PathLine(const FtnAddress& origin);

// The address and serial of a MSGID line as MsgidLine writes it; nullopt for
// another line, also when the serial is not 1 to 8 hex digits.
struct MsgidParts {
  std::string address;
  uint32_t serial = 0;
};
std::optional<MsgidParts> ParseMsgidLine(std::string_view line);

// The subject of part `part` of `parts`: "subject (2/3)", the subject cut so
// that the number always fits `limit`; the subject alone when parts is 1.
std::string PartSubject(std::string_view subject, int part, int parts, std::size_t limit);

}  // namespace orvane
