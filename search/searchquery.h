#pragma once
// The search statement: every system whose name, constellation name or region
// name contains the filter text, in Like's pattern language.
#include "data/database.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

// The filter kind says which name the filter text is looked for in: 0 the
// system's, 1 its constellation's, 2 its region's.
//
// The statement a search runs, e.g. kind 1 and "abc":
//   SELECT * FROM qry_SearchList WHERE constellations.name Like '*abc*'
// The filter text is put inside a literal with its apostrophes doubled, so it
// cannot change the statement; * ? # [..] keep their pattern meaning.
// A kind outside 0..2 is a RuntimeError.
std::string SearchStatement(std::string_view filterText, int32_t filterKind);

// Runs the search and returns its whole result (columns solarsystemID,
// "solarsystems.name", security, "constellations.name", "regions.name").
// A statement the database refuses is a RuntimeError naming the filter text.
std::unique_ptr<Recordset> OpenSearch(Database& db, const std::string& filterText, int32_t filterKind);
