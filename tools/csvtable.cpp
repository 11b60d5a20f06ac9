/*
 * Reads typed values out of a CSV table through CsvReader. CsvHeader reads the first record once,
 * records which field index holds each known column name, and fails on duplicates or missing
 * required columns. CsvRecords then reads the records one by one, checks each against the header's
 * field count, and turns single fields into ids, numbers or text. Every fault goes through the
 * reader's fail or failAt, so it is thrown as a CsvError at the offending field's line and column.
 */
#include "tools/csvtable.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <utility>

namespace mapmaker {

namespace {

// Strips only spaces and tabs; line breaks kept inside a quoted field are left in place.
std::string_view trim(std::string_view s)
{
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t'))
        s.remove_suffix(1);
    return s;
}

// Header names match case-insensitively for ASCII letters only, and only at equal byte length, so
// "Name" matches "name" but "É" does not match "é".
bool sameName(std::string_view a, std::string_view b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return (x >= 'A' && x <= 'Z' ? char(x - 'A' + 'a') : x) == (y >= 'A' && y <= 'Z' ? char(y - 'A' + 'a') : y);
           });
}

bool validUtf8(std::string_view s)
{
    size_t i = 0;
    while (i < s.size()) {
        const auto c = static_cast<unsigned char>(s[i]);
        size_t extra = 0;
        uint32_t cp = 0;
        if (c < 0x80) {
            ++i;
            continue;
        } else if ((c & 0xE0) == 0xC0) {
            extra = 1;
            cp = c & 0x1Fu;
        } else if ((c & 0xF0) == 0xE0) {
            extra = 2;
            cp = c & 0x0Fu;
        } else if ((c & 0xF8) == 0xF0) {
            extra = 3;
            cp = c & 0x07u;
        } else {
            return false;
        }
        // The lead byte at i needs extra continuation bytes at i+1..i+extra, so i+extra must be a
        // valid index; for example, a two-byte lead as the last byte fails here.
        if (i + extra >= s.size())
            return false;
        for (size_t k = 1; k <= extra; ++k) {
            const auto cc = static_cast<unsigned char>(s[i + k]);
            if ((cc & 0xC0) != 0x80)
                return false;
            cp = (cp << 6) | (cc & 0x3Fu);
        }
        // Overlong forms, surrogates and values past Unicode's end.
        static constexpr uint32_t Least[] = {0, 0x80, 0x800, 0x10000};
        // Least is indexed by the number of continuation bytes: a two-byte form below 0x80, such
        // as C0 80, is overlong and rejected.
        if (cp < Least[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
            return false;
        i += extra + 1;
    }
    return true;
}

// Where from_chars starts: past a leading plus, which it does not take
// (but "+-1" stays as it is, and fails).
const char* afterPlus(std::string_view t)
{
    // For example, "+12" starts from_chars at "12", while "+-1" and a lone "+" are passed whole
    // and fail to parse.
    return t.data() + (t.size() > 1 && t[0] == '+' && t[1] != '-' ? 1 : 0);
}

} // namespace

// m_at starts as Missing for every known name and is filled in as header fields match; header
// fields that match no known name are ignored.
CsvHeader::CsvHeader(CsvReader& reader, std::vector<std::string_view> known,
                     const std::vector<std::string_view>& required, std::string_view what)
    : m_known(std::move(known)), m_at(m_known.size(), Missing)
{
    std::vector<CsvField> fields;
    if (!reader.next(fields))
        reader.failAt(1, 1, "the file is empty; it needs a header row naming its columns, then " + std::string(what));
    m_count = fields.size();
    std::string scratch;
    for (size_t i = 0; i < fields.size(); ++i) {
        const std::string_view name = trim(reader.text(fields[i], scratch));
        for (size_t k = 0; k < m_known.size(); ++k) {
            if (!sameName(name, m_known[k]))
                continue;
            // A second header field matching an already placed name is an error at that second
            // field.
            if (m_at[k] != Missing)
                reader.fail(fields[i], "column '" + std::string(m_known[k]) + "' appears twice");
            m_at[k] = i;
        }
    }
    // Header fields exist here, since a successful next() always yields at least one field, so
    // fields.front() is safe to use.
    for (std::string_view r : required)
        if (at(r) == Missing)
            reader.failAt(fields.front().line, 1, "missing required column '" + std::string(r) + "'");
}

// Looks the name up exactly, not case-folded, in the caller's known list, so callers must pass the
// spelling they gave as known.
size_t CsvHeader::at(std::string_view name) const
{
    for (size_t k = 0; k < m_known.size(); ++k)
        if (m_known[k] == name)
            return m_at[k];
    return Missing;
}

CsvRecords::CsvRecords(CsvReader& reader, const CsvHeader& header, std::string_view what)
    : m_reader(reader), m_header(header)
{
    // The first record is read now so that a header with no rows fails here; m_pending makes the
    // first next() return it instead of reading on.
    if (!m_reader.next(m_fields))
        m_reader.failAt(m_reader.line(), 1, "no " + std::string(what) + " after the header");
    m_pending = true;
}

bool CsvRecords::next()
{
    if (m_pending)
        m_pending = false;
    else if (!m_reader.next(m_fields))
        return false;
    if (m_fields.size() != m_header.count()) {
        // Points at the first surplus field when the row is too long, or at its last field when it
        // is too short.
        const CsvField& at = m_fields.size() > m_header.count() ? m_fields[m_header.count()] : m_fields.back();
        m_reader.fail(at, "this row has " + std::to_string(m_fields.size()) + " fields, the header " +
                              std::to_string(m_header.count()));
    }
    ++m_row;
    return true;
}

int32_t CsvRecords::id(size_t column, std::string_view name)
{
    const std::string_view t = trim(raw(column));
    int64_t v = 0;
    const auto [end, ec] = std::from_chars(afterPlus(t), t.data() + t.size(), v);
    // Non-digits, trailing text and the empty field fail here; an overlong digit string sets
    // result_out_of_range and reports a range fault instead.
    if (t.empty() || ec == std::errc::invalid_argument || end != t.data() + t.size())
        m_reader.fail(field(column), std::string(name) + ": '" + quotedForMessage(t) + "' is not a whole number");
    if (ec == std::errc::result_out_of_range || v < std::numeric_limits<int32_t>::min() ||
        v > std::numeric_limits<int32_t>::max())
        m_reader.fail(field(column), std::string(name) + ": " + quotedForMessage(t) +
                                         " is out of range; ids run from -2147483648 to 2147483647");
    return int32_t(v);
}

double CsvRecords::number(size_t column, std::string_view name, std::optional<double> fallback)
{
    if (!has(column))
        return *fallback;
    const std::string_view t = trim(raw(column));
    if (t.empty() && fallback)
        return *fallback;
    // Tables split by semicolons or tabs often come with a decimal comma.
    std::string_view digits = t;
    // A comma counts as the decimal point only when commas are not the delimiter and there is no
    // dot: "1,5" becomes 1.5, while "1,234.5" is left as is and fails below.
    if (m_reader.delimiter() != ',' && t.find(',') != std::string_view::npos &&
        t.find('.') == std::string_view::npos) {
        m_decimal.assign(t);
        std::replace(m_decimal.begin(), m_decimal.end(), ',', '.');
        digits = m_decimal;
    }
    double v = 0;
    const auto [end, ec] = std::from_chars(afterPlus(digits), digits.data() + digits.size(), v);
    // Infinite results and overflow are rejected as well as malformed text, so the returned value
    // is always finite.
    if (t.empty() || ec != std::errc() || end != digits.data() + digits.size() || !std::isfinite(v))
        m_reader.fail(field(column), std::string(name) + ": '" + quotedForMessage(t) + "' is not a number");
    return v;
}

std::string_view CsvRecords::text(size_t column, std::string_view name, std::deque<std::string>& keep)
{
    std::string_view t = raw(column);
    // Undone text lives in m_scratch, which the next raw() overwrites, so it is copied into keep;
    // a deque does not move its elements when one is added at the back, so earlier views stay
    // valid.
    if (m_fields[column].escaped)
        t = keep.emplace_back(t);
    else if (!m_fields[column].quoted)
        t = trim(t);
    if (!validUtf8(t))
        m_reader.fail(field(column), std::string(name) + ": the text is not valid UTF-8");
    return t;
}

} // namespace mapmaker
