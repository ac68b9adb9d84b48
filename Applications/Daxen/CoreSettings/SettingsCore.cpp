// The editing state of a history step and its four part records.
#include "Applications/Daxen/CoreSettings/SettingsCore.h"

#include "Applications/Daxen/Foundation/DaxenException.h"
#include "Applications/Daxen/Foundation/StoredValue.h"
#include "Platform/Core/Ratio.h"
#include "Platform/Proc/PixFmtDescription.h"

#include <cmath>
#include <cstdint>
#include <limits>

namespace Kelvor {
namespace Daxen {

namespace {

// Each part of the state is stored as an object of its own under one of these keys. They belong to
// the stored form: under a renamed key, an older background or custom frame would count as absent.
const std::string PASSTHROUGH_SETTINGS = "tagPassThroughSettings";
const std::string EFFECTS_SETTINGS = "tagEffectSettings";
const std::string GENERALFRAME_SETTINGS = "tagGeneralFrameSettings";
const std::string BG_SETTINGS = "tagBackgroundSettings";
const std::string CUSTOMFRAME_SETTINGS = "tagCustomFrameSettings";

const std::string RESOLUTION = "keyPassThroughResolution";
const std::string GENERAL_FILENAME = "keyFileName";
const std::string BG_FILENAME = "keyBackgroundFileName";
const std::string BG_COLOR = "keyBackgroundColor";
const std::string CF_PIXFMT = "keyCustomFramePixFmt";
const std::string CF_COLOR = "keyCustomFrameColor";
const std::string CF_WIDTH = "keyCustomFrameWidth";
const std::string CF_HEIGHT = "keyCustomFrameHeight";
const std::string CF_SETTINGS_NAME = "keyCustomFrameSettingsName";
const std::string CF_FILENAME = "keyCustomFrameFileName";

// Resolutions at or below this are "none given".
constexpr double MIN_RESOLUTION = 0.00001;
// Largest denominator of the ratio written into the EXIF resolution tags.
constexpr long long RESOLUTION_RATIO_BOUND = 1000;

// Colours are stored as their rgba() word, zero-extended.
std::int64_t StoredColor(const Proc::Color& color)
{
    // Widening the unsigned word keeps the number positive: 0xFF000000 is stored as 4278190080,
    // not as -16777216.
    return std::int64_t(color.rgba());
}

// The type of rgba() sets the accepted range, so a number wider than the colour word throws
// instead of being cut down to another colour. A missing key gives back the current colour.
Proc::Color ReadColor(const Quessa::ISerializer& node, const std::string& key,
                      const Proc::Color& current)
{
    return Proc::Color::FromRGBA(ReadStoredInt(node, key, current.rgba()));
}

// Sizes are stored zero-extended; a frame side never exceeds the signed field it lives in.
std::int32_t ReadSide(const Quessa::ISerializer& node, const std::string& key, std::int32_t current)
{
    // With 0 as the lower bound, a number such as 4294967295 is refused instead of turning into a
    // side of -1.
    return ReadStoredInt<std::int32_t>(node, key, current, 0,
                                       std::numeric_limits<std::int32_t>::max());
}

// Passing the integer range is not enough: the number must also have a pixel format description,
// so later code does not meet an unknown format. When the key is missing, the current format goes
// through the same test.
PixFmt ReadPixFmt(const Quessa::ISerializer& node, const std::string& key, PixFmt current)
{
    const auto stored = static_cast<PixFmt>(ReadStoredInt<std::int32_t>(node, key, current));
    if (!Proc::PixFmtDescription::Find(stored))
        DAXEN_THROW(DaxenException("Stored \"" + key + "\" " + std::to_string(stored) +
                                   " is not a known pixel format"));
    return stored;
}

} // namespace

// --- PassThroughSettings

SP<PassThroughSettings> PassThroughSettings::Clone() const
{
    return MakeSP<PassThroughSettings>(*this);
}

// The metadata must not be null once a resolution is given, as it is used without a test.
void PassThroughSettings::FillMetadataSettings(const SP<Proc::IImageMetadata>& metadata) const
{
    // Written so that NaN sets nothing as well.
    if (!(resolution > MIN_RESOLUTION))
        return;
    // The tags hold a fraction, so the double is approximated with a denominator of at most 1000:
    // 72.5 can be written exactly as 145 over 2.
    const std::string ratio =
        Core::StringFromRatio(Core::RatioFromDoubleApprox(resolution, RESOLUTION_RATIO_BOUND));
    using Metadata = Proc::IImageMetadata;
    // Both axes get the same ratio, which describes square pixels. The unit is written along with
    // them because the numbers mean nothing without it.
    metadata->SetValue(Metadata::EXIF, Metadata::BLOCK_IMAGE, Metadata::TAG_XRESOLUTION, ratio);
    metadata->SetValue(Metadata::EXIF, Metadata::BLOCK_IMAGE, Metadata::TAG_YRESOLUTION, ratio);
    metadata->SetValue(Metadata::EXIF, Metadata::BLOCK_IMAGE, Metadata::TAG_RESOLUTION_UOM,
                       Metadata::VAL_RESOLUTION_UOM_PPI);
}

void PassThroughSettings::Serialize(SP<Quessa::ISerializer> serializer) const
{
    serializer->WriteDouble(RESOLUTION, resolution);
}

void PassThroughSettings::Deserialize(SP<const Quessa::ISerializer> serializer)
{
    // The current value is the fallback for a missing key. Only NaN and the infinities are
    // refused; -1 has to pass, since Serialize writes NO_RESOLUTION like any other value.
    const double stored = serializer->ReadDouble(RESOLUTION, resolution);
    if (!std::isfinite(stored))
        DAXEN_THROW(DaxenException("Stored \"" + RESOLUTION + "\" is not a finite number"));
    resolution = stored;
}

// --- GeneralFrameSettings

GeneralFrameSettings::GeneralFrameSettings(const std::string& name) : fileName(name) {}

void GeneralFrameSettings::Serialize(SP<Quessa::ISerializer> serializer) const
{
    serializer->WriteString(GENERAL_FILENAME, fileName.utf8string());
}

void GeneralFrameSettings::Deserialize(SP<const Quessa::ISerializer> serializer)
{
    // The fallback takes the same way through UTF-8 as a stored name, so a missing key rebuilds
    // the current path.
    fileName = ioPath(serializer->ReadString(GENERAL_FILENAME, fileName.utf8string()));
}

// --- BackgroundSettings

SP<BackgroundSettings> BackgroundSettings::Clone() const
{
    return MakeSP<BackgroundSettings>(*this);
}

bool BackgroundSettings::operator==(const BackgroundSettings& other) const
{
    return fileName == other.fileName && color == other.color;
}

void BackgroundSettings::Serialize(SP<Quessa::ISerializer> serializer) const
{
    serializer->WriteString(BG_FILENAME, fileName);
    serializer->WriteInt(BG_COLOR, StoredColor(color));
}

void BackgroundSettings::Deserialize(SP<const Quessa::ISerializer> serializer)
{
    // The name waits in a local because reading the colour can still throw; the swap after it
    // cannot, so name and colour change together.
    std::string fileNameRead = serializer->ReadString(BG_FILENAME, fileName);
    const Proc::Color colorRead = ReadColor(*serializer, BG_COLOR, color);
    fileName.swap(fileNameRead);
    color = colorRead;
}

// --- CustomFrameSettings

CustomFrameSettings::CustomFrameSettings()
    : CustomFrameSettings(PIX_FMT_BGR24, Conf::FrameInfo(), Proc::Color(0, 0, 0, 255),
                          std::string(), std::string())
{
}

CustomFrameSettings::CustomFrameSettings(PixFmt format, const Conf::FrameInfo& info,
                                         const Proc::Color& fill, const std::string& name,
                                         const std::string& file)
    : pixFmt(format), frameInfo(info), color(fill), settingsName(name), fileName(file)
{
}

SP<CustomFrameSettings> CustomFrameSettings::Clone() const
{
    return MakeSP<CustomFrameSettings>(*this);
}

void CustomFrameSettings::Serialize(SP<Quessa::ISerializer> serializer) const
{
    serializer->WriteInt(CF_PIXFMT, pixFmt);
    serializer->WriteInt(CF_COLOR, StoredColor(color));
    // The cast to unsigned comes before the widening, as widening a signed side directly would
    // extend its sign. A width of 1920 is stored as 1920 either way.
    serializer->WriteInt(CF_WIDTH, std::int64_t(static_cast<std::uint32_t>(frameInfo.width)));
    serializer->WriteInt(CF_HEIGHT, std::int64_t(static_cast<std::uint32_t>(frameInfo.height)));
    serializer->WriteString(CF_SETTINGS_NAME, settingsName);
    serializer->WriteString(CF_FILENAME, fileName.utf8string());
}

void CustomFrameSettings::Deserialize(SP<const Quessa::ISerializer> serializer)
{
    // All reading goes into a copy, so a bad format, colour or side throws while this object is
    // still untouched. The copy also carries over whatever frameInfo holds beyond the fields set
    // below.
    CustomFrameSettings read(*this);
    read.pixFmt = ReadPixFmt(*serializer, CF_PIXFMT, pixFmt);
    read.color = ReadColor(*serializer, CF_COLOR, color);
    read.frameInfo.width = ReadSide(*serializer, CF_WIDTH, frameInfo.width);
    read.frameInfo.height = ReadSide(*serializer, CF_HEIGHT, frameInfo.height);
    // The aspect is not stored: a blank canvas read back has square pixels.
    read.frameInfo.aspectX = 1;
    read.frameInfo.aspectY = 1;
    read.settingsName = serializer->ReadString(CF_SETTINGS_NAME, settingsName);
    read.fileName = ioPath(serializer->ReadString(CF_FILENAME, fileName.utf8string()));
    *this = read;
}

// --- SettingsCore

SettingsCore::SettingsCore() = default;

// The virtual bases are named because the most derived class constructs them; they take nothing
// from other. The two optional records are held by pointer and need an explicit clone, or both
// states would edit the same object.
SettingsCore::SettingsCore(const SettingsCore& other)
    : Quessa::ISerializableBase(), Quessa::ISerializable(), passThrough(other.passThrough),
      effects(other.effects), generalFrame(other.generalFrame),
      background(other.background ? other.background->Clone() : nullptr),
      customFrame(other.customFrame ? other.customFrame->Clone() : nullptr)
{
}

SettingsCore& SettingsCore::operator=(const SettingsCore& other)
{
    if (this == &other)
        return *this;
    // Everything that may throw comes first; the effect list's own assignment keeps it whole.
    SP<BackgroundSettings> backgroundCopy = other.background ? other.background->Clone() : nullptr;
    SP<CustomFrameSettings> customFrameCopy =
        other.customFrame ? other.customFrame->Clone() : nullptr;
    // Assigned ahead of the other members, so when cloning an effect throws, none of them has
    // changed yet.
    effects = other.effects;
    passThrough = other.passThrough;
    generalFrame = other.generalFrame;
    // The swaps hand the former records to the locals, which release them on return.
    background.swap(backgroundCopy);
    customFrame.swap(customFrameCopy);
    return *this;
}

// The constness of the pointer picks the constructor: a pointer to const cannot go into the list
// of mutable effects, so it is cloned.
SettingsCore::SettingsCore(const SP<const IEffectSettings>& effect)
{
    if (!effect)
        DAXEN_THROW(DaxenException("SettingsCore needs an effect"));
    effects.effects.push_back(effect->Clone());
}

// Chosen for a pointer to a mutable effect, so later changes by the caller show up in this state.
// Convert the pointer to SP<const IEffectSettings> first to get a separate clone.
SettingsCore::SettingsCore(const SP<IEffectSettings>& effect)
{
    if (!effect)
        DAXEN_THROW(DaxenException("SettingsCore needs an effect"));
    effects.effects.push_back(effect);
}

SettingsCore::~SettingsCore() = default;

// An unset background or custom frame leaves no key behind, and Deserialize keeps its member when
// the key is absent. Reading such a state into an object that has a background therefore does not
// clear it; start from a new SettingsCore for an exact restore.
void SettingsCore::Serialize(SP<Quessa::ISerializer> serializer) const
{
    serializer->WriteObject(PASSTHROUGH_SETTINGS, passThrough);
    serializer->WriteObject(EFFECTS_SETTINGS, effects);
    serializer->WriteObject(GENERALFRAME_SETTINGS, generalFrame);
    if (background)
        serializer->WriteObject(BG_SETTINGS, *background);
    if (customFrame)
        serializer->WriteObject(CUSTOMFRAME_SETTINGS, *customFrame);
}

void SettingsCore::Deserialize(SP<const Quessa::ISerializer> serializer)
{
    // Every part is read into a value of its own and taken only when all have been read.
    PassThroughSettings passThroughRead(passThrough);
    serializer->ReadObject(PASSTHROUGH_SETTINGS, passThroughRead);

    // Reading replaces the whole list, so only the package needs the current values.
    const bool hasEffects = serializer->HasKey(EFFECTS_SETTINGS);
    // Starting with an empty list avoids cloning effects that would be replaced anyway.
    EffectsSettings effectsRead;
    effectsRead.package = effects.package;
    if (hasEffects)
        serializer->ReadObject(EFFECTS_SETTINGS, effectsRead);

    GeneralFrameSettings generalFrameRead(generalFrame);
    serializer->ReadObject(GENERALFRAME_SETTINGS, generalFrameRead);

    SP<BackgroundSettings> backgroundRead = background;
    if (serializer->HasKey(BG_SETTINGS)) {
        // A new record keeps the object now held unchanged if reading throws. It also means that
        // keys missing inside the stored object get the defaults, not the values of the former
        // background.
        backgroundRead = MakeSP<BackgroundSettings>();
        serializer->ReadObject(BG_SETTINGS, *backgroundRead);
    }
    SP<CustomFrameSettings> customFrameRead = customFrame;
    if (serializer->HasKey(CUSTOMFRAME_SETTINGS)) {
        // Here too the defaults fill the gaps: a stored frame without a pixel format becomes
        // PIX_FMT_BGR24, whatever the former frame used.
        customFrameRead = MakeSP<CustomFrameSettings>();
        serializer->ReadObject(CUSTOMFRAME_SETTINGS, *customFrameRead);
    }

    passThrough = passThroughRead;
    // Without this test an absent key would swap in the empty list and lose the current effects.
    if (hasEffects) {
        effects.package = effectsRead.package;
        effects.effects.swap(effectsRead.effects);
    }
    generalFrame = generalFrameRead;
    background.swap(backgroundRead);
    customFrame.swap(customFrameRead);
}

} // namespace Daxen
} // namespace Kelvor
