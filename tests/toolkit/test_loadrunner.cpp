/*
 * Checks LoadRunner, which queues loads like LoadQueue and can also be ended: end() drops waiting
 * requests, the next checkpoint() inside a running load throws app::EndRequested, and later
 * requests run nothing. pending(kind) tells whether a request of that kind waits.
 */
#include "toolkit/handler.h"
#include "toolkit/loadrunner.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

TEST(LoadRunner, RequestsDuringALoadRunAfterItNewestWinning)
{
    LoadRunner q;
    std::vector<std::string> log;
    q.request(LoadRunner::Jumps, [&] {
        log.push_back("start region");
        // Handlers running during the load's yields ask for more loads.
        q.request(LoadRunner::Jumps, [&] { log.push_back("constellation"); });
        q.request(LoadRunner::Search, [&] { log.push_back("search"); });
        q.request(LoadRunner::Jumps, [&] { log.push_back("all"); });
        EXPECT_TRUE(q.busy());
        // The Search request waits behind the running Jumps load.
        EXPECT_TRUE(q.pending(LoadRunner::Search));
        log.push_back("end region");
    });
    EXPECT_FALSE(q.busy());
    EXPECT_EQ(log, (std::vector<std::string>{"start region", "end region", "all", "search"}));
}

TEST(LoadRunner, AFailedLoadNeitherStopsTheWaitingOnesNorTheRunner)
{
    LoadRunner q;
    bool waitingRan = false;
    EXPECT_THROW(q.request(LoadRunner::Search,
                           [&] {
                               q.request(LoadRunner::Jumps, [&] { waitingRan = true; });
                               throw std::runtime_error("boom");
                           }),
                 std::runtime_error);
    EXPECT_TRUE(waitingRan);
    EXPECT_FALSE(q.busy());
    bool ran = false;
    q.request(LoadRunner::Search, [&] { ran = true; });
    EXPECT_TRUE(ran);
}

TEST(LoadRunner, EndingAbandonsTheRunningLoadAtItsCheckpointAndRunsNothingMore)
{
    LoadRunner q;
    std::vector<std::string> log;
    // The close arrives during the load's first yield, after another request.
    EXPECT_THROW(q.request(LoadRunner::Jumps,
                           [&] {
                               log.push_back("rows 0-250");
                               // Before end() a checkpoint returns normally and the load goes on.
                               q.checkpoint();
                               q.request(LoadRunner::Search, [&] { log.push_back("search"); });
                               q.end();
                               // end() drops the waiting Search at once, not at the next
                               // checkpoint.
                               EXPECT_FALSE(q.pending(LoadRunner::Search));
                               log.push_back("rows 251-501");
                               // This checkpoint throws EndRequested out of the load and out of
                               // request, so "rows 502-" is never logged.
                               q.checkpoint();
                               log.push_back("rows 502-");
                           }),
                 app::EndRequested);
    EXPECT_EQ(log, (std::vector<std::string>{"rows 0-250", "rows 251-501"}));
    EXPECT_FALSE(q.busy());
    // The runner is idle yet stays ending.
    EXPECT_TRUE(q.ending());
    // A load that swallows the ending itself stops the waiting ones all the same.
    LoadRunner r;
    bool waitingRan = false;
    r.request(LoadRunner::Search, [&] {
        r.request(LoadRunner::Jumps, [&] { waitingRan = true; });
        r.end();
        // Here the load catches EndRequested itself, so request returns normally; the Jumps
        // request queued before end() still never runs.
        try {
            r.checkpoint();
        } catch (const app::EndRequested&) {
        }
    });
    EXPECT_FALSE(waitingRan);
    // Once ending, nothing new runs.
    r.request(LoadRunner::Search, [&] { waitingRan = true; });
    EXPECT_FALSE(waitingRan);
}
