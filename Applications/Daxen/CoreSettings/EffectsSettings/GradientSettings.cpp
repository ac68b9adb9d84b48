#include "Applications/Daxen/CoreSettings/EffectsSettings/GradientSettings.h"

#include "Applications/Daxen/Foundation/StoredValue.h"

#include <cstdint>

namespace Kelvor {
namespace Daxen {

namespace {
const std::string GRADIENTS = "GRADIENTS";
const std::string COLOR = "COLOR";
const std::string KEY = "KEY";
// The colour of an element stored without one: opaque black.
constexpr Proc::Color MISSING_COLOR = Proc::Color(0, 0, 0, 255);
} // namespace

void GradientSettings::Serialize(SP<Quessa::ISerializer> serializer) const
{
    EffectSettings::Serialize(serializer);
    const SP<Quessa::ISerializerArray> array = serializer->CreateArray(GRADIENTS);
    // The map is ordered by key, so the stops are written in ascending order; each "COLOR"
    // starts a new element, as the last one already holds it.
    for (const auto& stop : GetTypedSettings().GetStops()) {
        array->WriteInt(COLOR, static_cast<std::int64_t>(stop.second.rgba()));
        array->WriteInt(KEY, stop.first);
    }
}

void GradientSettings::Deserialize(SP<const Quessa::ISerializer> serializer)
{
    const SP<const Quessa::ISerializerArray> array = serializer->GetArray(GRADIENTS);
    Proc::SettingsEffectGradient gradient = GetTypedSettings();
    if (array) {
        Proc::SettingsEffectGradient::Stops stops;
        for (std::size_t i = 0; i < array->GetCount(); ++i) {
            const SP<const Quessa::ISerializer> element = array->GetItem(i);
            const auto key = ReadStoredInt(*element, KEY, std::uint8_t{0});
            const auto rgba = ReadStoredInt(*element, COLOR, MISSING_COLOR.rgba());
            stops.emplace(key, Proc::Color::FromRGBA(rgba));
        }
        gradient.SetStops(stops);
    }
    EffectSettings::Deserialize(serializer);
    GetTypedSettings() = gradient;
}

} // namespace Daxen
} // namespace Kelvor
