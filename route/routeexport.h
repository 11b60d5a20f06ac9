#pragma once
// The route as text that leaves the program: tab-separated for the clipboard
// (pastes into a spreadsheet as columns) and CSV (comma-separated, quoted
// where needed, CRLF line ends) for the clipboard's text/csv and for files.
// Both start with a header row; the texts are UTF-8.
#include "data/mapdata.h"
#include "route/routeplan.h"

#include <span>
#include <string>
#include <vector>

// "#", "System", "Security", "Constellation", "Region", one line per row, "\n"
// after each. A tab or line break inside a name shows as a space, so every
// row keeps its five columns.
std::string RouteTabText(std::span<const RouteRow> rows);

// The same columns, plus "ID" (the system's identifier in the map file) when
// `systems` is given; RouteRow::system indexes it.
std::string RouteCsv(std::span<const RouteRow> rows, const std::vector<SolarSystem>* systems = nullptr);

// Writes `bytes` to `path` through a temporary file in the same folder that
// replaces the file only once it is written whole; on failure the old file
// stays as it was and `error` tells why.
bool WriteFileWhole(const std::string& path, const std::string& bytes, std::string& error);
