#pragma once
// A map is written into a temporary file and only then put in place. A
// program stopped by Ctrl+C or a kill would leave that file behind; with the
// handlers installed it is removed first, and the program then ends by the
// same signal, as it would have without them.
#include <string>

namespace mapmaker {

// For the command-line tools: handles SIGINT, SIGTERM and SIGHUP (a signal
// the caller set to be ignored stays ignored). A program with handlers of its
// own, such as the viewer, does not call it.
void removeTemporaryOnInterrupt();

// The one temporary file the handlers remove. claim() takes the slot, or
// returns false when the path does not fit or another file holds it (that
// file is then simply not cleaned up on a signal); release() frees it.
class InterruptedCleanup {
public:
    static bool claim(const std::string& path);
    static void release();
};

} // namespace mapmaker
