// A node whose TICs are accepted (a `link` line of the main configuration).
#pragma once

#include <string>

namespace orvane {

// The node's address as written, with its TIC password (empty: none).
struct Link {
  std::string address;
  std::string password;
  friend bool operator==(const Link&, const Link&) = default;
};

}  // namespace orvane
