/*
 * Builds, compares, stores and reloads the description from which a mask's blender is chosen.
 * Serialize and Deserialize use the same six keys, so a key or type changed in one must change in
 * the other. Deserialize fills a copy and assigns it at the very end, with the mask type checked
 * in between.
 */
#include "Applications/Daxen/Foundation/Blender/IBlender.h"

#include "Applications/Daxen/Foundation/Blender/MaskKeys.h"
#include "Applications/Daxen/Foundation/DaxenException.h"

namespace Kelvor {
namespace Daxen {
namespace Blender {

using Initializer = IBlender::Initializer;

// Opacity and range are not parameters: they start at 255 and 0 to 255 from the member defaults
// until a setter changes them.
Initializer::Initializer(MaskType maskType, const Proc::Color& color, bool honestAlpha)
    : m_maskType(maskType), m_color(color), m_honestAlpha(honestAlpha)
{
}

Initializer Initializer::Palette()
{
    return Initializer(MASK_TYPE_PALETTE, Proc::Color::Black(0), false);
}

Initializer& Initializer::SetOpacity(std::uint8_t opacity)
{
    m_opacity = opacity;
    return *this;
}

// The two range setters do not check each other, because a minimum above the maximum has a meaning
// of its own; 200 and 50 are kept as given, in whichever order they are set.
Initializer& Initializer::SetRangeMin(std::uint8_t rangeMin)
{
    m_rangeMin = rangeMin;
    return *this;
}

Initializer& Initializer::SetRangeMax(std::uint8_t rangeMax)
{
    m_rangeMax = rangeMax;
    return *this;
}

Initializer& Initializer::SetHonestAlpha(bool honestAlpha)
{
    m_honestAlpha = honestAlpha;
    return *this;
}

bool Initializer::operator==(const Initializer& other) const
{
    return m_maskType == other.m_maskType && m_color == other.m_color &&
           m_opacity == other.m_opacity && m_rangeMin == other.m_rangeMin &&
           m_rangeMax == other.m_rangeMax && m_honestAlpha == other.m_honestAlpha;
}

void Initializer::Serialize(SP<Quessa::ISerializer> serializer) const
{
    serializer->WriteInt(Stub::G_MASK_TYPE, static_cast<std::int64_t>(m_maskType));
    serializer->WriteInt(Stub::G_MASK_COLOR, static_cast<std::int64_t>(m_color.rgba()));
    serializer->WriteInt(Stub::G_MASK_OPACITY, m_opacity);
    serializer->WriteInt(Stub::G_MASK_RANGE_MIN, m_rangeMin);
    serializer->WriteInt(Stub::G_MASK_RANGE_MAX, m_rangeMax);
    serializer->WriteBool(Stub::G_MASK_HONEST_ALPHA, m_honestAlpha);
}

void Initializer::Deserialize(SP<const Quessa::ISerializer> serializer)
{
    // Reads go into a copy, so an exception from a read or from the type check below leaves this
    // object as it was.
    Initializer read = *this;
    const auto maskType =
        static_cast<std::uint32_t>(serializer->ReadInt(Stub::G_MASK_TYPE, m_maskType));
    // Narrowing to 32 bits restores the packed colour whichever sign it was stored with:
    // 4278190335 and -16776961 both give 0xFF0000FF.
    const auto colorWord =
        static_cast<std::uint32_t>(serializer->ReadInt(Stub::G_MASK_COLOR, m_color.rgba()));
    read.m_color = Proc::Color::FromRGBA(colorWord);
    read.m_opacity =
        static_cast<std::uint8_t>(serializer->ReadInt(Stub::G_MASK_OPACITY, m_opacity));
    read.m_rangeMin =
        static_cast<std::uint8_t>(serializer->ReadInt(Stub::G_MASK_RANGE_MIN, m_rangeMin));
    read.m_rangeMax =
        static_cast<std::uint8_t>(serializer->ReadInt(Stub::G_MASK_RANGE_MAX, m_rangeMax));
    read.m_honestAlpha = serializer->ReadBool(Stub::G_MASK_HONEST_ALPHA, m_honestAlpha);
    // The mask type later picks the blender from a table; one outside it must not get that far.
    if (maskType != MASK_TYPE_PALETTE && maskType != MASK_TYPE_FRAME)
        DAXEN_THROW(DaxenException("unknown blender mask type " + std::to_string(maskType)));
    // Converted to the enum only now, after the check has shown it to be one of the two named
    // types.
    read.m_maskType = static_cast<MaskType>(maskType);
    *this = read;
}

} // namespace Blender
} // namespace Daxen
} // namespace Kelvor
