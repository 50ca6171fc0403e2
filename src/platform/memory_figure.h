// The free-memory figure. Linux has no DOS heap limit, so the host reports
// the memory the system called available when the host was made (MemAvailable
// of /proc/meminfo, else the free physical pages) minus what the program's
// heap holds now. Differences between two readings then measure the
// program's own allocations, which is what the figure is read for.
#pragma once

#include <cstdint>

namespace orvane {

// Bytes the system reports available now.
int64_t SystemAvailableMemory();
// Bytes the heap has handed out now (small blocks and mapped large ones).
int64_t HeapInUse();

}  // namespace orvane
