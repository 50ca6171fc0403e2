// The counters of one run: advanced by the pipeline and the area creation,
// shown by the statistics and put into the announcement by its macros. The
// number of errors of a run is tics_found - files_done.
#pragma once

#include <cstdint>

namespace orvane {

struct RunStats {
  int32_t tics_found = 0;
  int32_t files_done = 0;
  int32_t new_areas = 0;
  int64_t total_size = 0;  // sizes add up past 2 GiB
  uint32_t start_time = 0;
  uint32_t end_time = 0;
  int64_t free_memory = 0;
};

}  // namespace orvane
