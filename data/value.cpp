/*
 * Converts a field Value to a double, a 32-bit integer or text, and compares two values for the
 * jump classification. Null raises "Invalid use of Null" in each conversion, and text becomes a
 * number only through parseNumber.
 */
#include "data/value.h"

#include "toolkit/convert.h"
#include "toolkit/error.h"

#include <charconv>
#include <cmath>

namespace {
[[noreturn]] void invalidNull() { throw RuntimeError("Invalid use of Null"); }

// Only spaces are trimmed, and a leading plus is dropped before from_chars; an empty text, or any
// byte left unparsed as in "12abc", is a type mismatch.
double parseNumber(std::string_view t)
{
    while (!t.empty() && t.front() == ' ')
        t.remove_prefix(1);
    while (!t.empty() && t.back() == ' ')
        t.remove_suffix(1);
    if (!t.empty() && t.front() == '+')
        t.remove_prefix(1);
    double v = 0;
    auto [ptr, ec] = std::from_chars(t.data(), t.data() + t.size(), v);
    if (t.empty() || ec != std::errc() || ptr != t.data() + t.size())
        throw RuntimeError("Type mismatch");
    return v;
}
} // namespace

double Value::toDouble() const
{
    switch (m_type) {
    case Type::Null: invalidNull();
    case Type::Integer: return double(m_int);
    case Type::Real: return m_real;
    case Type::Text: return parseNumber(m_text);
    }
    return 0;
}

int32_t Value::toInt32() const
{
    if (m_type == Type::Integer) {
        if (m_int < INT32_MIN || m_int > INT32_MAX)
            throw OverflowError();
        return int32_t(m_int);
    }
    return conv::ToInt32(toDouble());
}

std::string Value::toText() const
{
    std::string s;
    appendText(s);
    return s;
}

void Value::appendText(std::string& out) const
{
    switch (m_type) {
    case Type::Null: invalidNull();
    case Type::Integer: {
        char buf[24];
        auto [ptr, ec] = std::to_chars(buf, buf + sizeof buf, m_int);
        (void)ec;
        out.append(buf, ptr);
        return;
    }
    case Type::Real: out += conv::DoubleToText(m_real); return;
    case Type::Text: out += m_text; return;
    }
}

bool Value::EqualOrNull(const Value& a, const Value& b)
{
    if (a.isNull() || b.isNull())
        return true;
    if (a.m_type == Type::Text && b.m_type == Type::Text)
        return a.m_text == b.m_text;
    if (a.m_type == Type::Integer && b.m_type == Type::Integer)
        return a.m_int == b.m_int;
    // Mixed types compare as numbers, so Integer 3 equals Text "3.0", and a text that is no number
    // throws instead of comparing unequal.
    return a.toDouble() == b.toDouble();
}
