#pragma once

#include <cstdint>

namespace runtime {

// Where a guess takes its pseudo-random values from; tests put their own draws here.
class RandomSource
{
public:
    virtual ~RandomSource() = default;
    // Draws a value in [0, 1) for the argument, read as a number beforehand.
    virtual float draw(double argument) = 0;
};

// The classic 24-bit linear congruential generator of the form run time. It is
// never seeded, so every run draws the same sequence: that is part of the product.
class LcgRandom final : public RandomSource
{
public:
    static constexpr std::uint32_t initialState = 327680;

    float draw(double argument) override;
    std::uint32_t state() const { return m_state; }

private:
    std::uint32_t m_state = initialState;
};

// The generator the program draws from, one for the whole process.
LcgRandom &runGenerator();

} // namespace runtime
