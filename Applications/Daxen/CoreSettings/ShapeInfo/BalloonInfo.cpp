/*
 * Stores, restores, compares and reshapes a speech balloon, and gives balloons of the older stored
 * form the colour of their preset. The rendering type passes the common fields to one base and the
 * box geometry to the other, and handles the flag for fitting to text itself. Reading an item runs
 * the shared reader first; the legacy colour is looked up after that, by preset id, and replaces
 * the colour just read.
 */
#include "Applications/Daxen/CoreSettings/ShapeInfo/BalloonInfo.h"

#include "Applications/Daxen/Interfaces/SerializeNames.h"

namespace Kelvor {
namespace Daxen {
namespace BalloonInfoDetails {

namespace {

using Box = RectangleInfoDetailsBase::RenderingTypeRectangleBaseT<Proc::Z<double, -1, 1>,
                                                                  Proc::Z<double, -1, 1>>;

// A key of the older stored form, whose presence marks a balloon whose colour came from its
// preset; its value is not read.
const char LEGACY_TEXT_COLOR[] = "TextColor";

struct LegacyColor {
    const char* presetId;
    Proc::Color color;
};

// FindLegacyColor takes the first match, so each id must stay unique: a second row with the same
// id would never be reached. Presets may share a colour, as brushstroke5 and ribbon3 do.
constexpr LegacyColor g_legacyColors[] = {
    {"brushstroke1", Proc::Color(198, 180, 205, 255)},
    {"brushstroke2", Proc::Color(236, 196, 143, 255)},
    {"brushstroke3", Proc::Color(105, 175, 198, 255)},
    {"brushstroke4", Proc::Color(191, 133, 139, 255)},
    {"brushstroke5", Proc::Color(165, 187, 227, 255)},
    {"circle", Proc::Color(109, 186, 128, 255)},
    {"ellipse", Proc::Color(83, 126, 192, 255)},
    {"halfcircle", Proc::Color(231, 189, 72, 255)},
    {"heart", Proc::Color(209, 81, 78, 255)},
    {"ribbon1", Proc::Color(226, 92, 66, 255)},
    {"ribbon2", Proc::Color(221, 144, 175, 255)},
    {"ribbon3", Proc::Color(165, 187, 227, 255)},
    // The same transparent white as the rendering base's default colour.
    {"shapedcircle1", RenderingTypeBase::DEFAULT_COLOR},
    {"shapedcircle2", Proc::Color(100, 142, 221, 255)},
    {"sticker", Proc::Color(242, 190, 59, 255)},
};

} // namespace

const Proc::Color* FindLegacyColor(const std::string& presetId)
{
    // The comparison is on characters, not pointers, so "heart" gives (209, 81, 78, 255). The
    // result points into the static table: it stays valid for the whole run and the caller must
    // not free it.
    for (const LegacyColor& row : g_legacyColors)
        if (presetId == row.presetId)
            return &row.color;
    return nullptr;
}

void RenderingType::Serialize(SP<Quessa::ISerializer> serializer) const
{
    RenderingTypeBaseToolIdRemovable::Serialize(serializer);
    Box::Serialize(serializer);
    serializer->WriteBool(SerializeNames::RenderingTypeBalloonInfo::AJUST_SIZE_BY_TEXT,
                          m_adjustSizeByText);
}

void RenderingType::Deserialize(SP<const Quessa::ISerializer> serializer)
{
    // Both bases read into the copy, so a failure in the second cannot leave this balloon with
    // only the first one's fields.
    RenderingType read(*this);
    read.RenderingTypeBaseToolIdRemovable::Deserialize(serializer);
    read.Box::Deserialize(serializer);
    read.m_adjustSizeByText = serializer->ReadBool(
        SerializeNames::RenderingTypeBalloonInfo::AJUST_SIZE_BY_TEXT, m_adjustSizeByText);
    *this = read;
}

void RenderingType::Transpose(const Conf::FrameInfo& frame,
                              const Proc::SettingsEffectTranspose& transpose)
{
    Box::Transpose(frame, transpose);
}

void RenderingType::Resize(const Conf::FrameInfo& oldFrame, const Conf::FrameInfo& newFrame,
                           PositionType& position)
{
    // A balloon has no stroke: the integer size is scratch.
    unsigned int scratch = 0;
    ResizeBox(oldFrame, newFrame, position, scratch);
}

void RenderingType::Crop(const Conf::FrameInfo& frame, const ROI& roi)
{
    Box::Crop(frame, roi);
}

bool RenderingType::operator==(const RenderingType& other) const
{
    return RenderingTypeBase::operator==(other) && Box::operator==(other) &&
           m_adjustSizeByText == other.m_adjustSizeByText;
}

} // namespace BalloonInfoDetails

DAXEN_DEFINE_SHAPE_INFO_MEMBERS(BalloonInfo)

void BalloonInfo::Deserialize(SP<const Quessa::ISerializer> serializer)
{
    // This has to run before the lookup: the preset id must be the one from this node, and a
    // colour read later would overwrite the legacy one.
    ShapeInfoT::Deserialize(serializer);
    if (!serializer->HasKey(BalloonInfoDetails::LEGACY_TEXT_COLOR))
        return;
    if (const Proc::Color* color = BalloonInfoDetails::FindLegacyColor(GetPresetId()))
        GetRenderingType().SetColor(*color);
}

} // namespace Daxen
} // namespace Kelvor
