// FidoNet node addresses as the settings, TICs and packets carry them:
// zone:net/node, with an optional .point and an optional @domain.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace orvane {

struct FtnAddress {
  uint16_t zone = 0;
  uint16_t net = 0;
  uint16_t node = 0;
  uint16_t point = 0;
  std::string domain;  // without the '@'; empty when the text had none
  friend bool operator==(const FtnAddress&, const FtnAddress&) = default;
};

// Reads "Z:N/F", "Z:N/F.P" and either form followed by "@domain", with blanks
// around the whole. Zone 1 or more; every number a plain decimal of 16 bits.
// nullopt for any other text.
std::optional<FtnAddress> ParseFtnAddress(std::string_view text);

// "Z:N/F", with ".P" when the point is not 0; the domain is left out.
std::string FormatFtn4d(const FtnAddress& address);
// FormatFtn4d with "@domain" behind it when the address has a domain.
std::string FormatFtn5d(const FtnAddress& address);
// "N/F", the form of SEEN-BY and PATH lines.
std::string FormatFtn2d(const FtnAddress& address);

// True when both name the same node (zone, net, node and point); the domain
// plays no part, as senders write it or leave it out at will.
bool SameNode(const FtnAddress& a, const FtnAddress& b);
// The four numbers SameNode compares as one key, for maps and sets of many
// nodes: equal exactly for the same node, ordered by zone, net, node, point.
uint64_t NodeKey(const FtnAddress& address);
// True when `nodes` holds `node` by SameNode.
bool HoldsNode(const std::vector<FtnAddress>& nodes, const FtnAddress& node);

}  // namespace orvane
