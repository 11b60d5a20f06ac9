#pragma once
// Reads a CSV table held in memory: a header row, then records. The
// delimiter (comma, semicolon or tab) is taken from the header; fields may
// be quoted, with doubled quotes inside and line breaks kept; a UTF-8
// byte-order mark and CRLF or LF line ends are all accepted. Blank lines
// are skipped. Malformed quoting throws CsvError with its place.
#include <cstddef>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace mapmaker {

// A fault in an input file, with the place it was found: "file:line:column: what".
class CsvError : public std::runtime_error {
public:
    CsvError(const std::string& file, size_t line, size_t column, const std::string& what);
    size_t line() const { return m_line; }
    size_t column() const { return m_column; }

private:
    size_t m_line, m_column;
};

// A field's text as an error message quotes it: at most QuotedLength
// characters, then "…"; control characters and bytes that are not UTF-8 as
// \xNN. A message stays one short line, and nothing from the file reaches a
// terminal as an escape sequence.
inline constexpr size_t QuotedLength = 60;
std::string quotedForMessage(std::string_view text);

// One field of a record, as offsets into the table's text; the quotes of a
// quoted field are not part of it.
struct CsvField {
    size_t begin = 0, end = 0;
    size_t line = 0;    // 1-based line where the field starts
    bool quoted = false;
    bool escaped = false; // holds doubled quotes still to be undone
};

class CsvReader {
public:
    // `text` is the whole file; `file` names it in errors.
    CsvReader(std::string file, std::string text);

    const std::string& file() const { return m_file; }
    char delimiter() const { return m_delimiter; }

    // Reads the next record into `fields`; false at the end of the file.
    bool next(std::vector<CsvField>& fields);

    // A field's text. Quoted text with doubled quotes is undone into
    // `scratch`, which then backs the view; other text views the file.
    std::string_view text(const CsvField& field, std::string& scratch) const;

    // Where a field starts, as a 1-based column counted in characters.
    size_t column(const CsvField& field) const;
    // The line the next record starts on (after the last one: the line past the end).
    size_t line() const { return m_line; }
    // How far through the text the reader is, 0..1, for progress.
    double fraction() const { return m_text.empty() ? 1.0 : double(m_pos) / double(m_text.size()); }

    [[noreturn]] void fail(const CsvField& field, const std::string& what) const;
    [[noreturn]] void failAt(size_t line, size_t column, const std::string& what) const;

private:
    void skipBlankLines();
    size_t lineStartBefore(size_t pos) const;

    std::string m_file, m_text;
    size_t m_pos = 0, m_line = 1;
    char m_delimiter = ',';
};

} // namespace mapmaker
