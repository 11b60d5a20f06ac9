// starmap-mkmap's command line, run as a real process.

#include "tests/tools/db_helpers.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#ifndef _WIN32
#include <sys/wait.h>
#endif

namespace {

using testhelp::Db;
using testhelp::TempPath;

struct RunResult {
    int exitCode;
    std::string out, err;
};

// Runs MKMAP_EXE through the shell with stdout and stderr redirected to temporary files, then
// reads both files back. Every path is quoted so that spaces in it survive. On POSIX the exit code
// comes from WEXITSTATUS, or is -1 when the process did not exit normally. On Windows the value of
// std::system is used as it is.
RunResult mkmap(const std::string& args) {
    TempPath out("stdout"), err("stderr");
    const std::string cmd = std::string("\"") + MKMAP_EXE + "\" " + args + " >\"" + out.str() +
                            "\" 2>\"" + err.str() + "\"";
    const int status = std::system(cmd.c_str());
#ifdef _WIN32
    const int code = status;
#else
    const int code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
#endif
    // Reads a whole file into a string. A file that cannot be opened gives an empty string.
    auto slurp = [](const std::string& path) {
        std::ifstream in(path);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    return {code, slurp(out), slurp(err)};
}

TEST(Mkmap, BadArgumentsExitWithTwoAndSayWhy) {
    TempPath file("bad");
    const std::string o = " -o \"" + file.str() + "\"";
    // Each argument list must be refused, the empty one included (it has no -o). The empty string
    // is not built with a literal, so the braced list has one element type.
    for (const std::string& args : {std::string(""),  // no output file
                                   "--systems 0" + o, "--systems -5" + o, "--systems abc" + o,
                                   "--systems 12x" + o, "--seed -1" + o, "--bogus" + o,
                                   o + " --systems"}) {
        const RunResult r = mkmap(args);
        EXPECT_EQ(r.exitCode, 2) << args;
        EXPECT_NE(r.err.find("starmap-mkmap:"), std::string::npos) << args;
        // A refused run must leave no output file behind, even when the only fault is an option at
        // the end that has no value.
        EXPECT_FALSE(std::filesystem::exists(file.str())) << args;
    }
}

TEST(Mkmap, HelpExitsZero) {
    const RunResult r = mkmap("--help");
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_NE(r.out.find("--systems"), std::string::npos);
}

TEST(Mkmap, WritesTheMapAndOneSummaryLine) {
    TempPath file("ok");
    { std::ofstream(file.str()) << "old contents"; }
    const RunResult r = mkmap("--systems 120 --seed 9 -o \"" + file.str() + "\"");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    Db db(file);
    // Only the system count is fixed. The other counts are read back from the written database, so
    // the summary line must match what was actually stored.
    const std::string expected =
        file.str() + ": 120 systems, " +
        std::to_string(db.count("SELECT COUNT(*) FROM constellations")) + " constellations, " +
        std::to_string(db.count("SELECT COUNT(*) FROM regions")) + " regions, " +
        std::to_string(db.count("SELECT COUNT(*) FROM jumps")) + " jump rows\n";
    EXPECT_EQ(r.out, expected);
    EXPECT_EQ(db.count("SELECT COUNT(*) FROM solarsystems"), 120);
}

}  // namespace
