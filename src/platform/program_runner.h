// Starting a child program and waiting for it, with a time limit.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/host.h"

namespace orvane {

// Runs `program` (an existing host path) with `arguments` as argv[1..] in the
// host directory `working_dir`, standard input from /dev/null and standard
// output and error into it, in a process group of its own. Waits for it; when
// `timeout_seconds` (> 0) pass first, the whole group is killed and the child
// reaped. With `max_file_size` > 0 no file the child (or anything it starts)
// writes grows past that many bytes: the write that would is refused and the
// writer gets SIGXFSZ. 0 when it started, else the DOS code of the failure to
// start it (2 missing, 5 not executable, 8 no memory or process, 11 bad
// format).
DosError RunChildProgram(const std::string& program, const std::vector<std::string>& arguments,
                         const std::string& working_dir, int timeout_seconds,
                         int64_t max_file_size = 0);

}  // namespace orvane
