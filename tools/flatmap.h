#pragma once
// An open-addressing table from 64-bit keys to small values: the importer
// looks up millions of ids, where node-based maps spend most of their time
// allocating.
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace mapmaker {

template <class V>
class FlatMap {
public:
    // Marks a free slot, so it is the one key that cannot be stored.
    static constexpr uint64_t Empty = ~uint64_t(0);

    explicit FlatMap(size_t expected = 16) { rehash(capacityFor(expected)); }

    // The value stored for `key`, or nullptr.
    const V* find(uint64_t key) const
    {
        for (size_t i = slot(key);; i = (i + 1) & m_mask) {
            if (m_keys[i] == key)
                return &m_values[i];
            if (m_keys[i] == Empty)
                return nullptr;
        }
    }

    // Adds key -> value unless the key is there. Returns the value stored
    // for the key and whether it was added just now.
    std::pair<V, bool> insert(uint64_t key, V value)
    {
        if (2 * (m_size + 1) > m_keys.size())
            rehash(m_keys.size() * 2);
        size_t i = slot(key);
        for (; m_keys[i] != Empty; i = (i + 1) & m_mask)
            if (m_keys[i] == key)
                return {m_values[i], false};
        m_keys[i] = key;
        m_values[i] = value;
        ++m_size;
        return {value, true};
    }

private:
    static size_t capacityFor(size_t n)
    {
        size_t c = 16;
        while (c < 2 * n)
            c *= 2;
        return c;
    }
    size_t slot(uint64_t key) const
    {
        key ^= key >> 33;
        key *= 0xff51afd7ed558ccdULL;
        key ^= key >> 33;
        return size_t(key) & m_mask;
    }
    void rehash(size_t capacity)
    {
        std::vector<uint64_t> keys(capacity, Empty);
        std::vector<V> values(capacity);
        keys.swap(m_keys);
        values.swap(m_values);
        m_mask = capacity - 1;
        for (size_t i = 0; i < keys.size(); ++i) {
            if (keys[i] == Empty)
                continue;
            size_t j = slot(keys[i]);
            while (m_keys[j] != Empty)
                j = (j + 1) & m_mask;
            m_keys[j] = keys[i];
            m_values[j] = values[i];
        }
    }

    std::vector<uint64_t> m_keys;
    std::vector<V> m_values;
    size_t m_mask = 0, m_size = 0;
};

} // namespace mapmaker
