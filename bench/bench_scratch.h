// A fresh directory under the system's temporary directory for one
// benchmark, holding the given subdirectories, removed with everything in it
// when the object goes.
#pragma once

#include <filesystem>
#include <initializer_list>
#include <random>
#include <string>

namespace orvane::bench {

class Scratch {
 public:
  // "orvane-bench-<name>-<random>", with each of `subdirs` made in it.
  Scratch(const std::string& name, std::initializer_list<const char*> subdirs) {
    std::random_device rd;
    dir_ = std::filesystem::temp_directory_path() /
           ("orvane-bench-" + name + "-" + std::to_string(rd()));
    for (const char* sub : subdirs) std::filesystem::create_directories(dir_ / sub);
  }
  ~Scratch() {
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }
  Scratch(const Scratch&) = delete;
  Scratch& operator=(const Scratch&) = delete;
  std::string Sub(const char* relative) const { return (dir_ / relative).string(); }

 private:
  std::filesystem::path dir_;
};

}  // namespace orvane::bench
