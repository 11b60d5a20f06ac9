#include "search/searchquery.h"

#include "toolkit/error.h"
#include "data/statement.h"

#include <array>

std::string SearchStatement(std::string_view filterText, int32_t filterKind)
{
    static constexpr std::array<std::string_view, 3> columns{"solarsystems.name", "constellations.name",
                                                              "regions.name"};
    if (filterKind < 0 || filterKind > 2)
        throw RuntimeError("Unknown search filter " + std::to_string(filterKind) +
                           ": expected 0 (system names), 1 (constellation names) or 2 (region names)");
    std::string pattern;
    pattern.reserve(filterText.size() + 2);
    pattern += '*';
    pattern += filterText;
    pattern += '*';
    std::string s = "SELECT * FROM qry_SearchList WHERE ";
    s += columns[size_t(filterKind)];
    s += " Like ";
    s += sql::QuoteLiteral(pattern);
    return s;
}

std::unique_ptr<Recordset> OpenSearch(Database& db, const std::string& filterText, int32_t filterKind)
{
    const std::string statement = SearchStatement(filterText, filterKind);
    // The database reads a statement only up to a NUL, which would leave the
    // literal open and lose its own message; say what is wrong instead.
    if (filterText.find('\0') != std::string::npos)
        throw RuntimeError("The search text cannot contain a NUL character");
    try {
        return db.OpenRecordset(statement);
    } catch (const RuntimeError& e) {
        // Control characters (a NUL would cut the message short) shown as '?'.
        std::string shown = filterText;
        for (char& c : shown)
            if (static_cast<unsigned char>(c) < 0x20)
                c = '?';
        throw RuntimeError("The search for \"" + shown + "\" could not run: " + e.what());
    }
}
