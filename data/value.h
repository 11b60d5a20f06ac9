#pragma once
// A field value read from the map database: Null, integer, real or text.
//
// Lifetime: a Text value does not own its characters. It views the text of
// the Recordset whose field() made it, and is valid only while that result
// set lives and is open: Close(), its destruction, or a reload that replaces
// it (a jump reload, a new search) leaves the view dangling. Moving between
// rows does not. Keep toText() (a copy) for anything that outlasts the result
// set; the loads read millions of fields, so fields are not copied.
#include <cstdint>
#include <string>
#include <string_view>

class Value {
public:
    enum class Type : uint8_t { Null, Integer, Real, Text };

    Value() = default;
    static Value Integer(int64_t v) { Value r; r.m_type = Type::Integer; r.m_int = v; return r; }
    static Value Real(double v) { Value r; r.m_type = Type::Real; r.m_real = v; return r; }
    // v must outlive the value (see Lifetime above).
    static Value Text(std::string_view v) { Value r; r.m_type = Type::Text; r.m_text = v; return r; }

    Type type() const { return m_type; }
    bool isNull() const { return m_type == Type::Null; }

    // Conversions; Null is an error ("Invalid use of Null"), a text that is no
    // number is an error ("Type mismatch").
    double toDouble() const;
    // Nearest integer, halves to even; overflow is an error.
    int32_t toInt32() const;
    // Integers in decimal, reals by the general conversion, texts as they are.
    std::string toText() const;
    // Appends toText() to out without building a temporary string.
    void appendText(std::string& out) const;

    // Equality as the jump classification compares: Null equals anything.
    static bool EqualOrNull(const Value& a, const Value& b);

private:
    Type m_type = Type::Null;
    int64_t m_int = 0;
    double m_real = 0;
    std::string_view m_text;
};
