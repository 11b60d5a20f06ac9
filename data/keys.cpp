#include "keys.h"

#include "convert.h"
#include "error.h"

void KeyCollection::Add(std::string_view key, int32_t value)
{
    if (!m_map.emplace(std::string(key), value).second)
        throw RuntimeError("This key is already associated with an element of this collection: " + std::string(key));
}

int32_t KeyCollection::Item(std::string_view key) const
{
    const auto it = m_map.find(key);
    if (it == m_map.end())
        throw RuntimeError("Invalid procedure call or argument: no item with key " + std::string(key));
    return it->second;
}

std::string KeyCollection::SystemKey(int64_t id) { return "k" + conv::IntToText(id); }
