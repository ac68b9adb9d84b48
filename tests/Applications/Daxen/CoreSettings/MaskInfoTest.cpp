/*
 * Checks storing, reading and copying of MaskInfo: four bounds plus a nested InfoEx with an
 * optional painter and a blender. The MaskInfoRecord fixture builds a record unlike the default,
 * and its ExpectUnchanged tells whether a read left that record alone. Painter settings are held
 * by shared pointer, so the tests look at object identity as well as values: a round trip makes a
 * new painter, whereas copies and reads without a painter key keep the same one.
 */
#include "Applications/Daxen/CoreSettings/MaskInfo.h"

#include "Applications/Daxen/Foundation/DaxenException.h"
#include "Applications/Daxen/Painters/Settings/SettingsPainterSel.h"
#include "Applications/Daxen/Painters/Settings/SettingsPainterSelSmooth.h"
#include "tests/Applications/Daxen/StoredForm.h"

#include <gtest/gtest.h>

using namespace Kelvor;
using Daxen::MaskInfo;
using Initializer = Daxen::Blender::IBlender::Initializer;

namespace {

// Type, colour, flag and opacity are all set here, so a blender reset by a read does not compare
// equal.
const Initializer g_frameBlender =
    Initializer(Initializer::MASK_TYPE_FRAME, Proc::Color(1, 2, 3, 4), true).SetOpacity(7);

// A record that differs from the default in every field, with a wand's settings that made it.
class MaskInfoRecord : public ::testing::Test {
protected:
    MaskInfoRecord()
    {
        auto wand = MakeSP<Daxen::SettingsPainterSelWand>();
        wand->SetDrawingToolName("wand tool");
        // A negative opacity shows that the value is stored with its sign and not clamped at zero.
        wand->SetOpacity(-3);
        painter = wand;
        info.left = 1;
        // Right lies above the signed 32-bit maximum and bottom is the largest unsigned 32-bit
        // value, so both would turn negative in a signed 32-bit field.
        info.right = 4000000000u;
        info.top = 3;
        info.bottom = 4294967295u;
        info.infoEx = MaskInfo::MaskInfoEx(painter, g_frameBlender);
    }

    void ExpectUnchanged(const MaskInfo& read) const
    {
        EXPECT_EQ(read.left, 1u);
        EXPECT_EQ(read.right, 4000000000u);
        EXPECT_EQ(read.top, 3u);
        EXPECT_EQ(read.bottom, 4294967295u);
        // Compares pointers: the record must still hold the very same painter object, not an equal
        // new one.
        EXPECT_EQ(read.infoEx.painterSettings, painter);
        EXPECT_EQ(read.infoEx.blender, g_frameBlender);
    }

    // The same object that info.infoEx holds, kept here for identity checks and reference counts.
    SP<const Daxen::ISettingsPainter> painter;
    MaskInfo info;
};

} // namespace

TEST(MaskInfo, DefaultRecordWritesZeroBoundsAndABlenderWithoutPainter)
{
    const MaskInfo info;
    EXPECT_FALSE(info.infoEx.painterSettings);
    EXPECT_EQ(info.infoEx.blender,
              Initializer(Initializer::MASK_TYPE_PALETTE, Proc::Color::Black(0), false));

    const Core::Property tree = DaxenTest::Write(info);
    EXPECT_EQ(DaxenTest::KeysOf(tree),
              (std::vector<std::string>{"Left", "Right", "Top", "Bottom", "InfoEx"}));
    for (const char* bound : {"Left", "Right", "Top", "Bottom"})
        EXPECT_EQ(tree.Find(bound)->GetInt64(), 0) << bound;
    // Without a painter the key is left out altogether rather than written as an empty node.
    EXPECT_EQ(DaxenTest::KeysOf(*tree.Find("InfoEx")), std::vector<std::string>{"Blender"});
}

TEST_F(MaskInfoRecord, RoundTripsThroughTextWithANewPainterOfTheRecordedClass)
{
    const Core::Property tree = DaxenTest::Write(info);
    EXPECT_EQ(tree.Find("Right")->GetInt64(), 4000000000LL);
    const Core::Property* painterNode = tree.Find("InfoEx")->Find("Painter");
    ASSERT_NE(painterNode, nullptr);
    // The class name on the node tells the reader which kind of settings object to create.
    EXPECT_EQ(painterNode->GetClassName(), "typePaintSelWand");

    MaskInfo read;
    DaxenTest::Read(read, DaxenTest::ThroughText(tree));
    EXPECT_EQ(read.right, 4000000000u);
    EXPECT_EQ(read.bottom, 4294967295u);
    EXPECT_EQ(read.infoEx.blender, g_frameBlender);
    ASSERT_TRUE(read.infoEx.painterSettings);
    // The original painter is still alive in the fixture, so a different pointer proves that the
    // read created an object.
    EXPECT_NE(read.infoEx.painterSettings, painter);
    const auto& wand =
        dynamic_cast<const Daxen::SettingsPainterSelWand&>(*read.infoEx.painterSettings);
    EXPECT_EQ(wand.GetDrawingToolName(), "wand tool");
    EXPECT_EQ(wand.GetOpacity(), -3);
}

TEST_F(MaskInfoRecord, AbsentKeysKeepTheirValuesAndThePainterObject)
{
    MaskInfo read = info;
    DaxenTest::ReadText(read, R"({"InfoEx": {}})");
    ExpectUnchanged(read);
    DaxenTest::ReadText(read, "{}");
    ExpectUnchanged(read);

    // A painter node replaces the whole object, here a wand by a brush, even when it holds nothing
    // but its class. The bounds and the blender, which have no key in this text, stay.
    DaxenTest::ReadText(read,
                        R"({"Top": 9, "InfoEx": {"Painter": {"@class": "typePaintSelBrush"}}})");
    EXPECT_EQ(read.top, 9u);
    EXPECT_EQ(read.left, 1u);
    ASSERT_TRUE(read.infoEx.painterSettings);
    EXPECT_EQ(read.infoEx.painterSettings->GetClassId(), "typePaintSelBrush");
    EXPECT_EQ(read.infoEx.blender, g_frameBlender);
}

TEST_F(MaskInfoRecord, AFailedReadLeavesTheWholeRecordAsItWas)
{
    // The failures lie at different depths: an unknown or empty painter class, bounds outside 0 to
    // 4294967295, and mode numbers refused inside the blender and the painter. Where Left is 5, a
    // valid value precedes the bad one, so ExpectUnchanged finding 1 shows that nothing was
    // applied early.
    const char* const records[] = {
        // An unregistered painter: the blender after it is not read either.
        R"({"Left": 5, "InfoEx": {"Painter": {"@class": "typePaintNoSuchTool"},
                                   "Blender": {"keyBlenderSettingsMaskOpacity": 1}}})",
        R"({"Left": 5, "InfoEx": {"Painter": {"@class": ""}}})",
        R"({"Left": 5, "Right": 4294967296})",
        R"({"Left": -1})",
        R"({"Left": 5, "InfoEx": {"Blender": {"keyBlenderSettingsMaskType": 9}}})",
        R"({"Left": 5, "InfoEx": {"Painter": {"@class": "typePaintEffectsPackageBlendSource",
                                               "keyPainterSettingsBlendSourceMaskMode": 3}}})",
    };
    for (const char* record : records) {
        MaskInfo read = info;
        EXPECT_THROW(DaxenTest::ReadText(read, record), Daxen::DaxenException) << record;
        ExpectUnchanged(read);
    }
}

TEST_F(MaskInfoRecord, CopiesShareThePainterSettings)
{
    const long before = painter->GetRefCount();
    const MaskInfo copy = info;
    MaskInfo assigned;
    assigned = info;
    // One reference for the copy and one for the assigned record; cloning the painter would leave
    // the count at its old value.
    EXPECT_EQ(painter->GetRefCount(), before + 2);
    EXPECT_EQ(copy.infoEx.painterSettings, painter);
    EXPECT_EQ(assigned.infoEx.painterSettings, painter);
    EXPECT_EQ(assigned.right, 4000000000u);

    // A null painter is accepted and stays null.
    const MaskInfo::MaskInfoEx withoutPainter(nullptr, g_frameBlender);
    EXPECT_FALSE(withoutPainter.painterSettings);
}
