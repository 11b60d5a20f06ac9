/*
 * Maps text keys to int32 values. A key that is "k" plus the canonical decimal text of a 64-bit
 * number goes, as that number, into an open-addressed table of power-of-two size kept at most half
 * full; every other key goes to m_other. Add, Item and Contains route through SystemId. Numbers
 * first take their low bits as home slot; once a probe would pass LongProbe, the table is rebuilt
 * with multiplied numbers, and it stays that way until Clear.
 */
#include "data/keys.h"

#include "toolkit/convert.h"
#include "toolkit/error.h"

#include <algorithm>
#include <bit>
#include <charconv>

namespace {
// Past this many steps from home the low-bit layout gives way to scrambled numbers.
constexpr size_t LongProbe = 32;

[[noreturn]] void repeated(std::string_view key)
{
    throw RuntimeError("This key is already associated with an element of this collection: " + std::string(key));
}
[[noreturn]] void missing(std::string_view key)
{
    throw RuntimeError("Invalid procedure call or argument: no item with key " + std::string(key));
}
} // namespace

// For example "k42" gives 42, while "k042", "k-0" and "k+5" are refused and so are kept as plain
// text keys. Twenty-one bytes fits "k-9223372036854775808".
bool KeyCollection::SystemId(std::string_view key, int64_t& id)
{
    // Only the text SystemKey would write for some number: no sign but a
    // leading '-', no leading zeros, no "-0", within 64 bits.
    if (key.size() < 2 || key.size() > 21 || key[0] != 'k')
        return false;
    const char* first = key.data() + 1;
    const char* last = key.data() + key.size();
    const char* digits = *first == '-' ? first + 1 : first;
    // Refuses no digits, a non-digit first, or a leading zero unless the whole number is an
    // unsigned "0".
    if (digits == last || *digits < '0' || *digits > '9' || (*digits == '0' && (last - digits > 1 || digits != first)))
        return false;
    const auto [ptr, ec] = std::from_chars(first, last, id);
    return ec == std::errc() && ptr == last;
}

size_t KeyCollection::home(int64_t id) const
{
    const uint64_t u = m_scrambled ? uint64_t(id) * 0x9E3779B97F4A7C15ull : uint64_t(id);
    // With a power-of-two size, countr_zero is log2 of it, so the top bits of the product index
    // the table.
    return m_scrambled ? size_t(u >> (64 - std::countr_zero(m_slots.size()))) : size_t(u & (m_slots.size() - 1));
}

const KeyCollection::Slot* KeyCollection::findId(int64_t id) const
{
    // Also keeps the mask away from an empty table.
    if (m_idCount == 0)
        return nullptr;
    const size_t mask = m_slots.size() - 1;
    size_t i = home(id);
    // No slot sits farther than m_maxProbe from home, and nothing is removed except by Clear, so
    // an unused slot ends the search.
    for (size_t step = 0; step <= m_maxProbe; ++step, i = (i + 1) & mask) {
        const Slot& s = m_slots[i];
        if (!s.used)
            return nullptr;
        if (s.id == id)
            return &s;
    }
    return nullptr;
}

bool KeyCollection::place(const Slot& slot)
{
    const size_t mask = m_slots.size() - 1;
    size_t i = home(slot.id);
    size_t step = 0;
    // Scrambled placement cannot fail: at most half the slots are used.
    for (; m_slots[i].used; ++step, i = (i + 1) & mask) {
        if (!m_scrambled && step >= LongProbe)
            return false;
    }
    m_slots[i] = slot;
    m_maxProbe = std::max(m_maxProbe, step);
    return true;
}

void KeyCollection::rebuild(size_t slots)
{
    std::vector<Slot> old = std::move(m_slots);
    for (;;) {
        // Once scrambled, every placement succeeds, so this runs at most twice.
        m_slots.assign(slots, Slot{0, 0, 0});
        m_maxProbe = 0;
        bool placed = true;
        for (const Slot& s : old)
            if (s.used && !(placed = place(s)))
                break;
        if (placed)
            return;
        m_scrambled = true;
    }
}

void KeyCollection::Reserve(size_t n)
{
    // For example n = 1000 gives 2048 slots.
    const size_t want = std::bit_ceil(std::max<size_t>(n * 2, 16));
    if (want > m_slots.size())
        rebuild(want);
}

void KeyCollection::Clear()
{
    m_slots.clear();
    m_idCount = 0;
    m_maxProbe = 0;
    m_scrambled = false;
    m_other.clear();
}

void KeyCollection::AddSystem(int64_t id, int32_t value)
{
    if (findId(id))
        repeated(SystemKey(id));
    // With 16 slots, the ninth number gives 18 > 16 and grows to 32.
    if ((m_idCount + 1) * 2 > m_slots.size())
        rebuild(std::max<size_t>(m_slots.size() * 2, 16));
    const Slot slot{id, value, 1};
    if (!place(slot)) {
        m_scrambled = true;
        rebuild(m_slots.size());
        place(slot);
    }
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
