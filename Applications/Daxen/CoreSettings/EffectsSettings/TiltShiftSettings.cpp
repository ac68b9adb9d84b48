/*
 * Stores and restores a tilt shift effect in one flat node that holds the base effect keys, the
 * reflected shape mask parameters and two integers. Reading starts from the settings already held,
 * so they serve as the fallback for absent values, and the finished value is put in place as the
 * last step.
 */
#include "Applications/Daxen/CoreSettings/EffectsSettings/TiltShiftSettings.h"

#include "Applications/Daxen/Foundation/StoredValue.h"
#include "Applications/Daxen/Interfaces/SerializerHelper.h"

namespace Kelvor {
namespace Daxen {

namespace {
const std::string BLUR = "BLUR";
const std::string SHARPEN = "SHARPEN";
} // namespace

void TiltShiftSettings::Serialize(SP<Quessa::ISerializer> serializer) const
{
    const Proc::SettingsEffectTiltShift& tiltShift = GetTypedSettings();
    EffectSettings::Serialize(serializer);
    CoreUtil::SerializerHelper::SerializeSettingsReflection(serializer, tiltShift.GetMask());
    serializer->WriteInt(BLUR, tiltShift.GetBlur());
    serializer->WriteInt(SHARPEN, tiltShift.GetSharpen());
}

void TiltShiftSettings::Deserialize(SP<const Quessa::ISerializer> serializer)
{
    // Read into a copy so that a refused value leaves the object as it was.
    Proc::SettingsEffectTiltShift tiltShift = GetTypedSettings();
    Proc::SettingsEffectShapeMask mask = tiltShift.GetMask();
    CoreUtil::SerializerHelper::DeserializeSettingsReflection(serializer, mask);
    tiltShift.SetMask(mask);
    tiltShift.SetBlur(ReadStoredInt(*serializer, BLUR, tiltShift.GetBlur()));
    tiltShift.SetSharpen(ReadStoredInt(*serializer, SHARPEN, tiltShift.GetSharpen()));
    // Runs on this object itself, not on the copy, so it stands after the reads that can refuse a
    // value and before the assignment.
    EffectSettings::Deserialize(serializer);
    GetTypedSettings() = tiltShift;
}

} // namespace Daxen
} // namespace Kelvor
