#include "tools/csvreader.h"

#include <algorithm>
#include <cstdint>

namespace mapmaker {

CsvError::CsvError(const std::string& file, size_t line, size_t column, const std::string& what)
    : std::runtime_error(file + ":" + std::to_string(line) + ":" + std::to_string(column) + ": " + what),
      m_line(line),
      m_column(column)
{
}

namespace {

// The length of the well-formed UTF-8 sequence at the start of `s`, or 0.
size_t utf8Length(std::string_view s)
{
    const auto c = static_cast<unsigned char>(s[0]);
    const size_t n = c < 0x80 ? 1 : (c & 0xE0) == 0xC0 ? 2 : (c & 0xF0) == 0xE0 ? 3 : (c & 0xF8) == 0xF0 ? 4 : 0;
    if (n == 0 || n > s.size())
        return 0;
    uint32_t cp = n == 1 ? c : c & (0x7Fu >> n);
    for (size_t k = 1; k < n; ++k) {
        const auto cc = static_cast<unsigned char>(s[k]);
        if ((cc & 0xC0) != 0x80)
            return 0;
        cp = (cp << 6) | (cc & 0x3Fu);
    }
    static constexpr uint32_t Least[] = {0, 0, 0x80, 0x800, 0x10000};
    if (cp < Least[n] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
        return 0;
    return n;
}

void appendEscaped(std::string& out, std::string_view bytes)
{
    static constexpr char Hex[] = "0123456789abcdef";
    for (char b : bytes) {
        const auto u = static_cast<unsigned char>(b);
        out += "\\x";
        out += Hex[u >> 4];
        out += Hex[u & 0xF];
    }
}

constexpr std::string_view ByteOrderMark = "\xEF\xBB\xBF";

// The delimiter is whichever of the three appears most often outside quotes
// in the header; a header of one column gets the comma.
char detectDelimiter(std::string_view text)
{
    size_t comma = 0, semicolon = 0, tab = 0;
    bool quoted = false;
    for (char c : text) {
        if (c == '"')
            quoted = !quoted;
        else if (quoted)
            continue;
        else if (c == '\n' || c == '\r')
            break;
        else if (c == ',')
            ++comma;
        else if (c == ';')
            ++semicolon;
        else if (c == '\t')
            ++tab;
    }
    if (tab > comma && tab >= semicolon)
        return '\t';
    if (semicolon > comma)
        return ';';
    return ',';
}

} // namespace

std::string quotedForMessage(std::string_view text)
{
    std::string out;
    size_t pos = 0;
    for (size_t shown = 0; pos < text.size() && shown < QuotedLength; ++shown) {
        const size_t n = utf8Length(text.substr(pos));
        const std::string_view one = text.substr(pos, n == 0 ? 1 : n);
        const auto first = static_cast<unsigned char>(one[0]);
        // C0 controls, DEL, and the C1 controls U+0080..U+009F (C2 80..C2 9F).
        const bool control = first < 0x20 || first == 0x7F ||
                             (n == 2 && first == 0xC2 && static_cast<unsigned char>(one[1]) < 0xA0);
        if (n == 0 || control)
            appendEscaped(out, one);
        else
            out += one;
        pos += one.size();
    }
    if (pos < text.size())
        out += "\u2026";
    return out;
}

CsvReader::CsvReader(std::string file, std::string text) : m_file(std::move(file)), m_text(std::move(text))
{
    if (m_text.starts_with(ByteOrderMark))
        m_pos = ByteOrderMark.size();
    skipBlankLines();
    m_delimiter = detectDelimiter(std::string_view(m_text).substr(m_pos));
}

void CsvReader::skipBlankLines()
{
    // CRLF, LF and a lone CR each end one line, as they end a record.
    while (m_pos < m_text.size() && (m_text[m_pos] == '\n' || m_text[m_pos] == '\r')) {
        if (m_text[m_pos] == '\r' && m_pos + 1 < m_text.size() && m_text[m_pos + 1] == '\n')
            ++m_pos;
        ++m_pos;
        ++m_line;
    }
}

bool CsvReader::next(std::vector<CsvField>& fields)
{
    fields.clear();
    skipBlankLines();
    const size_t size = m_text.size();
    if (m_pos >= size)
        return false;
    const char* text = m_text.data();
    for (;;) {
        CsvField field;
        field.line = m_line;
        if (m_pos < size && text[m_pos] == '"') {
            const size_t open = m_pos++;
            const size_t openLine = m_line;
            field.begin = m_pos;
            field.quoted = true;
            for (;;) {
                if (m_pos >= size) {
                    CsvField start{open, open, openLine, false, false};
                    fail(start, "this quote is never closed");
                }
                const char c = text[m_pos];
                if (c == '"') {
                    if (m_pos + 1 < size && text[m_pos + 1] == '"') {
                        field.escaped = true;
                        m_pos += 2;
                        continue;
                    }
                    break;
                }
                // A line break kept in the field counts as one line, whichever kind.
                if (c == '\n' || (c == '\r' && (m_pos + 1 >= size || text[m_pos + 1] != '\n')))
                    ++m_line;
                ++m_pos;
            }
            field.end = m_pos++;
            if (m_pos < size && text[m_pos] != m_delimiter && text[m_pos] != '\n' && text[m_pos] != '\r') {
                CsvField after{m_pos, m_pos, m_line, false, false};
                fail(after, "text after a closing quote; quotes inside a quoted field are doubled");
            }
        } else {
            field.begin = m_pos;
            while (m_pos < size) {
                const char c = text[m_pos];
                // A quote inside an unquoted field is kept as it is, as most readers do.
                if (c == m_delimiter || c == '\n' || c == '\r')
                    break;
                ++m_pos;
            }
            field.end = m_pos;
        }
        fields.push_back(field);
        if (m_pos < size && text[m_pos] == m_delimiter) {
            ++m_pos;
            continue;
        }
        // End of the record: CRLF, LF, a lone CR, or the end of the text.
        if (m_pos < size && text[m_pos] == '\r')
            ++m_pos;
        if (m_pos < size && text[m_pos] == '\n')
            ++m_pos;
        ++m_line;
        return true;
    }
}

std::string_view CsvReader::text(const CsvField& field, std::string& scratch) const
{
    const std::string_view raw = std::string_view(m_text).substr(field.begin, field.end - field.begin);
    if (!field.escaped)
        return raw;
    scratch.clear();
    for (size_t i = 0; i < raw.size(); ++i) {
        scratch += raw[i];
        if (raw[i] == '"')
            ++i; // the second of a doubled pair
    }
    return scratch;
}

size_t CsvReader::lineStartBefore(size_t pos) const
{
    // A lone CR starts a line too, as it ends a record.
    const size_t nl = std::string_view(m_text).substr(0, pos).find_last_of("\r\n");
    const size_t start = nl == std::string_view::npos ? 0 : nl + 1;
    // The byte-order mark is not a character of the first line.
    return start == 0 && m_text.starts_with(ByteOrderMark) ? ByteOrderMark.size() : start;
}

size_t CsvReader::column(const CsvField& field) const
{
    // A quoted field's place is its opening quote.
    const size_t pos = field.quoted ? field.begin - 1 : field.begin;
    // Characters, not bytes: continuation bytes of UTF-8 do not count.
    size_t column = 1;
    for (size_t i = lineStartBefore(pos); i < pos; ++i)
        column += (static_cast<unsigned char>(m_text[i]) & 0xC0) != 0x80;
    return column;
}

void CsvReader::fail(const CsvField& field, const std::string& what) const
{
    throw CsvError(m_file, field.line, column(field), what);
}

void CsvReader::failAt(size_t line, size_t column, const std::string& what) const
{
    throw CsvError(m_file, line, column, what);
}

} // namespace mapmaker
