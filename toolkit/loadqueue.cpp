#include "toolkit/loadqueue.h"

#include <exception>

void LoadQueue::request(Kind kind, std::function<void()> load)
{
    if (m_running) {
        m_waiting[kind] = std::move(load);
        return;
    }
    struct Running {
        bool& flag;
        explicit Running(bool& f) : flag(f) { flag = true; }
        ~Running() { flag = false; }
    };
    Running running(m_running);
    // Requests that arrive meanwhile run after it, oldest kind first; a failed
    // load does not hold up the ones behind it. The first failure is passed on.
    std::exception_ptr failure;
    auto run = [&failure](const std::function<void()>& f) {
        try {
            f();
        } catch (...) {
            if (!failure)
                failure = std::current_exception();
        }
    };
    run(load);
    while (!m_waiting.empty()) {
        auto next = m_waiting.begin();
        std::function<void()> f = std::move(next->second);
        m_waiting.erase(next);
        run(f);
    }
    if (failure)
        std::rethrow_exception(failure);
}
