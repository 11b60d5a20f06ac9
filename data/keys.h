#pragma once
// A keyed collection from text to index; a repeated or missing key is an error.
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

class KeyCollection {
public:
    void Add(std::string_view key, int32_t value);
    int32_t Item(std::string_view key) const;
    bool Contains(std::string_view key) const;
    size_t Count() const { return m_idCount + m_other.size(); }
    void Reserve(size_t n);
    void Clear();

    // The same as Add(SystemKey(id), value) and Item(SystemKey(id)), without
    // building the text: the loads call these once per row.
    void AddSystem(int64_t id, int32_t value);
    int32_t ItemOfSystem(int64_t id) const;

    // The key under which a system with this identifier is held: "k" and its decimal text.
    static std::string SystemKey(int64_t id);

private:
    // System keys ("k" and a number written the one way SystemKey writes it)
    // are held by their number in a flat open-addressing table with linear
    // probing; any other text goes to the string map. Catalogues number their
    // systems in runs, and jumps join nearby numbers, so the table first puts
    // a number at its own low bits: neighbours share cache lines. Should that
    // crowd (a long probe), the numbers are scrambled instead.
    struct Slot {
        int64_t id;
        int32_t value;
        uint32_t used;
    };
    static bool SystemId(std::string_view key, int64_t& id);
    size_t home(int64_t id) const;
    const Slot* findId(int64_t id) const;
    // Places an id known to be absent; false if it had to probe too far for the low-bit layout.
    bool place(const Slot& slot);
    void rebuild(size_t slots);

    std::vector<Slot> m_slots; // size 0 or a power of two, at most half full
    size_t m_idCount = 0;
    size_t m_maxProbe = 0;     // the farthest any id sits from its home slot
    bool m_scrambled = false;

    struct Hash {
        using is_transparent = void;
        size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };
    std::unordered_map<std::string, int32_t, Hash, std::equal_to<>> m_other;
};
