#pragma once
// Why a file failed to open as a map, in plain words for the person who
// chose it: the message about a failed open shows this beside the error's
// own text.
#include <string>

namespace mapfile {

// Looks at the file again, without writing anything, and names what is
// wrong with it as a map: "no such file", "not a regular file", "an empty
// file", "a CSV file: convert it with starmap-import", "not an SQLite file",
// "locked by another program", "not a map database (no table
// 'solarsystems')", "a damaged SQLite file", or "cannot be read: <cause>".
// Empty when the file looks like a map, so the error's own text is the cause
// (a broken row, a missing column).
std::string DescribeFault(const std::string& path);

// Text that reads as a table of values: no NUL or other control bytes but
// line ends and tabs, and a comma, semicolon or tab on its first line.
bool LooksLikeCsv(const std::string& start);

} // namespace mapfile
