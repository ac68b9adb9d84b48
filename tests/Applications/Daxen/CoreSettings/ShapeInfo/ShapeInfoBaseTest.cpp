/*
 * Covers what the shape kinds share through their base: matching against a mask of kinds,
 * comparison, assignment, casts, moving, reset, cloning and reading a stored form. Tests that must
 * hold for each kind loop over the table from Kinds(), and the rest use the kind that shows the
 * rule best. The current tool needs the most care, because comparison and assignment leave it out
 * while cloning copies it and Reset keeps it.
 */
#include "Applications/Daxen/Foundation/DaxenException.h"
#include "tests/Applications/Daxen/CoreSettings/ShapeInfo/ShapeTestSupport.h"

#include <gtest/gtest.h>

#include <typeinfo>

using namespace Kelvor;
using namespace Kelvor::Daxen;
using DaxenTest::Kinds;

namespace {

// Adds the members in list order; an empty list gives a group without children, which the mask
// test relies on.
SP<GroupInfo> GroupOf(std::initializer_list<SP<ShapeInfoBase>> members)
{
    SP<GroupInfo> group = GroupInfo::Create(IToolsId::NONE);
    for (const SP<ShapeInfoBase>& member : members)
        group->GetRenderingType().AddItem(*member);
    return group;
}

} // namespace

// The masks combine one bit per kind: 0x1 for text, 0x2 for line, 0x4 for arrow and 0x800 for
// group, so 0x5 asks for text or arrow. The group bit on its own matches a group whatever it
// holds. Once it is mixed with other bits the direct members decide: a group of text fails 0x802,
// because the text's bit 0x1 is not in it.
TEST(ShapeInfoBaseIn, MatchesKindsAndLooksOneLevelIntoGroups)
{
    const SP<ShapeInfoBase> text = TextInfo::Create(IToolsId::NONE);
    const SP<ShapeInfoBase> line = LineInfo::Create(IToolsId::NONE);
    const SP<ShapeInfoBase> arrow = ArrowInfo::Create(IToolsId::NONE);
    struct Case {
        const char* name;
        SP<ShapeInfoBase> item;
        std::uint32_t mask;
        bool in;
    };
    const Case cases[] = {
        {"text in text|arrow", text, 0x5, true},
        {"arrow in text|arrow", arrow, 0x5, true},
        {"line in text|arrow", line, 0x5, false},
        {"line in all", line, 0x7FFF, true},
        {"line in group", line, 0x800, false},
        {"empty group in all", GroupOf({}), 0x7FFF, true},
        {"empty group in group", GroupOf({}), 0x800, true},
        {"group of lines in group", GroupOf({line}), 0x800, true},
        {"group with text in text|arrow", GroupOf({line, text}), 0x5, true},
        {"group of lines in text|arrow", GroupOf({line, line}), 0x5, false},
        // Members are not searched further, and the group's own bit is not tested.
        {"group of group of text in text", GroupOf({GroupOf({text})}), 0x1, false},
        {"group of group of text in group|text", GroupOf({GroupOf({text})}), 0x801, true},
        {"group of text in group|line", GroupOf({text}), 0x802, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.item->In(ShapeType(c.mask)), c.in);
    }
}

TEST(ShapeInfoBaseCompare, TheToolsIdPartTakesNoPartButTheKindDoes)
{
    const SP<ArrowInfo> a = ArrowInfo::Create(IToolsId::NONE);
    const SP<ArrowInfo> b = ArrowInfo::Create(IToolsId::NONE);
    // Makes the current tool the one difference between two otherwise equal arrows.
    b->SetCurrentTool(IToolsId::TILTSHIFT_CUSTOM);
    EXPECT_EQ(*a, *b);

    const SP<LineInfo> line = LineInfo::Create(IToolsId::NONE);
    // The cast to the base picks the comparison that takes items of different kinds. The kind has
    // to be part of it, or two new items could pass as equal on their shared fields.
    EXPECT_NE(static_cast<const ShapeInfoBase&>(*a), *line);
    const SP<ShapedArrowInfo> shaped = ShapedArrowInfo::Create(IToolsId::NONE);
    EXPECT_NE(static_cast<const ShapeInfoBase&>(*a), *shaped);

    b->Position().SetX(0.3);
    EXPECT_NE(*a, *b);
}

TEST(ShapeInfoBaseAssign, AnotherKindIsABadCastThatChangesNothing)
{
    const SP<ArrowInfo> arrow = ArrowInfo::Create(IToolsId::NONE);
    arrow->SetPresetId("kept");
    arrow->GetRenderingType().SetLength(0.75);
    const SP<LineInfo> line = LineInfo::Create(IToolsId::TEXT);
    line->SetPresetId("other");
    ShapeInfoBase& target = *arrow;
    // The kind must be checked before the first field is copied. If the shared fields went first,
    // the preset id would already read "other" when the exception leaves.
    EXPECT_THROW(target = *line, std::bad_cast);
    EXPECT_EQ(arrow->GetPresetId(), "kept");
    EXPECT_EQ(arrow->GetRenderingType().GetLength(), 0.75);
}

TEST(ShapeInfoBaseAssign, SameKindCopiesEverythingButTheToolsIdPart)
{
    const SP<TextInfo> source = TextInfo::Create(IToolsId::TEXT);
    source->SetCurrentTool(IToolsId::CROP);
    source->SetIndex(5);
    source->SetChangeType(3);
    source->Position().SetAngle(12.0);
    source->GetRenderingType().SetText("hello");
    const SP<TextInfo> target = TextInfo::Create(IToolsId::NONE);
    target->SetCurrentTool(IToolsId::TILTSHIFT_VERTICAL);
    static_cast<ShapeInfoBase&>(*target) = *source;
    // Holds although the current tools differ, since comparison ignores them. That is why the
    // tools are checked on their own below.
    EXPECT_EQ(*target, *source);
    EXPECT_EQ(target->GetIndex(), 5);
    EXPECT_EQ(target->GetChangeType(), 3);
    // The creating tool does come over from the source; it is the current tool that the target
    // keeps.
    EXPECT_EQ(target->GetCreatingTool(), IToolsId::TEXT);
    EXPECT_EQ(target->GetCurrentToolID(), IToolsId::TILTSHIFT_VERTICAL);
}

TEST(ShapeInfoBaseCast, EachKindAnswersOnlyItsOwnCast)
{
    struct Cast {
        const char* name;
        std::function<const ShapeInfoBase*(const ShapeInfoBase&)> constCast;
        std::function<ShapeInfoBase*(ShapeInfoBase&)> mutableCast;
    };
// Builds one row per kind, with the name and both forms of the cast. The lambdas return base
// pointers so that the results of different casts fit one table and can be compared with the
// item's own address.
#define DAXEN_TEST_CAST(Kind)                                                                      \
    {#Kind "Info",                                                                                 \
     [](const ShapeInfoBase& i) -> const ShapeInfoBase* { return &i.To##Kind##Info(); },           \
     [](ShapeInfoBase& i) -> ShapeInfoBase* { return &i.To##Kind##Info(); }},
    const Cast casts[] = {DAXEN_SHAPE_KINDS(DAXEN_TEST_CAST)};
#undef DAXEN_TEST_CAST
    // The casts and the creator table list the kinds in the same order.
    ASSERT_EQ(std::size(casts), Kinds().size());
    // Tries each kind against each cast. Index k picks the item and c the cast, so the two lists
    // must agree in order as well as in length for c == k to mean the matching cast.
    for (std::size_t k = 0; k < Kinds().size(); ++k) {
        const SP<ShapeInfoBase> item = Kinds()[k].create(IToolsId::NONE);
        const ShapeInfoBase& constItem = *item;
        for (std::size_t c = 0; c < std::size(casts); ++c) {
            SCOPED_TRACE(testing::Message() << Kinds()[k].name << " as " << casts[c].name);
            if (c == k) {
                EXPECT_EQ(casts[c].constCast(constItem), item.get());
                EXPECT_EQ(casts[c].mutableCast(*item), item.get());
            } else {
                EXPECT_THROW(casts[c].constCast(constItem), DaxenShapeInfoBadCast);
                EXPECT_THROW(casts[c].mutableCast(*item), DaxenShapeInfoBadCast);
            }
        }
    }
}

TEST(ShapeInfoBaseMove, MoveToLeavesEveryKindAtThePoint)
{
    const Proc::Geometry::Point<double> target(0.125, 0.875);
    for (const DaxenTest::KindRow& kind : Kinds()) {
        SCOPED_TRACE(kind.name);
        const SP<ShapeInfoBase> item = kind.create(IToolsId::NONE);
        // Starts away from the position of a new item, so the move has to work from the current
        // point.
        item->Position().SetX(0.3);
        item->MoveTo(target);
        EXPECT_TRUE(IsEqual(item->GetPosition().GetPoint(), target));
    }
}

TEST(ShapeInfoBaseReset, KeepsTheToolsIdChangeTypeFlagAndTheKindsOwnFields)
{
    const SP<ArrowInfo> arrow = ArrowInfo::Create(IToolsId::SHAPE_ARROW);
    arrow->SetCurrentTool(IToolsId::TILTSHIFT_SMALLAIM);
    arrow->SetChangeType(4);
    arrow->SetZValue(700.0);
    arrow->Position().SetDefault(false);
    arrow->Position().SetX(0.9);
    // This reference is read again after Reset, so Reset has to change the rendering type in
    // place; replacing the object would leave the reference dangling.
    auto& rendering = arrow->GetRenderingType();
    rendering.SetThickness(7);
    rendering.SetStyle(3);
    rendering.SetLength(0.6);
    rendering.SetHeadKind(5);
    rendering.SetTailKind(6);
    rendering.Scale().SetX(3.0);

    arrow->Reset();
    EXPECT_EQ(arrow->GetCurrentToolID(), IToolsId::TILTSHIFT_SMALLAIM);
    // Of the two tool values only the current one survives; the creating tool falls back to NONE.
    EXPECT_EQ(arrow->GetCreatingTool(), IToolsId::NONE);
    EXPECT_EQ(arrow->GetChangeType(), 4);
    EXPECT_EQ(arrow->GetZValue(), 0.0);
    // The flag stays false even though the coordinates return to 0.5, so it cannot be used to tell
    // whether a position has its starting value.
    EXPECT_FALSE(arrow->GetPosition().IsDefault());
    EXPECT_EQ(arrow->GetPosition().GetX(), 0.5);
    EXPECT_EQ(rendering.GetThickness(), 7u);
    EXPECT_EQ(rendering.GetStyle(), 3);
    EXPECT_EQ(rendering.GetLength(), 0.6);
    EXPECT_EQ(rendering.GetHeadKind(), 5);
    EXPECT_EQ(rendering.GetTailKind(), 6);
    // The scale is reset with the position, in contrast to the thickness, style, length, head and
    // tail above.
    EXPECT_EQ(rendering.GetScale().GetX(), 1.0);
    EXPECT_EQ(rendering.GetColor(), Proc::Color(0, 0, 0, 255));
    EXPECT_EQ(rendering.GetOutlineColor(), Proc::Color(0, 0, 0, 255));
}

TEST(ShapeInfoBaseSaved, ALassoAlwaysCountsAsSavedAndTheOthersFollowTheMark)
{
    for (const DaxenTest::KindRow& kind : Kinds()) {
        SCOPED_TRACE(kind.name);
        const SP<ShapeInfoBase> item = kind.create(IToolsId::NONE);
        const bool lasso = kind.type == ShapeType::LASSO;
        // A new lasso reports itself as saved before any mark is set, and the others do not. Code
        // that looks for unsaved items by this answer will therefore pass over a new lasso.
        EXPECT_EQ(item->IsSaved(), lasso);
        item->SetSaved(true);
        EXPECT_TRUE(item->IsSaved());
    }
}

TEST(ShapeInfoBaseClone, CopiesTheToolsIdPartAndSharesNothing)
{
    const SP<GroupInfo> group = GroupOf({TextInfo::Create(IToolsId::TEXT)});
    group->SetCurrentTool(IToolsId::TILTSHIFT_HORIZONTAL);
    const SP<ShapeInfoBase> clone = group->Clone();
    // Cloning copies the current tool, unlike assignment, which leaves the target's own in place.
    EXPECT_EQ(clone->GetCurrentToolID(), IToolsId::TILTSHIFT_HORIZONTAL);
    EXPECT_FALSE(clone->GetPreserveToolIdOnUndo());
    // A count of one means that the returned pointer is the sole owner and nothing else holds on
    // to the clone.
    EXPECT_EQ(clone->GetRefCount(), 1);
    EXPECT_EQ(*clone, *group);

    // Changes a text inside the cloned group. If the children were shared between the groups, the
    // original would now read "x" as well.
    clone->ToGroupInfo().GetRenderingType().GetItem(0).ToTextInfo().GetRenderingType().SetText("x");
    EXPECT_EQ(group->GetRenderingType().GetItem(0).ToTextInfo().GetRenderingType().GetText(), "");
    EXPECT_NE(*clone, *group);
}

// Reading is all or nothing. The index, preset id, tool and length in the node are usable values
// and the thickness of -1 is the one to be refused, so a reader that stored fields as it went
// would leave some of them behind in the item.
TEST(ShapeInfoBaseStoredForm, AFailedReadLeavesTheItemAsItWas)
{
    const SP<LineInfo> line = LineInfo::Create(IToolsId::NONE);
    line->SetPresetId("before");
    line->GetRenderingType().SetLength(0.4);
    const Core::Property node = Core::PropertySerializer::FromText(
        R"({"Index":3,"PresetID":"after","ToolName":"CROP","Thickness":-1,"Length":0.9})");
    EXPECT_THROW(DaxenTest::Read(*line, node), DaxenException);
    EXPECT_EQ(line->GetIndex(), -1);
    EXPECT_EQ(line->GetPresetId(), "before");
    EXPECT_EQ(line->GetCurrentToolID(), IToolsId::NONE);
    EXPECT_EQ(line->GetRenderingType().GetLength(), 0.4);
    EXPECT_EQ(line->GetRenderingType().GetThickness(), 1u);
}
