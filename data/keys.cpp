#include "keys.h"

#include "convert.h"
#include "error.h"

#include <bit>
#include <charconv>

namespace {
[[noreturn]] void repeated(std::string_view key)
{
    throw RuntimeError("This key is already associated with an element of this collection: " + std::string(key));
}
[[noreturn]] void missing(std::string_view key)
{
    throw RuntimeError("Invalid procedure call or argument: no item with key " + std::string(key));
}
inline size_t slotOf(int64_t id, int shift)
{
    // Fibonacci hashing: neighbouring ids land far apart, multiples of powers of two too.
    return size_t((uint64_t(id) * 0x9E3779B97F4A7C15ull) >> shift);
}
} // namespace

bool KeyCollection::SystemId(std::string_view key, int64_t& id)
{
    // Only the text SystemKey would write for some number: no sign but a
    // leading '-', no leading zeros, no "-0", within 64 bits.
    if (key.size() < 2 || key.size() > 21 || key[0] != 'k')
        return false;
    const char* first = key.data() + 1;
    const char* last = key.data() + key.size();
    const char* digits = *first == '-' ? first + 1 : first;
    if (digits == last || *digits < '0' || *digits > '9' || (*digits == '0' && (last - digits > 1 || digits != first)))
        return false;
    const auto [ptr, ec] = std::from_chars(first, last, id);
    return ec == std::errc() && ptr == last;
}

const KeyCollection::Slot* KeyCollection::findId(int64_t id) const
{
    if (m_idCount == 0)
        return nullptr;
    const size_t mask = m_slots.size() - 1;
    for (size_t i = slotOf(id, m_shift);; i = (i + 1) & mask) {
        const Slot& s = m_slots[i];
        if (!s.used)
            return nullptr;
        if (s.id == id)
            return &s;
    }
}

void KeyCollection::growTo(size_t slots)
{
    std::vector<Slot> old = std::move(m_slots);
    m_slots.assign(slots, Slot{0, 0, 0});
    m_shift = 64 - std::countr_zero(slots);
    const size_t mask = slots - 1;
    for (const Slot& s : old) {
        if (!s.used)
            continue;
        size_t i = slotOf(s.id, m_shift);
        while (m_slots[i].used)
            i = (i + 1) & mask;
        m_slots[i] = s;
    }
}

void KeyCollection::Reserve(size_t n)
{
    const size_t want = std::bit_ceil(std::max<size_t>(n * 2, 16));
    if (want > m_slots.size())
        growTo(want);
}

void KeyCollection::Clear()
{
    m_slots.clear();
    m_idCount = 0;
    m_shift = 64;
    m_other.clear();
}

void KeyCollection::AddSystem(int64_t id, int32_t value)
{
    if ((m_idCount + 1) * 2 > m_slots.size())
        growTo(std::max<size_t>(m_slots.size() * 2, 16));
    const size_t mask = m_slots.size() - 1;
    size_t i = slotOf(id, m_shift);
    for (; m_slots[i].used; i = (i + 1) & mask)
        if (m_slots[i].id == id)
            repeated(SystemKey(id));
    m_slots[i] = Slot{id, value, 1};
    ++m_idCount;
}

int32_t KeyCollection::ItemOfSystem(int64_t id) const
{
    const Slot* s = findId(id);
    if (!s)
        missing(SystemKey(id));
    return s->value;
}

void KeyCollection::Add(std::string_view key, int32_t value)
{
    int64_t id;
    if (SystemId(key, id))
        return AddSystem(id, value);
    if (!m_other.emplace(std::string(key), value).second)
        repeated(key);
}

int32_t KeyCollection::Item(std::string_view key) const
{
    int64_t id;
    if (SystemId(key, id))
        return ItemOfSystem(id);
    const auto it = m_other.find(key);
    if (it == m_other.end())
        missing(key);
    return it->second;
}

bool KeyCollection::Contains(std::string_view key) const
{
    int64_t id;
    if (SystemId(key, id))
        return findId(id) != nullptr;
    return m_other.find(key) != m_other.end();
}

std::string KeyCollection::SystemKey(int64_t id) { return "k" + conv::IntToText(id); }
