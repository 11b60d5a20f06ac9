/*
 * Builds a "file:" URI from the path made absolute, copying unreserved bytes and percent-encoding
 * every other byte as two uppercase hex digits, so a space becomes %20.
 */
#include "data/sqliteuri.h"

#include <filesystem>
#include <system_error>

std::string SqliteFileUri(const std::string& path)
{
    std::string uri = "file:";
    std::error_code ec;
    std::filesystem::path full = std::filesystem::absolute(path, ec);
    // When absolute() fails, the path is encoded as given.
    if (ec)
        full = path;
    for (const char ch : full.string()) {
        const auto c = static_cast<unsigned char>(ch);
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                           c == '/' || c == '-' || c == '.' || c == '_' || c == '~';
        if (plain) {
            uri += ch;
        } else {
            static constexpr char Hex[] = "0123456789ABCDEF";
            uri += '%';
            uri += Hex[c >> 4];
            uri += Hex[c & 15];
        }
    }
    return uri;
}
