#include "runtime/random.h"

#include <bit>

namespace runtime {

namespace {
constexpr std::uint32_t stateMask = 0xFFFFFFu;
constexpr std::uint32_t multiplier = 1140671485u;
constexpr std::uint32_t increment = 12820163u;
constexpr float stateRange = 16777216.0f;
} // namespace

float LcgRandom::draw(double argument)
{
    if (argument < 0) {
        // A negative argument restarts the sequence from its own single-precision
        // bits, so the same negative number always gives the same value.
        const auto bits = std::bit_cast<std::uint32_t>(static_cast<float>(argument));
        m_state = (bits + (bits >> 24)) & stateMask;
    }
    // Zero repeats the last value; the arithmetic wraps at 2^32, which keeps the low
    // 24 bits right.
    if (argument != 0)
        m_state = (m_state * multiplier + increment) & stateMask;
    return static_cast<float>(m_state) / stateRange;
}

LcgRandom &runGenerator()
{
    static LcgRandom generator;
    return generator;
}

} // namespace runtime
