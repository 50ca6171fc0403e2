// What entries are themselves, links not followed, for the checks of the
// station's own files: a link where the program keeps a file of its own
// would have it create, write or hand out a file elsewhere.
#pragma once

#include <sys/stat.h>

#include <string>
#include <vector>

#include "platform/host.h"

namespace orvane {

EntryType EntryTypeOfMode(mode_t mode);

// What the entry `path` (a host path) is itself. 0 with *out set (kMissing
// when there is none), or the errno value of the look.
int EntryTypeAt(const std::string& path, EntryType* out);

// The entries of the host directory `dir` that are no plain files, sorted by
// name. The directory's own listing tells the kind of most entries; only
// those it does not type are looked at one by one. 0 or an errno value.
int ListUnplainEntries(const std::string& dir, std::vector<TypedName>* out);

}  // namespace orvane
