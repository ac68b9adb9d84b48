// The combination and the stored form of TransposeSettings.
#include "Applications/Daxen/CoreSettings/EffectsSettings/TransposeSettings.h"

#include "Applications/Daxen/Foundation/StoredValue.h"

#include <cstdint>
#include <string>

namespace Kelvor {
namespace Daxen {

namespace {

const std::string ANGLE = "effectTransposeAngle";

// A turn count of the processing library brought into 0 to 3, the range it advances within.
int NormalTurns(int turns)
{
    return (turns % 4 + 4) % 4;
}

void AddTurns(Proc::SettingsEffectTranspose& transpose, int turns)
{
    // Four turns are none, so a large count costs at most three steps.
    for (int i = 0; i < turns % 4; ++i)
        transpose.AddAngle90();
}

} // namespace

void TransposeSettings::Add(const TransposeSettings& other)
{
    const int turns = other.GetTypedSettings().GetQuarterTurns();
    if (turns > 0)
        AddTurns(GetTypedSettings(), turns);
}

void TransposeSettings::Serialize(SP<Quessa::ISerializer> serializer) const
{
    EffectSettings::Serialize(serializer);
    // Written as 0 to 270, so a count held as -1 (three turns) reads back as three turns.
    const int turns = NormalTurns(GetTypedSettings().GetQuarterTurns());
    serializer->WriteInt(ANGLE, std::int64_t{turns} * 90);
}

void TransposeSettings::Deserialize(SP<const Quessa::ISerializer> serializer)
{
    const bool hasAngle = serializer->HasKey(ANGLE);
    const std::int32_t angle = ReadStoredInt<std::int32_t>(*serializer, ANGLE, 0);
    EffectSettings::Deserialize(serializer);
    if (!hasAngle)
        return;
    Proc::SettingsEffectTranspose& transpose = GetTypedSettings();
    transpose.SetQuarterTurns(0);
    if (angle >= 90)
        AddTurns(transpose, angle / 90);
}

} // namespace Daxen
} // namespace Kelvor
