// The run from start to exit: banner, switches, loading, the inbound scan,
// statistics and shutdown. Returns the process exit code.
#pragma once

namespace orvane {

int RunMain(int argc, char** argv);

}  // namespace orvane
