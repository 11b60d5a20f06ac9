/*
 * Checks how an argument list becomes one of three actions, opening a map file, showing help or
 * reporting a wrong command line, first through ParseCommandLine on a table of cases and then by
 * running the built program with no display, reading its exit status and the stream it wrote the
 * usage to.
 */
#include "app/commandline.h"

#include <QProcess>
#include <QString>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// mapFile is compared only for Open, and errorHas, a part of the error text, only for Wrong.
struct Case {
    std::vector<std::string> args;
    cli::CommandLine::Action action;
    std::string mapFile; // for Open
    std::string errorHas; // for Wrong
};

} // namespace

TEST(CommandLine, TableOfCases)
{
    using A = cli::CommandLine;
    // With no arguments mapdata.mdb opens; "--" makes any later dashed word a file name; help wins
    // over a file but not over an unknown option given before it.
    const Case cases[] = {
        {{}, A::Open, "mapdata.mdb", ""},
        {{"galaxy.mdb"}, A::Open, "galaxy.mdb", ""},
        {{"/maps/with space.db"}, A::Open, "/maps/with space.db", ""},
        {{"-"}, A::Open, "-", ""},
        {{"--", "-odd.mdb"}, A::Open, "-odd.mdb", ""},
        {{"--", "--help"}, A::Open, "--help", ""},
        {{"--help"}, A::Help, "", ""},
        {{"-h"}, A::Help, "", ""},
        {{"map.mdb", "--help"}, A::Help, "", ""},
        {{"--bogus"}, A::Wrong, "", "'--bogus'"},
        {{"-x", "--help"}, A::Wrong, "", "'-x'"},
        {{"--help=yes"}, A::Wrong, "", "'--help=yes'"},
        {{"-platform", "offscreen"}, A::Wrong, "", "'-platform'"},
        {{"a.mdb", "b.mdb"}, A::Wrong, "", "'b.mdb'"},
        {{""}, A::Wrong, "", "empty"},
        {{"--", "a.mdb", "--", "b"}, A::Wrong, "", "only one"},
    };
    for (const Case& c : cases) {
        std::string shown;
        // Each argument is shown in brackets, so a failing case names its arguments and an empty
        // one shows as "[]".
        for (const std::string& a : c.args)
            shown += "[" + a + "] ";
        const cli::CommandLine line = cli::ParseCommandLine(c.args);
        EXPECT_EQ(line.action, c.action) << shown;
        if (c.action == A::Open) {
            EXPECT_EQ(line.mapFile, c.mapFile) << shown;
        }
        if (c.action == A::Wrong) {
            EXPECT_NE(line.error.find(c.errorHas), std::string::npos) << shown << line.error;
        }
    }
    // rfind from position 0 can only match at the start, so this checks that the usage text begins
    // with that line.
    EXPECT_EQ(cli::UsageText().rfind("Usage: starmap [MAPFILE]\n", 0), 0u);
}

// The real program answers these before it opens any window: no display needed.
TEST(CommandLine, ProgramPrintsTheUsageAndEndsWithItsStatus)
{
    struct Run {
        QStringList args;
        int status;
        bool onStdout;
    };
    for (const Run& r : {Run{{"--help"}, 0, true}, Run{{"-h"}, 0, true}, Run{{"--frobnicate"}, 2, false},
                         Run{{"one.mdb", "two.mdb"}, 2, false}}) {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // With the display variables removed, the program passes only if it answers before it
        // needs a display.
        env.remove(QStringLiteral("DISPLAY"));
        env.remove(QStringLiteral("WAYLAND_DISPLAY"));
        env.remove(QStringLiteral("QT_QPA_PLATFORM"));
        p.setProcessEnvironment(env);
        p.start(QStringLiteral(STARMAP_EXE), r.args);
        ASSERT_TRUE(p.waitForFinished(20000)) << r.args.join(' ').toStdString();
        EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(p.exitCode(), r.status) << r.args.join(' ').toStdString();
        // Help goes to standard output with status 0; a wrong command line goes to standard error
        // with status 2, starting "starmap: ".
        const QString out = QString::fromUtf8(r.onStdout ? p.readAllStandardOutput() : p.readAllStandardError());
        EXPECT_TRUE(out.contains(QStringLiteral("Usage: starmap [MAPFILE]"))) << out.toStdString();
        if (!r.onStdout) {
            EXPECT_TRUE(out.startsWith(QStringLiteral("starmap: "))) << out.toStdString();
        }
    }
}
