// Proc::Color: four 8-bit components and their packings into 32-bit words.
#pragma once

#include <cstdint>
#include <iosfwd>

namespace Kelvor {
namespace Proc {

// Each packing is named after the byte order of a pixel in memory: rgba() read as a
// little-endian word from the bytes red, green, blue, alpha, and so on. FromXXXX inverts XXXX().
class Color {
public:
    constexpr Color() = default;
    constexpr Color(std::uint8_t red, std::uint8_t green, std::uint8_t blue, std::uint8_t alpha)
        : m_r(red), m_g(green), m_b(blue), m_a(alpha)
    {
    }

    constexpr std::uint8_t R() const { return m_r; }
    constexpr std::uint8_t G() const { return m_g; }
    constexpr std::uint8_t B() const { return m_b; }
    constexpr std::uint8_t A() const { return m_a; }
    void SetR(std::uint8_t value) { m_r = value; }
    void SetG(std::uint8_t value) { m_g = value; }
    void SetB(std::uint8_t value) { m_b = value; }
    void SetA(std::uint8_t value) { m_a = value; }
    constexpr bool IsOpaque() const { return m_a == 255; }

    constexpr std::uint32_t rgba() const { return Pack(m_r, m_g, m_b, m_a); }
    constexpr std::uint32_t bgra() const { return Pack(m_b, m_g, m_r, m_a); }
    constexpr std::uint32_t argb() const { return Pack(m_a, m_r, m_g, m_b); }
    constexpr std::uint32_t abgr() const { return Pack(m_a, m_b, m_g, m_r); }

    static constexpr Color FromRGBA(std::uint32_t word)
    {
        return Color(Byte(word, 0), Byte(word, 1), Byte(word, 2), Byte(word, 3));
    }
    static constexpr Color FromBGRA(std::uint32_t word)
    {
        return Color(Byte(word, 2), Byte(word, 1), Byte(word, 0), Byte(word, 3));
    }
    static constexpr Color FromARGB(std::uint32_t word)
    {
        return Color(Byte(word, 1), Byte(word, 2), Byte(word, 3), Byte(word, 0));
    }
    static constexpr Color FromABGR(std::uint32_t word)
    {
        return Color(Byte(word, 3), Byte(word, 2), Byte(word, 1), Byte(word, 0));
    }

    // Named colours take their transparency: 0 is opaque, 1 fully transparent (alpha 0), values
    // between round to the nearest alpha; outside [0, 1] they clamp, and NaN is transparent.
    static Color White(double transparency = 0.0);
    static Color Black(double transparency = 0.0);
    static constexpr Color Transparent() { return Color(0, 0, 0, 0); }

    constexpr bool operator==(const Color& other) const { return rgba() == other.rgba(); }
    constexpr bool operator!=(const Color& other) const { return !(*this == other); }

private:
    static constexpr std::uint32_t Pack(std::uint8_t byte0, std::uint8_t byte1, std::uint8_t byte2,
                                        std::uint8_t byte3)
    {
        return std::uint32_t(byte0) | std::uint32_t(byte1) << 8 | std::uint32_t(byte2) << 16 |
               std::uint32_t(byte3) << 24;
    }
    static constexpr std::uint8_t Byte(std::uint32_t word, int index)
    {
        return static_cast<std::uint8_t>(word >> (8 * index));
    }

    std::uint8_t m_r = 0;
    std::uint8_t m_g = 0;
    std::uint8_t m_b = 0;
    std::uint8_t m_a = 0;
};

// Prints "Color(r, g, b, a)".
std::ostream& operator<<(std::ostream& out, const Color& color);

} // namespace Proc
} // namespace Kelvor
