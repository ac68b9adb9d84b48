/*
 * Checks how a blender's initial settings are written to a property tree, read back and compared.
 * Write turns an initializer into a tree, and ReadInto applies JSON text on top of an existing
 * initializer, so together they form the round trip. Reading is an overlay: missing keys keep the
 * target's values and too wide numbers lose their high bits. An unknown mask type makes the whole
 * read fail and leaves the target as it was.
 */
#include "Applications/Daxen/Foundation/Blender/IBlender.h"
#include "Applications/Daxen/Foundation/DaxenException.h"

#include "Platform/Core/PropertySerializer.h"
#include "Platform/Quessa/SerializerProperty.h"

#include <gtest/gtest.h>

using namespace Kelvor;
using Daxen::Blender::IBlender;
using Initializer = IBlender::Initializer;

namespace {

Core::Property Write(const Initializer& initializer)
{
    Core::Property tree;
    initializer.Serialize(Quessa::SerializerProperty::Create(tree));
    return tree;
}

// The target is taken by value, so the caller's object stays unchanged and can serve as the
// expected result afterwards.
Initializer ReadInto(Initializer target, const std::string& text)
{
    const Core::Property tree = Core::PropertySerializer::FromText(text);
    target.Deserialize(Quessa::SerializerProperty::Create(tree));
    return target;
}

} // namespace

TEST(BlenderInitializer, WritesSixKeysInOrderWithTheDefaults)
{
    const Core::Property tree =
        Write(Initializer(Initializer::MASK_TYPE_PALETTE, Proc::Color::Black(0), false));
    const char* const keys[] = {
        "keyBlenderSettingsMaskType",     "keyBlenderSettingsMaskColor",
        "keyBlenderSettingsMaskOpacity",  "keyBlenderSettingsMaskRangeMin",
        "keyBlenderSettingsMaskRangeMax", "keyBlenderSettingsMaskRHonestAlpha"};
    // Count and order are both part of the stored form; the indices used below rely on them.
    ASSERT_EQ(tree.GetChildCount(), 6u);
    for (std::size_t i = 0; i < 6; ++i)
        EXPECT_EQ(tree.GetChild(i).GetName(), keys[i]);
    // The constructor sets neither opacity nor range, so these are the defaults: opacity 255 and a
    // range from 0 to 255.
    EXPECT_EQ(tree.GetChild(2).GetInt64(), 255);
    EXPECT_EQ(tree.GetChild(3).GetInt64(), 0);
    EXPECT_EQ(tree.GetChild(4).GetInt64(), 255);
    EXPECT_EQ(tree.GetChild(5).GetType(), Core::Property::Type::Bool);
}

TEST(BlenderInitializer, RoundTripsThroughTextWithTheColourTopBitSet)
{
    // The minimum of 255 lies above the maximum of 0 on purpose: a reversed range must come back
    // as it is, neither swapped nor clamped.
    const Initializer written =
        Initializer(Initializer::MASK_TYPE_FRAME, Proc::Color(31, 132, 204, 200), true)
            .SetOpacity(166)
            .SetRangeMin(255)
            .SetRangeMax(0);
    const Core::Property tree = Write(written);
    // Zero-extended: the packed colour is stored as a positive value above 2^31.
    EXPECT_GT(tree.Find("keyBlenderSettingsMaskColor")->GetInt64(), 2147483647LL);
    const Initializer read =
        ReadInto(Initializer(Initializer::MASK_TYPE_PALETTE, Proc::Color(), false),
                 Core::PropertySerializer::ToText(tree, true));
    EXPECT_EQ(read, written);
}

TEST(BlenderInitializer, EqualityComparesEveryField)
{
    // Opacity and range keep their defaults here, so 254, 1 and 254 below are the smallest steps
    // away from them. Each unequal object differs from this one in a single field.
    const Initializer base(Initializer::MASK_TYPE_FRAME, Proc::Color(1, 2, 3, 4), false);
    EXPECT_EQ(base, Initializer(base));
    EXPECT_NE(base, Initializer(base).SetHonestAlpha(true));
    EXPECT_NE(base, Initializer(base).SetOpacity(254));
    EXPECT_NE(base, Initializer(base).SetRangeMin(1));
    EXPECT_NE(base, Initializer(base).SetRangeMax(254));
    // Mask type and colour are varied through the constructor, with the other arguments left
    // equal.
    EXPECT_NE(base, Initializer(Initializer::MASK_TYPE_PALETTE, Proc::Color(1, 2, 3, 4), false));
    EXPECT_NE(base, Initializer(Initializer::MASK_TYPE_FRAME, Proc::Color(1, 2, 3, 5), false));
}

TEST(BlenderInitializer, MissingKeysKeepValuesAndWideValuesAreCut)
{
    const Initializer current =
        Initializer(Initializer::MASK_TYPE_FRAME, Proc::Color(9, 8, 7, 6), true).SetOpacity(10);
    EXPECT_EQ(ReadInto(current, "{}"), current);

    // Opacity keeps its low 8 bits: 300 becomes 44. The colour keeps its low 32 bits: 4294967297
    // is 2^32 + 1, so 1 remains. Mask type and alpha flag are absent from the text and keep their
    // values.
    const Initializer read = ReadInto(current, R"({"keyBlenderSettingsMaskOpacity": 300,
                                                   "keyBlenderSettingsMaskColor": 4294967297})");
    EXPECT_EQ(read.GetOpacity(), 300 % 256);
    EXPECT_EQ(read.GetColor(), Proc::Color::FromRGBA(1));
    EXPECT_EQ(read.GetMaskType(), Initializer::MASK_TYPE_FRAME);
    EXPECT_TRUE(read.GetHonestAlpha());
}

TEST(BlenderInitializer, AMaskTypeThatNamesNoBlenderIsRefusedWholesale)
{
    const Initializer current(Initializer::MASK_TYPE_PALETTE, Proc::Color(1, 1, 1, 1), false);
    Initializer target = current;
    // The opacity in this text is valid by itself, but it must not be applied once the mask type
    // is refused.
    const Core::Property tree = Core::PropertySerializer::FromText(
        R"({"keyBlenderSettingsMaskType": 7, "keyBlenderSettingsMaskOpacity": 3})");
    EXPECT_THROW(target.Deserialize(Quessa::SerializerProperty::Create(tree)),
                 Daxen::DaxenException);
    // The target still equals the copy it was made from, so the exception left no half-read
    // settings behind.
    EXPECT_EQ(target, current);
}
