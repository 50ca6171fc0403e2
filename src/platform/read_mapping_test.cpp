// Read-only views of PosixHost (MapForRead) and their guard against files
// that shrink under them.
#include <fcntl.h>
#include <signal.h>
#include <sys/mman.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/host_test_support.h"

namespace orvane::testing {
namespace {

using PosixHostViews = HostTest;

std::string Pattern(std::size_t size) {
  std::string bytes(size, '\0');
  for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>((i * 131 + i / 251) & 0xFF);
  return bytes;
}

std::string Bytes(const FileView& view) {
  return std::string(reinterpret_cast<const char*>(view.data()), view.size());
}

TEST_F(PosixHostViews, ViewsShowTheFileFromAnyOffset) {
  const std::string data = Pattern(3 * 4096 + 500);
  dir_.Write("data.bin", data);
  FileHandle file = kNoHandle;
  ASSERT_EQ(host_->Open("DATA.BIN", OpenMode::kRead, &file), kDosOk);
  for (auto [offset, length] : {std::pair<int64_t, std::size_t>{0, data.size()},
                                {1, 10},
                                {4095, 4098},
                                {8192, data.size() - 8192}}) {
    std::unique_ptr<FileView> view;
    ASSERT_EQ(host_->MapForRead(file, offset, length, &view), kDosOk) << offset;
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(Bytes(*view), data.substr(static_cast<std::size_t>(offset), length)) << offset;
    EXPECT_TRUE(view->Intact());
  }
  std::unique_ptr<FileView> view;
  EXPECT_NE(host_->MapForRead(file, 0, 0, &view), kDosOk);
  EXPECT_EQ(view, nullptr);
  // A view outlives the handle it was made from.
  ASSERT_EQ(host_->MapForRead(file, 0, 16, &view), kDosOk);
  ASSERT_EQ(host_->Close(file), kDosOk);
  EXPECT_EQ(Bytes(*view), data.substr(0, 16));
}

// Far more views than the guard has slots, one after another: each gives
// its slot back.
TEST_F(PosixHostViews, ViewsGiveTheirPlaceBack) {
  dir_.Write("small.bin", Pattern(100));
  FileHandle file = kNoHandle;
  ASSERT_EQ(host_->Open("small.bin", OpenMode::kRead, &file), kDosOk);
  for (int i = 0; i < 500; ++i) {
    std::unique_ptr<FileView> view;
    ASSERT_EQ(host_->MapForRead(file, 0, 100, &view), kDosOk) << i;
    ASSERT_EQ(view->data()[99], static_cast<uint8_t>(Pattern(100)[99]));
  }
  host_->Close(file);
}

// Pages past the end of a cut file read as zeros instead of ending the
// process, and only the view that met them is marked.
TEST_F(PosixHostViews, AViewPastTheEndOfACutFileIsNotIntact) {
  const std::string data = Pattern(5 * 4096);
  dir_.Write("cut.bin", data);
  FileHandle file = kNoHandle;
  ASSERT_EQ(host_->Open("cut.bin", OpenMode::kRead, &file), kDosOk);
  std::unique_ptr<FileView> whole, head;
  ASSERT_EQ(host_->MapForRead(file, 0, data.size(), &whole), kDosOk);
  ASSERT_EQ(host_->MapForRead(file, 0, 4096, &head), kDosOk);
  ASSERT_EQ(truncate(dir_.Sub("cut.bin").c_str(), 2 * 4096), 0);

  std::string seen = Bytes(*whole);
  EXPECT_FALSE(whole->Intact());
  EXPECT_EQ(seen.substr(0, 2 * 4096), data.substr(0, 2 * 4096));
  EXPECT_EQ(seen.substr(2 * 4096), std::string(3 * 4096, '\0'));
  EXPECT_EQ(Bytes(*head), data.substr(0, 4096));
  EXPECT_TRUE(head->Intact());
  // A view made after the cut, wholly past the new end.
  std::unique_ptr<FileView> beyond;
  ASSERT_EQ(host_->MapForRead(file, 3 * 4096, 4096, &beyond), kDosOk);
  EXPECT_EQ(Bytes(*beyond), std::string(4096, '\0'));
  EXPECT_FALSE(beyond->Intact());
  host_->Close(file);
}

// The guard catches only its own views: a bus error anywhere else ends the
// process as before (under a sanitizer, through the sanitizer's report).
TEST_F(PosixHostViews, ABusErrorOutsideTheViewsStillEndsTheProcess) {
  dir_.Write("other.bin", Pattern(3 * 4096));
  FileHandle file = kNoHandle;
  ASSERT_EQ(host_->Open("other.bin", OpenMode::kRead, &file), kDosOk);
  std::unique_ptr<FileView> view;
  ASSERT_EQ(host_->MapForRead(file, 0, 4096, &view), kDosOk);  // the guard is in place
  const std::string path = dir_.Sub("other.bin");
  EXPECT_DEATH(
      {
        int fd = open(path.c_str(), O_RDWR);
        void* raw = mmap(nullptr, 3 * 4096, PROT_READ, MAP_SHARED, fd, 0);
        if (raw == MAP_FAILED || ftruncate(fd, 0) != 0) _exit(0);
        volatile const char* bytes = static_cast<const char*>(raw);
        (void)bytes[2 * 4096];
        _exit(0);
      },
      "");
  EXPECT_DEATH(raise(SIGBUS), "");
  EXPECT_TRUE(view->Intact());
  host_->Close(file);
}

}  // namespace
}  // namespace orvane::testing
