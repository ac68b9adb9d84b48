// The session text into the editing state of a step and into an effect list.
#include "Applications/Daxen/CoreSettings/EffectsSettings.h"
#include "Applications/Daxen/CoreSettings/SettingsCore.h"
#include "Platform/Core/PropertySerializer.h"
#include "Platform/Quessa/SerializerProperty.h"
#include "tests/fuzz/FuzzSupport.h"

using namespace Kelvor;
using namespace Kelvor::Daxen;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    Fuzz::Expect([&] {
        const Core::Property tree = Core::PropertySerializer::FromText(Fuzz::Text(data, size));
        const SP<const Quessa::ISerializer> node = Quessa::SerializerProperty::Create(tree);
        Fuzz::Expect([&] {
            SettingsCore state;
            state.Deserialize(node);
            // What was read must write and read back.
            Core::Property written;
            state.Serialize(Quessa::SerializerProperty::Create(written));
            SettingsCore again;
            again.Deserialize(Quessa::SerializerProperty::Create(written));
        });
        Fuzz::Expect([&] {
            EffectsSettings effects;
            effects.Deserialize(node);
        });
    });
    return 0;
}
