// Shared set-up of the host layer's tests: a scratch directory that is the
// host's current directory, and listings to compare with.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/host.h"
#include "platform/posix_host.h"
#include "support/scratch_dir.h"

namespace orvane::testing {

class HostTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(host_->ChangeDir(dir_.path().string()), kDosOk); }

  // The names on disk in `relative` (the scratch directory for ""), sorted.
  std::string DiskNames(const std::string& relative = "") const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir_.path() / relative)) {
      names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return Join(names);
  }

  static std::string Names(const std::vector<DirEntry>& entries) {
    std::vector<std::string> names;
    for (const DirEntry& entry : entries) names.push_back(entry.name);
    return Join(names);
  }

  static std::string Join(const std::vector<std::string>& names) {
    std::string joined;
    for (const std::string& name : names) {
      if (!joined.empty()) joined += ",";
      joined += name;
    }
    return joined;
  }

  // Writes a whole file through the host; 0 or the first error.
  DosError HostWrite(const std::string& path, const std::string& content, OpenMode mode) {
    FileHandle file = kNoHandle;
    DosError opened = host_->Open(path, mode, &file);
    if (opened != kDosOk) return opened;
    DosError wrote = host_->Write(file, content.data(), content.size());
    DosError closed = host_->Close(file);
    return wrote != kDosOk ? wrote : closed;
  }

  ScratchDir dir_;
  std::unique_ptr<Host> host_ = MakePosixHost();
};

// Sets an environment variable for one scope.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const std::string& value) : name_(name) {
    const char* old = std::getenv(name);
    had_ = old != nullptr;
    if (had_) old_ = old;
    setenv(name, value.c_str(), 1);
  }
  ~ScopedEnv() {
    if (had_) {
      setenv(name_, old_.c_str(), 1);
    } else {
      unsetenv(name_);
    }
  }
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

 private:
  const char* name_;
  bool had_ = false;
  std::string old_;
};

}  // namespace orvane::testing
