// starmap-import: turns CSV tables of systems and links into a map database.

#include "tools/csvreader.h"
#include "tools/importer.h"
#include "tools/interrupted.h"

#include <cmath>
#include <cstdio>
#include <exception>
#include <string>
#include <string_view>

#include <unistd.h>

namespace {

// Printed to stdout for --help, which exits 0; command-line errors only point the user to --help
// on stderr.
constexpr const char* Usage =
    "Usage: starmap-import --systems FILE [--jumps FILE] -o FILE [--y-down]\n"
    "Turns CSV tables into a star map database the viewer opens.\n"
    "\n"
    "  --systems FILE  one row per system; a header names the columns, in any order:\n"
    "                  id, name, x, y (required); constellation, region (default \"None\"),\n"
    "                  security (default 0), luminosity (default 1)\n"
    "  --jumps FILE    one row per link, columns from and to holding system ids;\n"
    "                  each link is stored both ways, and once\n"
    "  -o FILE         the database to write (also --output FILE); on an error it is\n"
    "                  left as it was\n"
    "  --y-down        the data's y grows downwards, as on screen (default: upwards,\n"
    "                  turned so north stays up)\n"
    "  --help          show this text\n"
    "\n"
    "Fields are separated by commas, semicolons or tabs, found from the header, and may be\n"
    "quoted (\"a \"\"quoted\"\" name\"). Coordinates of any range are scaled into the map.\n";

// Returns exit status 2 for a bad command line, so a script can tell it apart from a failed
// import, which main reports with 1.
int usageError(const std::string& message)
{
    std::fprintf(stderr, "starmap-import: %s\nTry 'starmap-import --help'.\n", message.c_str());
    return 2;
}

// One line on the terminal, rewritten as the work goes on; nothing when stderr is a file.
class TerminalProgress {
public:
    // Whether stderr is a terminal is checked once; when it is redirected, every call draws
    // nothing, so a log never fills with carriage-return lines.
    TerminalProgress() : m_shown(isatty(STDERR_FILENO) != 0) {}
    ~TerminalProgress() { clear(); }

    void operator()(std::string_view step, double fraction)
    {
        if (!m_shown)
            return;
        // Flooring keeps 99.9% at 99, so 100 only shows at the very end; 0.4213 and 0.4287 both
        // give 42, and the second call draws nothing.
        const int percent = int(std::floor(fraction * 100));
        if (step == m_step && percent == m_percent)
            return;
        m_step = step;
        m_percent = percent;
        // The carriage return goes back to the start of the line and the escape erases the rest,
        // so a shorter step name leaves no tail of a longer one; %.*s is used because a
        // string_view need not end in a null.
        std::fprintf(stderr, "\r%.*s %3d%%\033[K", int(step.size()), step.data(), percent);
        std::fflush(stderr);
    }

    // Only erases if something was drawn, and empties the step, so the destructor after an
    // explicit clear writes nothing more.
    void clear()
    {
        if (m_shown && !m_step.empty())
            std::fputs("\r\033[K", stderr);
        m_step.clear();
    }

private:
    bool m_shown;
    std::string m_step;
    // No real percent is -1, so the first call always draws, even at 0% with an empty step name.
    int m_percent = -1;
};

} // namespace

int main(int argc, char** argv)
{
    mapmaker::ImportOptions options;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            std::fputs(Usage, stdout);
            return 0;
        }
        if (arg == "--y-down") {
            options.yDown = true;
            continue;
        }
        // Picks the path that the option's value fills; giving an option again overwrites its
        // earlier value.
        std::string* target = arg == "--systems"                   ? &options.systemsPath
                              : arg == "--jumps"                   ? &options.jumpsPath
                              : arg == "-o" || arg == "--output" ? &options.outputPath
                                                                   : nullptr;
        if (!target)
            return usageError("unknown argument '" + std::string(arg) + "'");
        // The value is the next argument, whatever it looks like, so "--systems --y-down" takes
        // "--y-down" as a file name.
        if (i + 1 >= argc || std::string_view(argv[i + 1]).empty())
            return usageError(std::string(arg) + " needs a file name");
        *target = argv[++i];
    }
    if (options.systemsPath.empty())
        return usageError("no systems table given (--systems FILE)");
    if (options.outputPath.empty())
        return usageError("no output file given (-o FILE)");

    mapmaker::removeTemporaryOnInterrupt();
    TerminalProgress progress;
    // Captures progress by reference; it outlives importMap, which returns inside its scope.
    options.progress = [&](std::string_view step, double fraction) { progress(step, fraction); };
    try {
        const mapmaker::ImportSummary s = mapmaker::importMap(options);
        // Erases the progress line first, so the summary does not land after a half-drawn
        // percentage on the same terminal line.
        progress.clear();
        std::printf("%s: %lld systems, %lld constellations, %lld regions, %lld jump rows\n",
                    options.outputPath.c_str(), static_cast<long long>(s.systems),
                    static_cast<long long>(s.constellations), static_cast<long long>(s.regions),
                    static_cast<long long>(s.jumpRows));
        // Warnings go to stderr only when a count is nonzero; they leave the exit status at 0.
        if (s.selfLoops || s.repeatedLinks || s.longNames) {
            std::fprintf(stderr, "starmap-import: warnings: self-loops skipped: %lld, repeated links stored once: %lld",
                         static_cast<long long>(s.selfLoops), static_cast<long long>(s.repeatedLinks));
            if (s.longNames)
                std::fprintf(stderr, ", names longer than %zu characters (the viewer shows the first %zu): %lld",
                             mapmaker::LongNameLength, mapmaker::LongNameLength, static_cast<long long>(s.longNames));
            std::fputc('\n', stderr);
        }
    } catch (const mapmaker::CsvError& e) {
        // A CsvError's message is printed without the program-name prefix that the general handler
        // below adds.
        progress.clear();
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    } catch (const std::exception& e) {
        progress.clear();
        std::fprintf(stderr, "starmap-import: %s\n", e.what());
        return 1;
    }
    return 0;
}
