/*
 * Checks the shape handle, the creator table it relies on, and two small helpers, the index
 * maximum and the rectangle union. A handle built from an item or a pointer clones it, while a
 * copied handle shares the item of its source, so the tests tell the two apart by the addresses
 * from GetImpl. Reading a node picks the kind by its class name and puts the new item in place
 * only once the read has succeeded. The table tests walk the rows by position and look each one up
 * again by name and by type.
 */
#include "Applications/Daxen/Foundation/DaxenException.h"
#include "tests/Applications/Daxen/CoreSettings/ShapeInfo/ShapeTestSupport.h"

#include <gtest/gtest.h>

using namespace Kelvor;
using namespace Kelvor::Daxen;
using DaxenTest::Kinds;

TEST(ShapeInfoHandle, CopiesShareTheItemAndItemsAreCloned)
{
    const SP<TextInfo> text = TextInfo::Create(IToolsId::TEXT);
    const ShapeInfo built(*text);
    EXPECT_NE(built.GetImpl(), text.get());
    // Each handle holds its own clone of text, so this equality has to come from the items'
    // contents, not their addresses.
    EXPECT_EQ(built, ShapeInfo(*text));

    ShapeInfo copy = built;
    EXPECT_EQ(copy.GetImpl(), built.GetImpl());
    // To change one of two sharing handles alone, its item has to be cloned first.
    copy->SetPresetId("seen by both");
    EXPECT_EQ(built->GetPresetId(), "seen by both");
    EXPECT_EQ(text->GetPresetId(), "");

    const ShapeInfo fromPointer{SP<const ShapeInfoBase>(text)};
    EXPECT_NE(fromPointer.GetImpl(), text.get());
    EXPECT_EQ(fromPointer.GetClassId(), "TextInfo");
    // A null pointer leaves nothing to clone, so it throws; an empty handle comes only from the
    // default constructor here.
    EXPECT_THROW(ShapeInfo{SP<const ShapeInfoBase>()}, DaxenException);
}

TEST(ShapeInfoHandle, AnEmptyHandleRefusesWhatNeedsAnItem)
{
    const ShapeInfo empty;
    EXPECT_FALSE(empty);
    EXPECT_EQ(empty, ShapeInfo());
    EXPECT_NE(empty, ShapeInfo(*LineInfo::Create(IToolsId::NONE)));
    EXPECT_THROW(empty.GetClassId(), DaxenException);
    EXPECT_THROW(DaxenTest::Write(empty), DaxenException);
    EXPECT_THROW(empty.Crop({10, 10}, {0, 0, 5, 5}), DaxenException);
    // The throw has to come from the arrow operator, as there is no item for GetShapeType to run
    // on.
    EXPECT_THROW(empty->GetShapeType(), DaxenException);
}

TEST(ShapeInfoHandle, TransformationsReturnANewItemAndLeaveTheSourceAlone)
{
    const SP<ArrowInfo> arrow = ArrowInfo::Create(IToolsId::NONE);
    arrow->Position().SetX(0.25);
    arrow->Position().SetY(0.1);
    const ShapeInfo source(*arrow);
    const ShapeInfo shared = source;

    // In relative coordinates this quarter turn takes (x, y) to (1 - y, x), so (0.25, 0.1) becomes
    // (0.9, 0.25).
    const ShapeInfo turned = source.Transpose({400, 300}, DaxenTest::QuarterTurns(1));
    EXPECT_EQ(source->GetPosition().GetPoint(), Proc::Geometry::Point<double>(0.25, 0.1));
    EXPECT_TRUE(IsEqual(turned->GetPosition().GetPoint(), {0.9, 0.25}));
    EXPECT_EQ(turned->GetPosition().GetAngle(), 90.0);
    EXPECT_NE(turned.GetImpl(), source.GetImpl());
    // A count of 1 shows that turned is the sole owner and that making the item left no extra
    // reference behind.
    EXPECT_EQ(turned.GetImpl()->GetRefCount(), 1);

    // The crop halves the image, so the relative length doubles: 0.25 * 400 / 200 = 0.5.
    const ShapeInfo cropped = source.Crop({400, 300}, {0, 0, 200, 150});
    EXPECT_DOUBLE_EQ(cropped->ToArrowInfo().GetRenderingType().GetLength(), 0.5);
    const ShapeInfo resized = source.Resize({400, 300}, {800, 600});
    EXPECT_EQ(resized->ToArrowInfo().GetRenderingType().GetThickness(), 2u);
    EXPECT_EQ(source->ToArrowInfo().GetRenderingType().GetLength(), 0.25);
    EXPECT_EQ(source->ToArrowInfo().GetRenderingType().GetThickness(), 1u);
    EXPECT_EQ(shared.GetImpl(), source.GetImpl());
}

TEST(ShapeInfoHandle, ReadsTheKindNamedByTheStoredClassName)
{
    struct Case {
        const char* className;
        bool known;
        ShapeType type;
    };
    const Case cases[] = {
        {"ShapedArrow", true, ShapeType::SHAPED_ARROW},
        {"ShapedArrowInfo", false, ShapeType::NONE},
        {"TextInfo", true, ShapeType::TEXT},
        {"textinfo", false, ShapeType::NONE},
        {"", false, ShapeType::NONE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.className);
        const Core::Property node = DaxenTest::ItemNode(c.className, R"("PresetID":"p")");
        ShapeInfo handle(*MarkerInfo::Create(IToolsId::NONE));
        // This raw pointer is compared only in the failing rows, where the handle must still own
        // the marker; a successful read replaces it.
        const ShapeInfoBase* before = handle.GetImpl();
        const auto read = [&] {
            handle.Deserialize(Quessa::SerializerProperty::Create(node)->GetChild("Item"));
        };
        if (c.known) {
            read();
            EXPECT_EQ(handle->GetShapeType(), c.type);
            EXPECT_EQ(handle->GetPresetId(), "p");
        } else {
            EXPECT_THROW(read(), DaxenException);
            EXPECT_EQ(handle.GetImpl(), before);
        }
    }
}

TEST(ShapeInfoHandle, AMissingNodeIsAnErrorRatherThanANullAccess)
{
    ShapeInfo handle;
    EXPECT_THROW(handle.Deserialize(SP<const Quessa::ISerializer>()), DaxenException);
    EXPECT_FALSE(handle);
}

TEST(ShapeInfoHandle, ANodeWithOnlyTheAlwaysWrittenKeysGivesADefaultItem)
{
    const ShapeInfo line = DaxenTest::LoadHandle(
        DaxenTest::ItemNode("LineInfo", R"("PresetID":"","ToolName":"NONE")"));
    EXPECT_EQ(line, ShapeInfo(*LineInfo::Create(IToolsId::NONE)));
    EXPECT_EQ(line->GetCreatingTool(), IToolsId::NONE);
}

TEST(ShapeInfoHandle, AFailedReadOfAKnownKindKeepsThePreviousItem)
{
    ShapeInfo handle(*TextInfo::Create(IToolsId::TEXT));
    const ShapeInfoBase* before = handle.GetImpl();
    // CollageInfo is a known kind, so the read fails later, at the cell text "1,x", where x is no
    // integer. The handle must not give up its text item before the new one is complete.
    const Core::Property node = DaxenTest::ItemNode("CollageInfo", R"("Cells":[{"0":"1,x"}])");
    EXPECT_THROW(handle.Deserialize(Quessa::SerializerProperty::Create(node)->GetChild("Item")),
                 DaxenException);
    EXPECT_EQ(handle.GetImpl(), before);
}

TEST(ShapeCreators, TheTableHoldsTheFifteenKindsInStoredOrder)
{
    const ShapeInfoBase::CreatorList& rows = ShapeInfoBase::GetCreators();
    ASSERT_EQ(rows.size(), Kinds().size());
    for (std::size_t i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(Kinds()[i].name);
        EXPECT_EQ(rows[i].type, Kinds()[i].type);
        EXPECT_EQ(rows[i].name, Kinds()[i].name);
        // The creator's argument becomes the creating tool, while the current tool stays NONE.
        const SP<ShapeInfoBase> item = rows[i].creator(IToolsId::COLLAGE);
        EXPECT_EQ(item->GetShapeType(), rows[i].type);
        EXPECT_EQ(item->GetClassId(), rows[i].name);
        EXPECT_EQ(item->GetCreatingTool(), IToolsId::COLLAGE);
        EXPECT_EQ(item->GetCurrentToolID(), IToolsId::NONE);
        EXPECT_EQ(ShapeInfoBase::GetCreatorItem(rows[i].name) - rows.begin(), std::ptrdiff_t(i));
        EXPECT_EQ(ShapeInfoBase::GetCreatorItem(rows[i].type) - rows.begin(), std::ptrdiff_t(i));
    }
    EXPECT_EQ(ShapeInfo::GetSerializableClassIdList().front(), "ArrowInfo");
    EXPECT_EQ(ShapeInfo::GetSerializableClassIdList().back(), "TranscalableImageInfo");
    EXPECT_EQ(ShapeInfo::GetSerializableClassIdList().size(), 15u);
}

TEST(ShapeCreators, LookupsFindExactNamesAndSingleKindsOnly)
{
    const auto end = ShapeInfoBase::GetCreators().end();
    EXPECT_EQ(ShapeInfoBase::GetCreatorItem("TextInfo") - ShapeInfoBase::GetCreators().begin(), 13);
    for (const char* name : {"ShapedArrowInfo", "textinfo", "TextInfo ", ""})
        EXPECT_EQ(ShapeInfoBase::GetCreatorItem(name), end) << name;
    // A lookup by type needs exactly one kind's bit: 0x7FFF has fifteen bits set, 0x5 has two, 0x0
    // has none, and 0x8000 belongs to no kind.
    for (const std::uint32_t mask : {0x7FFFu, 0x5u, 0x0u, 0x8000u})
        EXPECT_EQ(ShapeInfoBase::GetCreatorItem(ShapeType(mask)), end) << mask;
    EXPECT_EQ(ShapeInfoBase::GetClassName(ShapeType(0x3)), "");
}

TEST(ShapeInfoMaxIndex, NoneGivesWayToAnIndex)
{
    struct Case {
        unsigned int a, b, max;
    };
    // 0xFFFFFFFF means no index, yet it is the largest unsigned value, so a plain maximum would
    // let it beat 7. 0xFFFFFFFE is an ordinary index.
    const Case cases[] = {
        {0xFFFFFFFF, 7, 7}, {3, 0xFFFFFFFF, 3}, {0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF},
        {2, 9, 9},          {9, 2, 9},          {0, 0xFFFFFFFE, 0xFFFFFFFE},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MaxIndex(c.a, c.b), c.max) << c.a << ", " << c.b;
}

TEST(ShapeInfoROI, UniteGivesTheBoundingBox)
{
    struct Case {
        ROI a, b, united;
    };
    // The first row spans x from 0 to max(15, 2) = 15 and y from 10 to max(15, 22) = 22, which
    // gives a size of 15 by 12. In the last row the true width, 4294967288, does not fit, so it
    // becomes 2147483647.
    const Case cases[] = {
        {{10, 10, 5, 5}, {0, 20, 2, 2}, {0, 10, 15, 12}},
        // A zero-sized rectangle still widens the box by its corner.
        {{10, 10, 5, 5}, {-5, -5, 0, 0}, {-5, -5, 20, 20}},
        {{0, 0, 4, 4}, {1, 1, 2, 2}, {0, 0, 4, 4}},
        // Far edges beyond the 32-bit range are cut instead of wrapping.
        {{-2147483647 - 1, 0, 10, 1}, {2147483600, 0, 40, 1}, {-2147483647 - 1, 0, 2147483647, 1}},
    };
    for (const Case& c : cases) {
        ROI united = c.a;
        EXPECT_EQ(united.Unite(c.b), c.united);
    }
}
