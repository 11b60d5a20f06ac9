#include "toolkit/loadrunner.h"

#include "toolkit/handler.h"

#include <exception>

void LoadRunner::request(Kind kind, std::function<void()> load)
{
    if (m_ending)
        return;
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
    // load does not hold up the ones behind it. The first failure is passed
    // on; the program ending stops everything and is passed on before it.
    std::exception_ptr failure;
    auto run = [this, &failure](const std::function<void()>& f) {
        try {
            f();
        } catch (const app::EndRequested&) {
            m_ending = true;
            m_waiting.clear();
            failure = std::current_exception();
        } catch (...) {
            if (!failure)
                failure = std::current_exception();
        }
    };
    run(load);
    while (!m_waiting.empty() && !m_ending) {
        auto next = m_waiting.begin();
        std::function<void()> f = std::move(next->second);
        m_waiting.erase(next);
        run(f);
    }
    if (failure)
        std::rethrow_exception(failure);
}

void LoadRunner::end()
{
    m_ending = true;
    m_waiting.clear();
}

void LoadRunner::checkpoint() const
{
    if (m_ending)
        throw app::EndRequested{};
}
