#pragma once
// Turns a table of systems (and one of links) into a map file the viewer
// opens unchanged. Every input is read and checked before anything is
// written; a fault throws CsvError with its file, line and column, and
// leaves the output path as it was.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace mapmaker {

struct ImportOptions {
    std::string systemsPath;
    std::string jumpsPath; // empty: a map without links
    std::string outputPath;
    // The data's y grows downwards, as on screen; otherwise it is turned so north stays up.
    bool yDown = false;
    // Called now and then with the step under way and how far it is, 0..1.
    std::function<void(std::string_view step, double fraction)> progress;
};

// The viewer shows at most this many characters of a name; longer names
// are imported whole and counted in a warning.
inline constexpr size_t LongNameLength = 200;

struct ImportSummary {
    int64_t systems = 0;
    int64_t constellations = 0;
    int64_t regions = 0;
    int64_t jumpRows = 0;
    // Warnings: rows that were skipped or merged rather than refused.
    int64_t selfLoops = 0;
    int64_t repeatedLinks = 0;
    // Names of systems, constellations and regions longer than LongNameLength characters.
    int64_t longNames = 0;
};

ImportSummary importMap(const ImportOptions& options);

} // namespace mapmaker
