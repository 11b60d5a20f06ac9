// starmap-mkmap: writes an invented map database for trying the viewer.

#include "tools/interrupted.h"
#include "tools/mapmaker.h"

#include <charconv>
#include <cstdio>
#include <exception>
#include <string>
#include <string_view>

namespace {

// Printed on stdout with exit status 0 for --help; error messages go to stderr instead, through
// usageError.
constexpr const char* Usage =
    "Usage: starmap-mkmap [--systems N] [--seed S] -o FILE\n"
    "Writes an invented star map database to FILE, replacing it.\n"
    "\n"
    "  --systems N   number of solar systems, at least 1 (default 5000)\n"
    "  --seed S      generator seed, 0..2^64-1 (default 1); a seed always gives the same map\n"
    "  -o FILE       the database to write (also --output FILE)\n"
    "  --help        show this text\n";

// Exit status 2 marks a bad command line, apart from status 1, which main returns when the
// generation itself throws.
int usageError(const std::string& message) {
    std::fprintf(stderr, "starmap-mkmap: %s\nTry 'starmap-mkmap --help'.\n", message.c_str());
    return 2;
}

// Succeeds only when from_chars reports no error and used up the whole text. So "5000 " or "12x"
// fail because the parse stops before the end, "+5" fails because from_chars takes no plus sign,
// and an out-of-range value fails with result_out_of_range.
template <class T>
bool parseNumber(std::string_view text, T& out) {
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, out);
    return ec == std::errc() && ptr == end && !text.empty();
}

}  // namespace

int main(int argc, char** argv) {
    mapmaker::GenerateOptions options;
    std::string output;
    // Arguments are read strictly left to right, so an error in an earlier argument is reported
    // even when --help comes later. A repeated option keeps its last value.
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            std::fputs(Usage, stdout);
            return 0;
        }
        const bool takesValue =
            arg == "--systems" || arg == "--seed" || arg == "-o" || arg == "--output";
        if (!takesValue) return usageError("unknown argument '" + std::string(arg) + "'");
        // Checked before ++i so that argv[argc] is never read as a value.
        if (i + 1 >= argc) return usageError(std::string(arg) + " needs a value");
        const std::string_view value = argv[++i];
        if (arg == "--systems") {
            if (!parseNumber(value, options.systems))
                return usageError("--systems wants a whole number, not '" + std::string(value) + "'");
            // The range check comes after the parse because a well-formed number such as 0 still
            // parses.
            if (options.systems < 1)
                return usageError("--systems must be at least 1, not " + std::string(value));
        } else if (arg == "--seed") {
            if (!parseNumber(value, options.seed))
                return usageError("--seed wants a number from 0 to 2^64-1, not '" +
                                  std::string(value) + "'");
        } else {
            // Both -o and --output land here, since every other value-taking option was handled
            // above.
            output = value;
        }
    }
    // Also hit by an explicit empty value, as in -o "".
    if (output.empty()) return usageError("no output file given (-o FILE)");

    // Installed before generateMap starts, so it covers the whole write.
    mapmaker::removeTemporaryOnInterrupt();
    try {
        // Every exception from generation is reported with status 1. The counts are cast to long
        // long to match %lld whatever their declared types.
        const mapmaker::GenerateSummary s = mapmaker::generateMap(output, options);
        std::printf("%s: %lld systems, %lld constellations, %lld regions, %lld jump rows\n",
                    output.c_str(), static_cast<long long>(s.systems),
                    static_cast<long long>(s.constellations), static_cast<long long>(s.regions),
                    static_cast<long long>(s.jumpRows));
    } catch (const std::exception& e) {
        std::fprintf(stderr, "starmap-mkmap: %s\n", e.what());
        return 1;
    }
    return 0;
}
