#pragma once
// Runs a writing step on a second thread while the next piece of work runs
// on this one: the map writers put rows into the file while more rows are
// still being worked out. The two must share nothing but what both only read.
#include <exception>
#include <thread>

namespace mapmaker {

// Returns once both are done; rethrows the work's failure, else the write's.
template <class Write, class Work>
void alongside(Write&& write, Work&& work)
{
    std::exception_ptr writeFailed;
    std::thread writer([&] {
        try {
            write();
        } catch (...) {
            writeFailed = std::current_exception();
        }
    });
    try {
        work();
    } catch (...) {
        writer.join();
        throw;
    }
    writer.join();
    if (writeFailed)
        std::rethrow_exception(writeFailed);
}

} // namespace mapmaker
