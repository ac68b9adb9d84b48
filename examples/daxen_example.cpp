// A first look at the engine's stored records: build the blender settings of a selection mask,
// write them in the session's text form, read them back and compare.
#include "Applications/Daxen/Core/Blender/IBlender.h"

#include "Platform/Core/PropertySerializer.h"
#include "Platform/Quessa/SerializerProperty.h"

#include <iostream>

using namespace Kelvor;
using Initializer = Daxen::Blender::IBlender::Initializer;

int main()
{
    // The look of a background-removal selection: white, partly opaque, inverted range.
    const Initializer written =
        Initializer(Initializer::MASK_TYPE_FRAME, Proc::Color::White(0), false)
            .SetOpacity(166)
            .SetRangeMin(255)
            .SetRangeMax(0)
            .SetHonestAlpha(true);

    Core::Property tree;
    Quessa::SerializerProperty::Create(tree)->WriteObject("Blender", written);
    std::string text;
    Core::PropertySerializer::Serialize(tree, Core::DataOutputString::Create(&text), true);
    std::cout << "Stored form:\n" << text;

    Core::Property readTree;
    Core::PropertySerializer::Deserialize(readTree, Core::DataInputString::Create(&text), true);
    Initializer read(Initializer::MASK_TYPE_PALETTE, Proc::Color(), false);
    Quessa::SerializerProperty::Create(readTree)->ReadObject("Blender", read);

    std::cout << "Read back: mask type " << read.GetMaskType() << ", colour " << read.GetColor()
              << ", opacity " << int(read.GetOpacity()) << ", range " << int(read.GetRangeMin())
              << " to " << int(read.GetRangeMax()) << ", honest alpha "
              << (read.GetHonestAlpha() ? "on" : "off") << "\n"
              << (read == written ? "The record survived the round trip.\n"
                                  : "The record changed on the way!\n");
    return read == written ? 0 : 1;
}
