#pragma once
// Loads (the map at start-up, jump reloads, searches) yield to the event loop
// while they read, so a handler can ask for another load in the middle of one.
// This one object keeps them apart: it owns the queue of waiting requests,
// whether a load runs, and whether the program is ending.
//  - Loads never nest: a request made while one runs waits and runs after it;
//    of the waiting requests of one kind only the newest is kept.
//  - Once the program is ending, waiting requests are dropped and the running
//    load is abandoned at its next yield (checkpoint throws EndRequested).
#include <functional>
#include <map>

class LoadRunner {
public:
    enum Kind { Map = 0, Jumps = 1, Search = 2 };

    // Runs `load` now if no load is running, else keeps it (replacing an
    // older waiting request of the same kind) to run when the current ends.
    // Errors of a load reach the caller of the request that ran it; waiting
    // loads still run after a failed one. Once ending, nothing new runs.
    void request(Kind kind, std::function<void()> load);

    // A load is running.
    bool busy() const { return m_running; }
    // A request of this kind waits for the running load.
    bool pending(Kind kind) const { return m_waiting.count(kind) != 0; }

    // The program is ending: drops the waiting requests; the running load
    // ends at its next checkpoint.
    void end();
    bool ending() const { return m_ending; }

    // Called by a load after each yield to the event loop: throws
    // app::EndRequested once the program is ending.
    void checkpoint() const;

private:
    bool m_running = false;
    bool m_ending = false;
    std::map<Kind, std::function<void()>> m_waiting;
};
