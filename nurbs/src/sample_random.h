#pragma once
// The random numbers of the samplers: the linear congruential sequence of
// range 0 .. 32767 that the platform generator gives from its default seed.
// Each call owns one, so the same input always gives the same samples.
#include <cstdint>

namespace curvanta::detail {

class SampleRandom {
public:
    static constexpr int kMax = 32767;

    int next() {
        state_ = state_ * 214013u + 2531011u;
        return static_cast<int>((state_ >> 16) & 0x7fffu);
    }

private:
    uint32_t state_ = 1;
};

} // namespace curvanta::detail
