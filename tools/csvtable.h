#pragma once
// A CSV table's columns found by name, and its records read as typed values:
// ids, numbers and names, each checked, a fault thrown as CsvError at the
// field's place.
#include "tools/csvreader.h"

#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace mapmaker {

// The header row: where each known column is, by name in any case.
class CsvHeader {
public:
    static constexpr size_t Missing = ~size_t(0);

    // Reads the header; an empty file or a missing required column is an
    // error. `what` tells what the rows after the header hold.
    CsvHeader(CsvReader& reader, std::vector<std::string_view> known, const std::vector<std::string_view>& required,
              std::string_view what);

    // The field index of a known column, or Missing.
    size_t at(std::string_view name) const;
    size_t count() const { return m_count; }

private:
    std::vector<std::string_view> m_known;
    std::vector<size_t> m_at;
    size_t m_count = 0;
};

// The records after a header, each checked to have the header's number of fields.
class CsvRecords {
public:
    // A header with no record after it is an error; `what` names the records.
    CsvRecords(CsvReader& reader, const CsvHeader& header, std::string_view what);

    bool next();

    // 1-based count of the records read so far.
    size_t row() const { return m_row; }
    const CsvField& field(size_t column) const { return m_fields[column]; }
    bool has(size_t column) const { return column != CsvHeader::Missing; }
    double fraction() const { return m_reader.fraction(); }

    // A whole number in the 32 bits the viewer keeps ids in.
    int32_t id(size_t column, std::string_view name);
    // A finite number; an empty or absent optional column gives `fallback`.
    double number(size_t column, std::string_view name, std::optional<double> fallback = std::nullopt);
    // Valid UTF-8 text, kept for later: a view into the file, or into `keep`
    // when quotes had to be undone. Spaces around unquoted text are dropped.
    std::string_view text(size_t column, std::string_view name, std::deque<std::string>& keep);

private:
    std::string_view raw(size_t column) { return m_reader.text(m_fields[column], m_scratch); }

    CsvReader& m_reader;
    const CsvHeader& m_header;
    std::vector<CsvField> m_fields;
    std::string m_scratch, m_decimal;
    size_t m_row = 0;
    bool m_pending = false;
};

} // namespace mapmaker
