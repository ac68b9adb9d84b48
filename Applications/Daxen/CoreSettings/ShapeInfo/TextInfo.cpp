/*
 * Stores, reads back, rescales and compares the settings of a text item. Serialize writes the
 * current form only, while Deserialize reads that form first and then applies the older keys on
 * top. Resize turns the pixel width measured by the host into a new font size and then clears it,
 * so the host has to set it again before the next resize can scale the font. The comparisons share
 * one layout check and differ in what they add to it.
 */
#include "Applications/Daxen/CoreSettings/ShapeInfo/TextInfo.h"

#include "Applications/Daxen/CoreSettings/ShapeInfo/ShapeValues.h"
#include "Applications/Daxen/Foundation/StoredValue.h"
#include "Applications/Daxen/Interfaces/SerializeNames.h"

#include <cmath>
#include <cstdint>
#include <limits>

namespace Kelvor {
namespace Daxen {
namespace TextInfoDetails {

namespace {

namespace Keys = SerializeNames::RenderingTypeTextInfo;

// Keys of the older stored form, which only the reader knows: the text colour, whose border
// size was five times larger, and three opacities kept apart from their colours.
const char LEGACY_TEXT_COLOR[] = "TextColor";
const char LEGACY_OPACITY[] = "Opacity";
const char LEGACY_BORDER_OPACITY[] = "BorderOpacity";
const char LEGACY_BACKGROUND_OPACITY[] = "BackgroundOpacity";
// A border size of 10 stored beside the older text colour is read as 2.
constexpr double LEGACY_BORDER_SCALE = 5.0;

Proc::Color ReadColor(const Quessa::ISerializer& node, const std::string& key,
                      const Proc::Color& current)
{
    // The cast keeps the low 32 bits, so a colour stored as -1 reads as 0xFFFFFFFF.
    return Proc::Color::FromRGBA(static_cast<std::uint32_t>(node.ReadInt(key, current.rgba())));
}

// The low 8 bits of a stored opacity, as the older form kept it.
std::uint8_t ReadOpacity(const Quessa::ISerializer& node, const std::string& key)
{
    // The mask wraps rather than clamps: 256 gives 0 and 300 gives 44.
    return static_cast<std::uint8_t>(node.ReadInt(key, 255) & 0xFF);
}

} // namespace

void RenderingType::Serialize(SP<Quessa::ISerializer> serializer) const
{
    RenderingTypeBaseToolIdRemovable::Serialize(serializer);
    serializer->WriteString(Keys::TEXT, m_text);
    serializer->WriteInt(Keys::TEXT_ALIGNMENT, m_textAlignment);
    serializer->WriteString(Keys::FONT, m_font);
    serializer->WriteInt(Keys::FONT_SIZE, m_fontSize);
    serializer->WriteInt(Keys::FONT_EFFECTS, m_fontEffects);
    serializer->WriteDouble(Keys::OUTLINE_SIZE, m_outlineSize);
    serializer->WriteInt(Keys::OUTLINE_STYLE, m_outlineStyle);
    serializer->WriteDouble(Keys::BORDER_SIZE, m_borderSize);
    serializer->WriteInt(Keys::BORDER_COLOR, m_borderColor.rgba());
    serializer->WriteInt(Keys::BACKGROUND_COLOR, m_backgroundColor.rgba());
    serializer->WriteDouble(Keys::DIRECTION, m_direction);
    serializer->WriteInt(Keys::DEFORMATION, m_deformation);
    serializer->WriteDouble(Keys::DEFORMATION_STRENGTH, m_deformationStrength);
    if (!m_outlineDashPattern.empty()) {
        // A keyed write on an array starts a new element once the last one holds the key.
        const SP<Quessa::ISerializerArray> pattern =
            serializer->CreateArray(Keys::OUTLINE_DASH_PATTERN);
        for (const double entry : m_outlineDashPattern)
            pattern->WriteDouble(SerializeNames::RenderingTypeBase::VALUE, entry);
    }
}

void RenderingType::Deserialize(SP<const Quessa::ISerializer> serializer)
{
    const Quessa::ISerializer& node = *serializer;
    // Any read below may throw, for example on a stored infinity, so the values are gathered in a
    // copy and this object changes only at the end. The pixel size has no key and comes through
    // the copy unchanged.
    RenderingType read(*this);
    read.RenderingTypeBaseToolIdRemovable::Deserialize(serializer);
    read.m_text = node.ReadString(Keys::TEXT, m_text);
    read.m_textAlignment = ReadStoredInt(node, Keys::TEXT_ALIGNMENT, m_textAlignment);
    read.m_font = node.ReadString(Keys::FONT, m_font);
    // A font size is never negative.
    read.m_fontSize = ReadStoredInt<std::int32_t>(node, Keys::FONT_SIZE, m_fontSize, 0);
    read.m_fontEffects = ReadStoredInt(node, Keys::FONT_EFFECTS, m_fontEffects);
    read.m_outlineSize = ReadStoredDouble(node, Keys::OUTLINE_SIZE, m_outlineSize);
    read.m_outlineStyle = ReadStoredInt(node, Keys::OUTLINE_STYLE, m_outlineStyle);
    read.m_borderSize = ReadStoredDouble(node, Keys::BORDER_SIZE, m_borderSize);
    read.m_borderColor = ReadColor(node, Keys::BORDER_COLOR, m_borderColor);
    read.m_backgroundColor = ReadColor(node, Keys::BACKGROUND_COLOR, m_backgroundColor);
    read.m_direction = ReadStoredDouble(node, Keys::DIRECTION, m_direction);
    read.m_deformation = ReadStoredInt(node, Keys::DEFORMATION, m_deformation);
    read.m_deformationStrength =
        ReadStoredDouble(node, Keys::DEFORMATION_STRENGTH, m_deformationStrength);
    // With no stored array the current pattern stays. Serialize writes none for an empty pattern,
    // so reading such a node does not clear a pattern the target already has.
    if (const SP<const Quessa::ISerializerArray> pattern =
            node.GetArray(Keys::OUTLINE_DASH_PATTERN)) {
        // The copy still holds the current entries, and without this the stored ones would be
        // appended to them.
        read.m_outlineDashPattern.clear();
        for (std::size_t i = 0; i < pattern->GetCount(); ++i)
            read.m_outlineDashPattern.push_back(ReadStoredDouble(
                *pattern->GetItem(i), SerializeNames::RenderingTypeBase::VALUE, 0.0));
    }

    // The older text colour also marks the scale of the border size, so both are converted under
    // this one test. The division must follow the read of the border size above.
    if (node.HasKey(LEGACY_TEXT_COLOR)) {
        read.SetColor(ReadColor(node, LEGACY_TEXT_COLOR, read.GetColor()));
        read.m_borderSize /= LEGACY_BORDER_SCALE;
    }
    // One older opacity served both the text and its outline. It replaces only the alpha of each
    // colour, so it has to come after every colour read, the older text colour included, or that
    // read would overwrite it.
    if (node.HasKey(LEGACY_OPACITY)) {
        const std::uint8_t opacity = ReadOpacity(node, LEGACY_OPACITY);
        Proc::Color color = read.GetColor();
        color.SetA(opacity);
        read.SetColor(color);
        Proc::Color outline = read.GetOutlineColor();
        outline.SetA(opacity);
        read.SetOutlineColor(outline);
    }
    if (node.HasKey(LEGACY_BORDER_OPACITY))
        read.m_borderColor.SetA(ReadOpacity(node, LEGACY_BORDER_OPACITY));
    if (node.HasKey(LEGACY_BACKGROUND_OPACITY))
        read.m_backgroundColor.SetA(ReadOpacity(node, LEGACY_BACKGROUND_OPACITY));
    *this = std::move(read);
}

void RenderingType::Resize(const Conf::FrameInfo& oldFrame, const Conf::FrameInfo& newFrame,
                           PositionType& position)
{
    const double oldWidth = static_cast<std::uint32_t>(oldFrame.width);
    const double newWidth = static_cast<std::uint32_t>(newFrame.width);
    // The text's share of the old frame width: 256 pixels in a frame of 1024 give 0.25. An old
    // width of 0 gives 0 instead of a division by zero.
    const double fraction = oldWidth > 0.0 ? m_pixelWidth / oldWidth : 0.0;
    // A separate variable, because the formula below needs the old share from fraction as well as
    // the share as it stands after ResizeImpl.
    double width = fraction;
    double height = 0.0;
    // The variable is unsigned, so a negative size is passed as 0 instead of wrapping to a huge
    // number.
    unsigned int size = m_fontSize < 0 ? 0u : static_cast<unsigned int>(m_fontSize);
    ResizeImpl(oldFrame, newFrame, width, height, position, size);

    // Without a measured width the quotient has no value; the size is kept rather than
    // converting it.
    if (m_pixelWidth > 0.0 && oldWidth > 0.0) {
        // The inner quotient is font size per pixel of text, and the rest is the new text width in
        // pixels. With size 64, an old width of 1024, 256 pixels of text and a share left at 0.25,
        // a new width of 2048 gives 64 / 256 * 0.25 * 2048 = 128.
        const double scaled = newWidth * ((m_fontSize / (oldWidth * fraction)) * width);
        if (std::isfinite(scaled)) {
            // Converting a double outside the range of int32 is undefined, so the value is held
            // within plus or minus 2147483647 before the cast.
            constexpr double largest = std::numeric_limits<std::int32_t>::max();
            const std::int32_t truncated =
                scaled >= largest
                    ? std::numeric_limits<std::int32_t>::max()
                    : static_cast<std::int32_t>(std::trunc(std::max(scaled, -largest)));
            // The fraction is dropped before the lower bound applies: 24.9 becomes 24, and 6.4
            // becomes 6 and then 10.
            m_fontSize = truncated < MIN_FONT_SIZE ? MIN_FONT_SIZE : truncated;
        }
    }
    // Cleared even when the font size was kept, since the old measure no longer fits the new
    // frame. A second Resize before the host measures again leaves the font size alone.
    m_pixelWidth = 0.0;
    m_pixelHeight = 0.0;
}

bool RenderingType::IsEqualLayout(const RenderingType& other) const
{
    return m_text == other.m_text && m_textAlignment == other.m_textAlignment &&
           m_font == other.m_font && m_fontSize == other.m_fontSize &&
           m_fontEffects == other.m_fontEffects &&
           IsWithinTolerance(m_outlineSize, other.m_outlineSize) &&
           m_outlineStyle == other.m_outlineStyle &&
           // Pattern entries take no tolerance.
           m_outlineDashPattern == other.m_outlineDashPattern &&
           IsWithinTolerance(m_borderSize, other.m_borderSize) &&
           IsWithinTolerance(m_direction, other.m_direction) &&
           m_deformation == other.m_deformation &&
           IsWithinTolerance(m_deformationStrength, other.m_deformationStrength);
}

bool RenderingType::IsEqualSize(const RenderingType& other) const
{
    return RenderingTypeBase::IsEqualSize(other) && IsEqualLayout(other);
}

bool RenderingType::operator==(const RenderingType& other) const
{
    // The pixel size counts here although it is never stored, so a measured item differs from one
    // read from its stored form into a new object until that one is measured too.
    return RenderingTypeBase::operator==(other) && IsEqualLayout(other) &&
           m_borderColor == other.m_borderColor && m_backgroundColor == other.m_backgroundColor &&
           IsWithinTolerance(m_pixelWidth, other.m_pixelWidth) &&
           IsWithinTolerance(m_pixelHeight, other.m_pixelHeight);
}

} // namespace TextInfoDetails

DAXEN_DEFINE_SHAPE_INFO_MEMBERS(TextInfo)

} // namespace Daxen
} // namespace Kelvor
