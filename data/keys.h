#pragma once
// A keyed collection from text to index; a repeated or missing key is an error.
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>

class KeyCollection {
public:
    void Add(std::string_view key, int32_t value);
    int32_t Item(std::string_view key) const;
    bool Contains(std::string_view key) const { return m_map.find(key) != m_map.end(); }
    size_t Count() const { return m_map.size(); }
    void Reserve(size_t n) { m_map.reserve(n); }
    void Clear() { m_map.clear(); }

    // The key under which a system with this identifier is held: "k" and its decimal text.
    static std::string SystemKey(int64_t id);

private:
    struct Hash {
        using is_transparent = void;
        size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };
    std::unordered_map<std::string, int32_t, Hash, std::equal_to<>> m_map;
};
