#pragma once
// The program's command line: `starmap [MAPFILE]`, `starmap --help`.
#include <string>
#include <string_view>
#include <vector>

namespace cli {

// The map file opened when none is named: in the working folder.
inline constexpr std::string_view DefaultMapFile = "mapdata.mdb";

struct CommandLine {
    enum Action { Open, Help, Wrong };
    Action action = Open;
    std::string mapFile{DefaultMapFile}; // for Open: as given, relative to the working folder
    std::string error;                   // for Wrong: what is wrong, in a line
};

// Reads the arguments after the program's name. "--help" or "-h" asks for the
// usage; "--" ends the options, so a file whose name starts with '-' can
// follow it; any other argument starting with '-' (but "-" itself) is an
// unknown option; at most one map file, and not an empty name.
CommandLine ParseCommandLine(const std::vector<std::string>& args);

// The usage text, ending with a newline.
std::string UsageText();

// Exit statuses: the usage asked for, and a command line that is wrong.
inline constexpr int HelpStatus = 0;
inline constexpr int UsageErrorStatus = 2;

} // namespace cli
