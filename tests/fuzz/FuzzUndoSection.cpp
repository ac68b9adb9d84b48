// The history section of a session into the undo store.
#include "Applications/Daxen/Undo/IDaxenUndo.h"
#include "Platform/Core/PropertySerializer.h"
#include "Platform/Quessa/SerializerProperty.h"
#include "tests/fuzz/FuzzSupport.h"

using namespace Kelvor;
using namespace Kelvor::Daxen;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // One store for the process: a read that fails must leave it as it was, so later inputs
    // meet whatever the earlier ones left.
    static const std::filesystem::path dir = Fuzz::Scratch("undo");
    static int frameNumber = 0;
    static const SP<IDaxenUndo> store = IDaxenUndo::Create(
        ioPath(dir.string()), [] { return "f" + std::to_string(++frameNumber) + ".raw"; });
    Fuzz::Expect([&] {
        const Core::Property tree = Core::PropertySerializer::FromText(Fuzz::Text(data, size));
        store->Deserialize(Quessa::SerializerProperty::Create(tree));
        Core::Property written;
        store->Serialize(Quessa::SerializerProperty::Create(written));
    });
    return 0;
}
