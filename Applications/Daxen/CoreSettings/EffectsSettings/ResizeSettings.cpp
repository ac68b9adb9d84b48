// The implementation name, equality and stored form of ResizeSettings.
#include "Applications/Daxen/CoreSettings/EffectsSettings/ResizeSettings.h"

#include "Applications/Daxen/Foundation/DaxenException.h"
#include "Applications/Daxen/Foundation/StoredValue.h"
#include "Platform/Conf/FormatCodecVideo.h"
#include "Platform/Proc/ImplNames.h"

namespace Kelvor {
namespace Daxen {

// These texts are part of the stored form: after a change, values in existing records count as
// absent and the fallbacks in Deserialize apply.
const std::string ResizeSettings::FRAME_SIZE_MODE = "frameSize";
const std::string ResizeSettings::SCALE_FACTOR = "scaleFactor";
const std::string ResizeSettings::MODE = "resizeMode";
const std::string ResizeSettings::METHOD = "resizeMethod";
const std::string ResizeSettings::UOM = "UOM";

namespace {

const std::string FRAME_SIZE_MAX_WIDTH = "frameSizeMaxWidth";
const std::string FRAME_SIZE_MAX_HEIGHT = "frameSizeMaxHeight";
const std::string CROP_TOP = "cropTop";
const std::string CROP_BOTTOM = "cropBottom";
const std::string CROP_LEFT = "cropLeft";
const std::string CROP_RIGHT = "cropRight";
const std::string RESOLUTION = "resolution";
const std::string ODD_WIDTH_ALLOWED = "ODD_WIDTH_ALLOWED";
const std::string ODD_HEIGHT_ALLOWED = "ODD_HEIGHT_ALLOWED";
// The resizer's own implementation name. It cannot share "implName" with the effect's: the
// second write of a key on one node is dropped. Older records hold it only under "implName".
const std::string RESIZER_IMPL_NAME = "resizerImplName";

constexpr double RESOLUTION_TOLERANCE = 1e-5;

using Resizer = Proc::SettingsResizer;

// The current value is the result when the key is absent, so callers choose between keeping a
// field and resetting it by what they pass.
std::uint32_t ReadUnsigned(const Quessa::ISerializer& node, const std::string& key,
                           std::uint32_t current)
{
    return ReadStoredInt<std::uint32_t>(node, key, current);
}

// Used for FRAME_SIZE_EXPLICIT alone. ReadExplicitSize takes such a record back only if both
// aspects are non-zero.
void WriteExplicitSize(Quessa::ISerializer& node, const Resizer& resizer)
{
    node.WriteInt(ResizeSettings::MODE, static_cast<std::uint32_t>(resizer.GetMode()));
    node.WriteInt(Conf::IFormatCodecVideo::TAG_WIDTH, resizer.GetWidth());
    node.WriteInt(Conf::IFormatCodecVideo::TAG_HEIGHT, resizer.GetHeight());
    node.WriteInt(Conf::IFormatCodecVideo::TAG_ASPECTX, resizer.GetAspectX());
    node.WriteInt(Conf::IFormatCodecVideo::TAG_ASPECTY, resizer.GetAspectY());
}

void ReadExplicitSize(const Quessa::ISerializer& node, Resizer& resizer)
{
    // The fallback is 0 and not the resizer's present value, so an aspect missing from the record
    // is caught below instead of being inherited from earlier settings. A missing width or height
    // passes as 0.
    const std::uint32_t width = ReadUnsigned(node, Conf::IFormatCodecVideo::TAG_WIDTH, 0);
    const std::uint32_t height = ReadUnsigned(node, Conf::IFormatCodecVideo::TAG_HEIGHT, 0);
    const std::uint32_t aspectX = ReadUnsigned(node, Conf::IFormatCodecVideo::TAG_ASPECTX, 0);
    const std::uint32_t aspectY = ReadUnsigned(node, Conf::IFormatCodecVideo::TAG_ASPECTY, 0);
    // Tested before the first setter runs, so a refused record leaves the resizer untouched.
    if (aspectX == 0 || aspectY == 0)
        DAXEN_THROW(DaxenException("Aspect is not specified"));
    const auto mode = static_cast<std::uint32_t>(resizer.GetMode());
    resizer.SetMode(Resizer::ResizeMode(ReadUnsigned(node, ResizeSettings::MODE, mode)));
    resizer.SetWidth(width);
    resizer.SetHeight(height);
    resizer.SetAspectX(aspectX);
    resizer.SetAspectY(aspectY);
}

} // namespace

// This name is separate from the one the resizer holds, which Serialize stores under a key of its
// own.
const std::string& ResizeSettings::GetImplName() const
{
    return Proc::ImplNames::FFMPEG;
}

bool ResizeSettings::operator==(const ResizeSettings& other) const
{
    // The two one-sided tests stand in for an absolute difference: 2.0 and 2.000005 are equal,
    // while 2.0 and 2.00002 fail one of them. Two infinite resolutions are unequal, because their
    // difference is NaN. Closeness does not carry over from pair to pair, so this equality does
    // not suit grouping or hashing.
    return GetTypedSettings() == other.GetTypedSettings() &&
           resolution - other.resolution < RESOLUTION_TOLERANCE &&
           other.resolution - resolution < RESOLUTION_TOLERANCE;
}

void ResizeSettings::Serialize(SP<Quessa::ISerializer> serializer) const
{
    // The base writes its common keys first; as a repeated key is dropped, its value would win
    // over one written below.
    EffectSettings::Serialize(serializer);
    const Resizer& resizer = GetTypedSettings();
    serializer->WriteString(RESIZER_IMPL_NAME, resizer.GetImplName());
    serializer->WriteInt(FRAME_SIZE_MODE, resizer.GetFrameSizeMode());
    // Only the parameters of the active mode are stored: mode 3 adds the scale factor, mode 4 the
    // resize mode, size and aspect, and other values add nothing.
    if (resizer.GetFrameSizeMode() == FRAME_SIZE_SCALE)
        serializer->WriteDouble(SCALE_FACTOR, resizer.GetScaleFactor());
    else if (resizer.GetFrameSizeMode() == FRAME_SIZE_EXPLICIT)
        WriteExplicitSize(*serializer, resizer);
    serializer->WriteInt(METHOD, static_cast<std::uint32_t>(resizer.GetMethod()));
    serializer->WriteInt(CROP_TOP, resizer.GetCropTop());
    serializer->WriteInt(CROP_BOTTOM, resizer.GetCropBottom());
    serializer->WriteInt(CROP_LEFT, resizer.GetCropLeft());
    serializer->WriteInt(CROP_RIGHT, resizer.GetCropRight());
    serializer->WriteInt(FRAME_SIZE_MAX_WIDTH, resizer.GetFrameSizeMaxWidth());
    serializer->WriteInt(FRAME_SIZE_MAX_HEIGHT, resizer.GetFrameSizeMaxHeight());
    serializer->WriteBool(ODD_WIDTH_ALLOWED, resizer.GetOddWidthAllowed());
    serializer->WriteBool(ODD_HEIGHT_ALLOWED, resizer.GetOddHeightAllowed());
    serializer->WriteDouble(RESOLUTION, resolution);
    serializer->WriteInt(UOM, unitOfMeasure);
}

void ResizeSettings::Deserialize(SP<const Quessa::ISerializer> serializer)
{
    const Quessa::ISerializer& node = *serializer;
    // Everything is read into copies and taken only when the whole record was accepted.
    Resizer resizer = GetTypedSettings();
    resizer.SetFrameSizeMaxWidth(
        ReadUnsigned(node, FRAME_SIZE_MAX_WIDTH, resizer.GetFrameSizeMaxWidth()));
    resizer.SetFrameSizeMaxHeight(
        ReadUnsigned(node, FRAME_SIZE_MAX_HEIGHT, resizer.GetFrameSizeMaxHeight()));
    // Unlike the other fields, an absent name does not keep the current one: the older key is
    // tried next, then the default name.
    resizer.SetImplName(node.ReadString(
        RESIZER_IMPL_NAME, node.ReadString(IEffectSettings::IMPL_NAME, Proc::ImplNames::DEFAULT)));
    // Clearing the lowest bit turns 7 into 6 and leaves 6 and 0 alone. Bottom and right are taken
    // as stored.
    resizer.SetCropTop(ReadUnsigned(node, CROP_TOP, resizer.GetCropTop()) & ~1u);
    resizer.SetCropBottom(ReadUnsigned(node, CROP_BOTTOM, resizer.GetCropBottom()));
    resizer.SetCropLeft(ReadUnsigned(node, CROP_LEFT, resizer.GetCropLeft()) & ~1u);
    resizer.SetCropRight(ReadUnsigned(node, CROP_RIGHT, resizer.GetCropRight()));
    // Must precede the branch below, which tests the mode just read. If the key is absent, the
    // object's current mode decides which parameters are looked for.
    resizer.SetFrameSizeMode(ReadUnsigned(node, FRAME_SIZE_MODE, resizer.GetFrameSizeMode()));
    const auto method = static_cast<std::uint32_t>(resizer.GetMethod());
    resizer.SetMethod(Resizer::ResizeMethods(ReadUnsigned(node, METHOD, method)));
    if (resizer.GetFrameSizeMode() == FRAME_SIZE_SCALE)
        resizer.SetScaleFactor(node.ReadDouble(SCALE_FACTOR, resizer.GetScaleFactor()));
    else if (resizer.GetFrameSizeMode() == FRAME_SIZE_EXPLICIT)
        ReadExplicitSize(node, resizer);
    resizer.SetOddWidthAllowed(node.ReadBool(ODD_WIDTH_ALLOWED, resizer.GetOddWidthAllowed()));
    resizer.SetOddHeightAllowed(node.ReadBool(ODD_HEIGHT_ALLOWED, resizer.GetOddHeightAllowed()));
    const double readResolution = node.ReadDouble(RESOLUTION, resolution);
    const std::int32_t readUnit = ReadStoredInt<std::int32_t>(node, UOM, unitOfMeasure);

    // Runs once the fields above have been read without an exception. If the base throws, the
    // three assignments below have not happened yet.
    EffectSettings::Deserialize(serializer);
    // Assigned after the base call, so the copy has the last word on the processing settings.
    GetTypedSettings() = resizer;
    resolution = readResolution;
    unitOfMeasure = readUnit;
}

} // namespace Daxen
} // namespace Kelvor
