/*
 * Runs a load at once or, while one runs, keeps only the latest request of each kind to run after
 * it within the same call.
 */
#include "loadqueue.h"

void LoadQueue::request(Kind kind, std::function<void()> load)
{
    if (m_running) {
        m_waiting[kind] = std::move(load);
        return;
    }
    // Clears the flag even when a load throws, so later requests still run.
    struct Running {
        bool& flag;
        explicit Running(bool& f) : flag(f) { flag = true; }
        ~Running() { flag = false; }
    };
    Running running(m_running);
    load();
    // Requests that arrived meanwhile, oldest kind first; each may queue more.
    while (!m_waiting.empty()) {
        auto next = m_waiting.begin();
        std::function<void()> f = std::move(next->second);
        m_waiting.erase(next);
        f();
    }
}
