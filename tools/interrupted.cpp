#include "tools/interrupted.h"

#include <atomic>
#include <csignal>
#include <cstring>

#include <unistd.h>

namespace mapmaker {

namespace {

// The handler may only touch what is async-signal-safe: a fixed buffer and
// a lock-free flag, never the heap.
constexpr size_t MaxPath = 8192;
char g_path[MaxPath];
enum : int { Free, Filling, Armed };
std::atomic<int> g_state{Free};
static_assert(std::atomic<int>::is_always_lock_free);

extern "C" void onInterrupt(int sig)
{
    if (g_state.load() == Armed)
        ::unlink(g_path);
    // SA_RESETHAND has put back the default action; the signal is blocked
    // while this runs, so it ends the program as soon as the handler returns.
    ::raise(sig);
}

} // namespace

void removeTemporaryOnInterrupt()
{
    for (int sig : {SIGINT, SIGTERM, SIGHUP}) {
        struct sigaction old {};
        if (::sigaction(sig, nullptr, &old) != 0 || old.sa_handler == SIG_IGN)
            continue;
        struct sigaction act {};
        act.sa_handler = onInterrupt;
        sigemptyset(&act.sa_mask);
        act.sa_flags = static_cast<int>(SA_RESETHAND); // an unsigned constant on some systems
        ::sigaction(sig, &act, nullptr);
    }
}

bool InterruptedCleanup::claim(const std::string& path)
{
    if (path.size() >= MaxPath)
        return false;
    int expected = Free;
    if (!g_state.compare_exchange_strong(expected, Filling))
        return false;
    std::memcpy(g_path, path.c_str(), path.size() + 1);
    g_state.store(Armed);
    return true;
}

void InterruptedCleanup::release() { g_state.store(Free); }

} // namespace mapmaker
