/*
 * Stores the converter's settings under keys of their own and reads them back. Writing puts the
 * base part first and then the typed values, with the formats as an array of one entry each.
 * Reading fills a copy of the typed settings and assigns it last, so a rejected format leaves the
 * object as it was.
 */
#include "Applications/Daxen/CoreSettings/EffectsSettings/ColorspaceConverterSettings.h"

#include "Applications/Daxen/Foundation/DaxenException.h"
#include "Platform/Proc/PixFmtDescription.h"

#include <cstdint>
#include <vector>

namespace Kelvor {
namespace Daxen {

namespace {

// These strings are the stored form: after a rename, values saved under the old key count as
// absent and are ignored.
const std::string HAS_ALPHA = "HAS_ALPHA";
const std::string RED = "R";
const std::string GREEN = "G";
const std::string BLUE = "B";
const std::string FORMATS = "FORMATS";
const std::string FORMAT = "FORMAT";

// Stored colour bytes keep their low 8 bits, as they always have.
unsigned char ReadByte(const Quessa::ISerializer& node, const std::string& key,
                       unsigned char current)
{
    // The current value is the fallback for an absent key. A stored 300 is read as 44 and a stored
    // -1 as 255.
    return static_cast<unsigned char>(node.ReadInt(key, current) & 0xFF);
}

// Only formats the converter knows reach it; an element without a format is passed over.
std::vector<PixFmt> ReadFormats(const Quessa::ISerializerArray& stored)
{
    std::vector<PixFmt> formats;
    // The index counts skipped elements too, so the position in the error message is the one in
    // the stored array.
    for (std::size_t i = 0; i < stored.GetCount(); ++i) {
        const SP<const Quessa::ISerializer> element = stored.GetItem(i);
        if (!element->HasKey(FORMAT))
            continue;
        const std::int64_t value = element->ReadInt(FORMAT, PIX_FMT_NONE);
        // The range is checked on the 64-bit value before the cast: 4294967296 would otherwise
        // narrow to 0 and be looked up as format 0.
        const bool fits = value >= INT32_MIN && value <= INT32_MAX;
        if (!fits || !Proc::PixFmtDescription::Find(static_cast<PixFmt>(value)))
            DAXEN_THROW(DaxenException("Stored \"" + FORMAT + "\" " + std::to_string(value) +
                                       " at element " + std::to_string(i) +
                                       " is not a known pixel format"));
        formats.push_back(static_cast<PixFmt>(value));
    }
    // May be empty, when no element has the key; the caller then sets an empty list.
    return formats;
}

} // namespace

void ColorspaceConverterSettings::Serialize(SP<Quessa::ISerializer> serializer) const
{
    EffectSettings::Serialize(serializer);
    const Proc::SettingsColorspaceConverter& settings = GetTypedSettings();
    serializer->WriteBool(HAS_ALPHA, settings.GetHasAlpha());
    serializer->WriteInt(RED, settings.GetPadRed());
    serializer->WriteInt(GREEN, settings.GetPadGreen());
    serializer->WriteInt(BLUE, settings.GetPadBlue());
    const SP<Quessa::ISerializerArray> formats = serializer->CreateArray(FORMATS);
    for (const PixFmt format : settings.GetPixelFormats())
        formats->WriteInt(FORMAT, format);
}

void ColorspaceConverterSettings::Deserialize(SP<const Quessa::ISerializer> serializer)
{
    Proc::SettingsColorspaceConverter settings = GetTypedSettings();
    settings.SetHasAlpha(serializer->ReadBool(HAS_ALPHA, settings.GetHasAlpha()));
    settings.SetPadColor(ReadByte(*serializer, RED, settings.GetPadRed()),
                         ReadByte(*serializer, GREEN, settings.GetPadGreen()),
                         ReadByte(*serializer, BLUE, settings.GetPadBlue()));
    // A null array means the key is absent, and the current list stays.
    if (const SP<const Quessa::ISerializerArray> stored = serializer->GetArray(FORMATS))
        settings.SetPixelFormats(ReadFormats(*stored));
    // Runs after the formats have been checked, so their exception comes before the base part is
    // touched.
    EffectSettings::Deserialize(serializer);
    GetTypedSettings() = settings;
}

} // namespace Daxen
} // namespace Kelvor
