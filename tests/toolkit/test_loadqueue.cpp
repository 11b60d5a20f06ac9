/*
 * Checks LoadQueue: a request runs its load at once when idle, requests made while a load runs
 * wait until it ends, and a load that throws leaves the queue idle after the waiting loads have
 * run.
 */
#include "toolkit/loadqueue.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

TEST(LoadQueue, RequestsDuringALoadRunAfterItNewestWinning)
{
    LoadQueue q;
    std::vector<std::string> log;
    q.request(LoadQueue::Jumps, [&] {
        log.push_back("start region");
        // Handlers running during the load's yields ask for more loads.
        q.request(LoadQueue::Jumps, [&] { log.push_back("constellation"); });
        q.request(LoadQueue::Search, [&] { log.push_back("search"); });
        q.request(LoadQueue::Jumps, [&] { log.push_back("all"); });
        EXPECT_TRUE(q.busy());
        log.push_back("end region");
    });
    EXPECT_FALSE(q.busy());
    // "constellation" never runs: the later Jumps request "all" replaced it while it waited.
    EXPECT_EQ(log, (std::vector<std::string>{"start region", "end region", "all", "search"}));
}

TEST(LoadQueue, AFailedLoadNeitherStopsTheWaitingOnesNorTheQueue)
{
    LoadQueue q;
    bool waitingRan = false;
    EXPECT_THROW(q.request(LoadQueue::Search,
                           [&] {
                               q.request(LoadQueue::Jumps, [&] { waitingRan = true; });
                               throw std::runtime_error("boom");
                           }),
                 std::runtime_error);
    // The waiting load ran before the exception left request.
    EXPECT_TRUE(waitingRan);
    EXPECT_FALSE(q.busy());
    bool ran = false;
    q.request(LoadQueue::Search, [&] { ran = true; });
    EXPECT_TRUE(ran);
}
