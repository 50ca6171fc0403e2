#include "platform/read_mapping.h"

#include <signal.h>
#include <sys/mman.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <new>

#include "platform/error_mapping.h"

namespace orvane {

namespace {

// The signal handler can reach nothing but globals: the views in use, each
// in one slot, and the action the handler replaced. Slots are claimed and
// given back with atomics only, so the handler never waits on a lock.
constexpr int kSlotCount = 64;

enum SlotState : int { kFree, kClaimed, kActive };

struct Slot {
  std::atomic<int> state{kFree};
  std::atomic<uintptr_t> begin{0};
  std::atomic<uintptr_t> end{0};
  std::atomic<bool> damaged{false};
};

Slot g_slots[kSlotCount];
struct sigaction g_previous_action;
std::atomic<uintptr_t> g_page_size{4096};

// Maps fresh zero pages over [from, end): raw system call, since the
// handler must not pass through a wrapper that a sanitizer intercepts.
bool CoverWithZeros(uintptr_t from, uintptr_t end) {
  long got = syscall(SYS_mmap, from, end - from, PROT_READ, MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED,
                     -1, 0);
  return got != -1;
}

void PassOn(int signal_number, siginfo_t* info, void* context) {
  const struct sigaction& previous = g_previous_action;
  if (previous.sa_flags & SA_SIGINFO) {
    if (previous.sa_sigaction != nullptr) {
      previous.sa_sigaction(signal_number, info, context);
      return;
    }
  } else if (previous.sa_handler != SIG_DFL && previous.sa_handler != SIG_IGN) {
    previous.sa_handler(signal_number);
    return;
  }
  // The default action: returning runs the faulting load again, and the
  // signal then ends the process as it would have without this handler. A
  // signal sent by a process has no load to run again: it is raised anew.
  struct sigaction fallback {};
  fallback.sa_handler = SIG_DFL;
  sigemptyset(&fallback.sa_mask);
  sigaction(signal_number, &fallback, nullptr);
  if (info == nullptr || info->si_code <= 0) raise(signal_number);
}

void OnBusError(int signal_number, siginfo_t* info, void* context) {
  const int saved_errno = errno;
  // Only a fault of this process's own loads names an address.
  const bool fault = info != nullptr && info->si_code > 0;
  const uintptr_t address = fault ? reinterpret_cast<uintptr_t>(info->si_addr) : 0;
  for (Slot& slot : g_slots) {
    if (!fault) break;
    if (slot.state.load(std::memory_order_acquire) != kActive) continue;
    const uintptr_t begin = slot.begin.load(std::memory_order_relaxed);
    const uintptr_t end = slot.end.load(std::memory_order_relaxed);
    if (address < begin || address >= end) continue;
    // The file ends before this page: so does every later page of the view.
    const uintptr_t page = address & ~(g_page_size.load(std::memory_order_relaxed) - 1);
    if (CoverWithZeros(page, end)) {
      slot.damaged.store(true, std::memory_order_relaxed);
      errno = saved_errno;
      return;
    }
    break;
  }
  errno = saved_errno;
  PassOn(signal_number, info, context);
}

bool InstallHandler() {
  long page = sysconf(_SC_PAGESIZE);
  if (page > 0) g_page_size.store(static_cast<uintptr_t>(page), std::memory_order_relaxed);
  struct sigaction action {};
  action.sa_sigaction = &OnBusError;
  action.sa_flags = SA_SIGINFO | SA_ONSTACK;
  sigemptyset(&action.sa_mask);
  return sigaction(SIGBUS, &action, &g_previous_action) == 0;
}

// Installed once for the process, and asked again for each view: a handler
// that someone else put in its place leaves views unprotected.
bool HandlerInPlace() {
  static const bool installed = InstallHandler();
  if (!installed) return false;
  struct sigaction current {};
  if (sigaction(SIGBUS, nullptr, &current) != 0) return false;
  return (current.sa_flags & SA_SIGINFO) && current.sa_sigaction == &OnBusError;
}

Slot* ClaimSlot() {
  for (Slot& slot : g_slots) {
    int expected = kFree;
    if (slot.state.compare_exchange_strong(expected, kClaimed, std::memory_order_acq_rel)) {
      return &slot;
    }
  }
  return nullptr;
}

// Out of the handler's sight before the range is given back, so that a
// later mapping at the same address is never taken for this one.
void UnmapInSlot(Slot* slot, void* base, std::size_t mapped) {
  slot->state.store(kClaimed, std::memory_order_release);
  munmap(base, mapped);
  slot->state.store(kFree, std::memory_order_release);
}

class MappedView final : public FileView {
 public:
  MappedView(Slot* slot, uint8_t* base, std::size_t mapped, std::size_t skip, std::size_t size)
      : slot_(slot), base_(base), mapped_(mapped), data_(base + skip), size_(size) {}
  MappedView(const MappedView&) = delete;
  MappedView& operator=(const MappedView&) = delete;

  ~MappedView() override { UnmapInSlot(slot_, base_, mapped_); }

  const uint8_t* data() const override { return data_; }
  std::size_t size() const override { return size_; }
  bool Intact() const override {
    // The handler runs on this thread between the loads of the reader; the
    // fence keeps the compiler from moving this load before them.
    std::atomic_signal_fence(std::memory_order_seq_cst);
    return !slot_->damaged.load(std::memory_order_relaxed);
  }

 private:
  Slot* slot_;
  uint8_t* base_;
  std::size_t mapped_;
  const uint8_t* data_;
  std::size_t size_;
};

}  // namespace

DosError MapFileForRead(int fd, int64_t offset, std::size_t length,
                        std::unique_ptr<FileView>* out) {
  out->reset();
  if (offset < 0 || length == 0) return kDosInvalidHandle;
  if (!HandlerInPlace()) return kDosInvalidHandle;
  Slot* slot = ClaimSlot();
  if (slot == nullptr) return kDosInvalidHandle;
  // mmap takes whole pages: map from the page that holds `offset`.
  const uintptr_t page = g_page_size.load(std::memory_order_relaxed);
  const std::size_t skip = static_cast<std::size_t>(static_cast<uint64_t>(offset) % page);
  if (length > SIZE_MAX - skip) {
    slot->state.store(kFree, std::memory_order_release);
    return kDosNotEnoughMemory;
  }
  const std::size_t mapped = length + skip;
  void* base = mmap(nullptr, mapped, PROT_READ, MAP_SHARED, fd,
                    static_cast<off_t>(offset) - static_cast<off_t>(skip));
  if (base == MAP_FAILED) {
    int err = errno;
    slot->state.store(kFree, std::memory_order_release);
    return err == ENOMEM ? kDosNotEnoughMemory : DosErrorFromErrno(err, HostCall::kRead);
  }
  // Only advice: a kernel that ignores it reads the file all the same.
  madvise(base, mapped, MADV_SEQUENTIAL);
  const uintptr_t begin = reinterpret_cast<uintptr_t>(base);
  slot->begin.store(begin, std::memory_order_relaxed);
  slot->end.store(begin + mapped, std::memory_order_relaxed);
  slot->damaged.store(false, std::memory_order_relaxed);
  slot->state.store(kActive, std::memory_order_release);
  auto* view =
      new (std::nothrow) MappedView(slot, static_cast<uint8_t*>(base), mapped, skip, length);
  if (view == nullptr) {
    UnmapInSlot(slot, base, mapped);
    return kDosNotEnoughMemory;
  }
  out->reset(view);
  return kDosOk;
}

}  // namespace orvane
