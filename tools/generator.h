#pragma once
// Invents a whole map for trying the viewer: regions of constellations of
// systems, named, placed and linked so that every system can be reached.
#include <cstdint>
#include <string>

namespace mapmaker {

struct GenerateOptions {
    int systems = 5000;
    uint64_t seed = 1;
};

struct GenerateSummary {
    int64_t systems = 0;
    int64_t constellations = 0;
    int64_t regions = 0;
    int64_t jumpRows = 0;
};

// Writes an invented map to `path`, replacing any file there. The same
// options give the same rows (and the same bytes with the same SQLite).
// Throws std::invalid_argument if options.systems < 1.
GenerateSummary generateMap(const std::string& path, const GenerateOptions& options);

} // namespace mapmaker
