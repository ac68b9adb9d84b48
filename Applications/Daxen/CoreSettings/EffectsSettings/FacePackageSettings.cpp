/*
 * Converts a face package to and from its stored form: a current index plus an array pairing each
 * face with an optional nested effect. WriteItem and ReadItem handle one array element and must
 * agree on its keys. Deserialize gathers the index and items in locals, checks them against each
 * other, and changes the package only once everything has been read.
 */
#include "Applications/Daxen/CoreSettings/EffectsSettings/FacePackageSettings.h"

#include "Applications/Daxen/Foundation/DaxenException.h"
#include "Applications/Daxen/Interfaces/SerializerHelper.h"

#include <cstdint>
#include <vector>

namespace Kelvor {
namespace Daxen {

namespace {

const std::string CURRENT_INDEX = "CURRENT_INDEX";
const std::string FACE_EFFECTS = "FACE_EFFECTS";
const std::string FACE = "FACE";

using FaceItem = SettingsEffectFacePackage::FaceItem;

// A null effect has no stored form, so its element simply lacks the effect object.
void WriteItem(Quessa::ISerializer& element, const FaceItem& item)
{
    CoreUtil::SerializerHelper::Serialize(element.CreateChild(FACE), item.face);
    if (item.effect)
        element.WriteObject(IEffectSettings::EFFECT, *item.effect);
}

FaceItem ReadItem(const SP<const Quessa::ISerializer>& element)
{
    FaceItem item;
    CoreUtil::SerializerHelper::Deserialize(element->GetChild(FACE), item.face);
    if (const SP<const Quessa::ISerializer> stored = element->GetChild(IEffectSettings::EFFECT)) {
        // The class name stored with the node selects the concrete settings class, which must
        // exist before ReadObject can fill it.
        item.effect = IEffectSettings::CreateEffectSettings(stored->GetClassName());
        element->ReadObject(IEffectSettings::EFFECT, *item.effect);
    }
    return item;
}

// The painter indexes the items with the current index, so a non-empty package must hold it.
void CheckCurrentIndex(std::uint64_t index, std::size_t count)
{
    // With 3 faces, index 2 passes and 3 throws; with no faces any index passes, as there is
    // nothing to select.
    if (count != 0 && index >= count)
        DAXEN_THROW(DaxenException("Stored \"" + CURRENT_INDEX + "\" " + std::to_string(index) +
                                   " is not below the " + std::to_string(count) +
                                   " faces of the package"));
}

} // namespace

void FacePackageSettings::Serialize(SP<Quessa::ISerializer> serializer) const
{
    EffectSettings::Serialize(serializer);
    const SettingsEffectFacePackage& package = GetTypedSettings();
    serializer->WriteInt(CURRENT_INDEX, static_cast<std::uint32_t>(package.GetCurrentIndex()));
    const SP<Quessa::ISerializerArray> items = serializer->CreateArray(FACE_EFFECTS);
    // Items without an effect still get an element, so positions in the array match those the
    // current index refers to.
    for (const FaceItem& item : package.GetItems())
        WriteItem(*items->AddItem(), item);
}

void FacePackageSettings::Deserialize(SP<const Quessa::ISerializer> serializer)
{
    // Any stored integer is kept as its low 32 bits, so a stored -1 is 4294967295.
    const std::uint64_t index = static_cast<std::uint32_t>(serializer->ReadInt(CURRENT_INDEX, 0));
    // Stays empty when the array is absent, so the package then loses its previous items.
    std::vector<FaceItem> items;
    if (const SP<const Quessa::ISerializerArray> stored = serializer->GetArray(FACE_EFFECTS)) {
        items.reserve(stored->GetCount());
        for (std::size_t i = 0; i < stored->GetCount(); ++i)
            items.push_back(ReadItem(stored->GetItem(i)));
    }
    CheckCurrentIndex(index, items.size());
    // Runs after the index check and before the package is touched, so a throw here leaves the old
    // index and items in place.
    EffectSettings::Deserialize(serializer);
    SettingsEffectFacePackage& package = GetTypedSettings();
    package.SetCurrentIndex(index);
    package.GetItems() = std::move(items);
}

} // namespace Daxen
} // namespace Kelvor
