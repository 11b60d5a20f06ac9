#pragma once
// The map maker's random numbers: splitmix64, tiny, and unlike the std
// distributions its output is the same with every compiler and library,
// which the seed promise depends on. Only + - * / and sqrt are used on the
// doubles drawn from it, for the same reason.
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace mapmaker {

class Rng {
public:
    explicit Rng(uint64_t seed) : m_state(seed) {}

    uint64_t next()
    {
        uint64_t z = (m_state += 0x9e3779b97f4a7c15ULL);
        z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
        z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
        return z ^ (z >> 31);
    }
    // [0, 1)
    double uniform() { return double(next() >> 11) * 0x1.0p-53; }
    double uniform(double lo, double hi) { return lo + (hi - lo) * uniform(); }
    // lo..hi, both included.
    int between(int lo, int hi) { return lo + int(next() % uint64_t(hi - lo + 1)); }
    // A draw from 0..n-1.
    size_t below(size_t n) { return size_t(next() % n); }
    bool chance(double p) { return uniform() < p; }

    template <class T>
    void shuffle(std::vector<T>& v)
    {
        for (size_t i = v.size(); i > 1; --i)
            std::swap(v[i - 1], v[below(i)]);
    }

private:
    uint64_t m_state;
};

} // namespace mapmaker
