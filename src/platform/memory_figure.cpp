/*
 * Gives two byte counts, one for the system and one for the heap, each falling back to 0 rather
 * than reporting an error.
 */
#include "platform/memory_figure.h"

#include <malloc.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

namespace orvane {

int64_t SystemAvailableMemory() {
  if (FILE* meminfo = std::fopen("/proc/meminfo", "r")) {
    char line[256];
    long long kilobytes = -1;
    while (std::fgets(line, sizeof(line), meminfo) != nullptr) {
      if (std::strncmp(line, "MemAvailable:", 13) == 0) {
        if (std::sscanf(line + 13, "%lld", &kilobytes) != 1) kilobytes = -1;
        break;
      }
    }
    std::fclose(meminfo);
    // The kernel counts in kB, so 2048 becomes 2097152 bytes; -1 means no usable line and falls
    // through to the page count.
    if (kilobytes >= 0) return static_cast<int64_t>(kilobytes) * 1024;
  }
  long pages = sysconf(_SC_AVPHYS_PAGES);
  long page_size = sysconf(_SC_PAGESIZE);
  if (pages < 0 || page_size < 0) return 0;
  return static_cast<int64_t>(pages) * page_size;
}

int64_t HeapInUse() {
#if defined(__GLIBC__) && (__GLIBC__ > 2 || (__GLIBC__ == 2 && __GLIBC_MINOR__ >= 33))
  struct mallinfo2 info = mallinfo2();
  return static_cast<int64_t>(info.uordblks + info.hblkhd);
#else
  // With 0 here, FreeMemory stays at its starting figure.
  return 0;
#endif
}

}  // namespace orvane
