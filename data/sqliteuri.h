#pragma once
// A map's path as an SQLite URI ("file:" and the absolute path, every byte
// but the unreserved ones percent-encoded), so that any name opens as it is
// spelled. Callers append the query ("?immutable=1", "?mode=ro").
#include <string>

std::string SqliteFileUri(const std::string& path);
