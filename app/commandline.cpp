/*
 * Turns the argument list into one action, carrying either a map file or an error, and supplies
 * the usage text shown for help or a wrong line.
 */
#include "app/commandline.h"

namespace cli {

CommandLine ParseCommandLine(const std::vector<std::string>& args)
{
    CommandLine line;
    bool named = false, optionsEnded = false;
    const auto wrong = [&](std::string why) {
        line.action = CommandLine::Wrong;
        line.error = std::move(why);
        return line;
    };
    // The first help flag or fault ends the scan, so 'a b --help' is Wrong at 'b'; with no
    // arguments the result is Open with the default map file.
    for (const std::string& a : args) {
        if (!optionsEnded && a == "--") {
            optionsEnded = true;
            continue;
        }
        // A lone '-' has size 1 and falls through as a file name; after '--', even '--help' or a
        // second '--' is taken as a file.
        if (!optionsEnded && a.size() > 1 && a[0] == '-') {
            if (a == "--help" || a == "-h") {
                line.action = CommandLine::Help;
                return line;
            }
            return wrong("unknown option '" + a + "'");
        }
        if (a.empty())
            return wrong("the map file name is empty");
        if (named)
            return wrong("only one map file can be opened, got '" + line.mapFile + "' and '" + a + "'");
        line.mapFile = a;
        named = true;
    }
    return line;
}

std::string UsageText()
{
    return "Usage: starmap [MAPFILE]\n"
           "       starmap --help\n"
           "\n"
           "Shows the star map in MAPFILE, an SQLite map database; without it,\n"
           "mapdata.mdb in the working folder.\n"
           "\n"
           "  -h, --help  show this text and end\n"
           "  --          ends the options: a MAPFILE named with a leading '-' follows\n";
}

} // namespace cli
