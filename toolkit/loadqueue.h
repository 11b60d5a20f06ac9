#pragma once
// Loads (jump reloads, searches) yield to the event loop while they read, so a
// handler can ask for another load in the middle of one. Loads never nest:
// a request made while one runs waits and runs after it; of the waiting
// requests of one kind only the newest is kept.
#include <functional>
#include <map>

class LoadQueue {
public:
    enum Kind { Jumps = 0, Search = 1 };

    // Runs `load` now if no load is running, else keeps it (replacing an
    // older waiting request of the same kind) to run when the current ends.
    // Errors of a load reach the caller of the request that ran it.
    void request(Kind kind, std::function<void()> load);

    bool busy() const { return m_running; }
    bool pending(Kind kind) const { return m_waiting.count(kind) != 0; }
    // Drops waiting requests (the program is ending).
    void clear() { m_waiting.clear(); }

private:
    bool m_running = false;
    std::map<Kind, std::function<void()>> m_waiting;
};
