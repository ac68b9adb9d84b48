/*
 * Checks how the setter puts a canvas step on a picture, hides the items active at that moment and
 * shows them again on reset. Each test builds a Scene, whose setter works through the undo
 * interface on a fake store that counts calls and undo steps and can fail at a chosen call. The
 * setter keeps the list of hidden items between calls, so many tests set first and then use a
 * reset to find out which items the list still holds. The last tests send that list through its
 * stored form, an array named "Items", and read it into a setter again.
 */
#include "Applications/Daxen/CoreUtil/CustomFrameSetter.h"

#include "tests/Applications/Daxen/CoreUtil/FakeUndoStore.h"
#include "tests/Applications/Daxen/StoredForm.h"

#include "Applications/Daxen/CoreSettings/ShapeInfo/ShapeInfoBase.h"
#include "Applications/Daxen/Foundation/Blender/IBlender.h"
#include "Applications/Daxen/Foundation/DaxenException.h"
#include "Platform/Proc/DataVideoFF.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace DaxenTest {
namespace {

using namespace Kelvor;
using namespace Kelvor::Daxen;
using Kelvor::Daxen::CoreUtil::CustomFrameSetter;

ShapeInfo MakeShape(ShapeType type)
{
    // Shapes start with the tool NONE, so a tool id of COLLAGE or BORDER found later must have
    // been assigned after creation.
    return ShapeInfo(*ShapeInfoBase::GetCreatorItem(type)->creator(IToolsId::NONE));
}

SP<CustomFrameSettings> Canvas()
{
    // Size and pixel format differ from the scene's first step (8x6, BGR24), so the canvas cannot
    // be mistaken for it. The three colour channels differ from each other, so a swapped order
    // would show.
    return MakeSP<CustomFrameSettings>(PIX_FMT_BGRA, Conf::FrameInfo(6, 4),
                                       Proc::Color(10, 20, 30, 255), "collage-bg", "canvas.png");
}

// A picture with one step and three visible text items, the engine's tool COLLAGE.
struct Scene {
    Scene()
    {
        fake->SetSteps({Proc::DataVideoFF::Create(PIX_FMT_BGR24, Conf::FrameInfo(8, 6))});
        for (int i = 0; i < 3; ++i)
            fake->AddShape(MakeShape(ShapeType::TEXT));
        fake->manager->SetCurrentTool(IToolsId::COLLAGE);
    }

    // Gives one flag for each item in list order, so the position in an expected vector is the
    // index of the item in the store.
    std::vector<bool> Visibility() const
    {
        std::vector<bool> visible;
        for (const ShapeInfo& shape : fake->state.shapes)
            visible.push_back(shape->IsVisible());
        return visible;
    }

    // The order of these three members matters: the setter is built from undo and undo from fake,
    // and members are initialised in the order of declaration. The constructor body fills the
    // store only after that.
    SP<FakeUndoStore> fake = MakeSP<FakeUndoStore>();
    SP<IDaxenUndo> undo = fake;
    CustomFrameSetter setter{undo};
};

TEST(CustomFrameSetterTest, CanvasWithoutShapesIsOneStepThatHidesTheActiveItems)
{
    Scene scene;
    scene.setter.SetCustomFrame(Canvas(), {});

    const FakeUndoStore& fake = *scene.fake;
    // The scene's own step plus the canvas. Adding the canvas and hiding three items must together
    // make a single undo step, within one transaction and no nested one.
    ASSERT_EQ(fake.state.steps.size(), 2u);
    EXPECT_EQ(fake.undoSteps, 1);
    EXPECT_EQ(fake.nestedStarts, 0);
    EXPECT_EQ(fake.calls.count("AddWithShapes"), 0u);

    const FakeUndoStore::Step& step = fake.state.steps[1];
    ASSERT_TRUE(step.settings.customFrame);
    EXPECT_EQ(step.settings.customFrame->settingsName, "collage-bg");
    EXPECT_EQ(step.settings.generalFrame.fileName, ioPath("canvas.png"));
    EXPECT_FALSE(step.mask);
    // The canvas step carries no mask, but its mask information is still set: a palette blender
    // with black of alpha 0.
    EXPECT_EQ(step.maskInfo.infoEx.blender,
              Blender::IBlender::Initializer(Blender::IBlender::Initializer::MASK_TYPE_PALETTE,
                                             Proc::Color::Black(0), false));
    ASSERT_TRUE(step.frame);
    ASSERT_EQ(step.frame->GetPixelFormat(), PIX_FMT_BGRA);
    ASSERT_EQ(step.frame->GetFrameInfo(), Conf::FrameInfo(6, 4));
    // The const pointer selects the GetPlane overload that gives a read-only view.
    const SP<const Proc::IDataVideo> canvas = step.frame;
    const Proc::ConstPlaneView plane = canvas->GetPlane(0);
    for (int y = 0; y < plane.GetRows(); ++y)
        for (int x = 0; x < plane.GetWidth(); ++x) {
            const std::uint8_t* pixel = plane.GetOffsetPtr(x, y);
            // BGRA stores blue first, so the colour (10, 20, 30, 255) appears in memory as 30, 20,
            // 10, 255.
            ASSERT_EQ(std::vector<int>(pixel, pixel + 4), (std::vector<int>{30, 20, 10, 255}))
                << x << "," << y;
        }

    EXPECT_EQ(scene.Visibility(), std::vector<bool>(3, false));
    for (const ShapeInfo& shape : fake.state.shapes)
        EXPECT_EQ(shape->GetCurrentToolID(), IToolsId::COLLAGE);
}

TEST(CustomFrameSetterTest, GivenShapesAreAddedWithTheCanvasStep)
{
    Scene scene;
    scene.setter.SetCustomFrame(Canvas(),
                                {MakeShape(ShapeType::COLLAGE), MakeShape(ShapeType::COLLAGE)});

    const FakeUndoStore& fake = *scene.fake;
    // With shapes given, canvas and shapes go in by one AddWithShapes call in place of Add, so
    // both belong to the same step.
    EXPECT_EQ(fake.calls.at("AddWithShapes"), 1);
    EXPECT_EQ(fake.calls.count("Add"), 0u);
    EXPECT_EQ(fake.state.steps.size(), 2u);
    EXPECT_EQ(fake.undoSteps, 1);
    // Only the three items that were there before the call are hidden; the two that came with the
    // canvas stay visible.
    EXPECT_EQ(scene.Visibility(), (std::vector<bool>{false, false, false, true, true}));
}

// A failing second call must leave the picture as it was and keep the first call's items.
TEST(CustomFrameSetterTest, FailedSetRollsBackAndKeepsTheItemsHiddenBefore)
{
    struct Case {
        const char* failOn;
        int failOnCall; // counted over the whole scene
        bool withShapes;
    };
    // The fake counts calls from the start of the scene. The first set uses Add once, so Add #2
    // belongs to the second set; it never uses AddWithShapes, so #1 is already the second set's.
    // It hides three items with SetShape #1 to #3, so the two arrows would be #4 and #5.
    const Case cases[] = {
        {"Add", 2, false},
        {"AddWithShapes", 1, true},
        // The first call hid three items; the second fails after hiding one more.
        {"SetShape", 5, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.failOn) + " #" + std::to_string(c.failOnCall));
        Scene scene;
        FakeUndoStore& fake = *scene.fake;
        scene.setter.SetCustomFrame(Canvas(), {});
        // Two visible items added after the first set. They are what the second, failing set tries
        // to hide.
        fake.AddShape(MakeShape(ShapeType::ARROW));
        fake.AddShape(MakeShape(ShapeType::ARROW));
        fake.failOn = c.failOn;
        fake.failOnCall = c.failOnCall;

        std::vector<ShapeInfo> shapes;
        if (c.withShapes)
            shapes.push_back(MakeShape(ShapeType::COLLAGE));
        EXPECT_THROW(scene.setter.SetCustomFrame(Canvas(), std::move(shapes)), DaxenException);

        // The first set's step and the first set's undo step remain; the failed call adds neither.
        // The transaction must be closed as well, or later changes would join it.
        EXPECT_EQ(fake.state.steps.size(), 2u);
        EXPECT_EQ(fake.undoSteps, 1);
        EXPECT_EQ(fake.rollbacks, 1);
        EXPECT_FALSE(fake.IsTransactionStarted());
        // The arrows are visible again even where one had been hidden before the failure, while
        // the first three stay hidden as the first set left them.
        EXPECT_EQ(scene.Visibility(), (std::vector<bool>{false, false, false, true, true}));

        fake.failOn.clear();
        // The visibility alone cannot tell which list the setter holds, but a reset can. Had the
        // failed call replaced the list with the arrows, the first three items would stay hidden
        // here.
        scene.setter.ResetCustomFrame(ResetSettings());
        EXPECT_EQ(scene.Visibility(), std::vector<bool>(5, true));
    }
}

// Inside a transaction the host opened, the setter's change joins it instead of starting one
// that would drop what the open transaction holds.
TEST(CustomFrameSetterTest, SetInsideAnOpenTransactionJoinsIt)
{
    Scene scene;
    FakeUndoStore& fake = *scene.fake;
    fake.TransactionStart();
    // Gives the open transaction something to lose. The item makes four with the scene's three,
    // and all four must still be there after the commit.
    fake.SetShape(MakeShape(ShapeType::ARROW), nullptr);

    scene.setter.SetCustomFrame(Canvas(), {});
    EXPECT_TRUE(fake.IsTransactionStarted());
    // The setter must leave the commit to whoever opened the transaction. Only the commit below
    // makes the undo step, which then covers the added item and the canvas together.
    EXPECT_EQ(fake.commits, 0);
    fake.TransactionCommit();

    EXPECT_EQ(fake.nestedStarts, 0);
    EXPECT_EQ(fake.undoSteps, 1);
    EXPECT_EQ(fake.state.steps.size(), 2u);
    EXPECT_EQ(fake.state.shapes.size(), 4u);
}

TEST(CustomFrameSetterTest, SecondSetHidesTheItemsActiveThenAndForgetsTheFirstList)
{
    Scene scene;
    scene.setter.SetCustomFrame(Canvas(),
                                {MakeShape(ShapeType::COLLAGE), MakeShape(ShapeType::COLLAGE)});
    // At this point the three text items are already hidden and only the two collage items are
    // visible, so the new list holds those two and the old list is dropped.
    scene.setter.SetCustomFrame(Canvas(), {});
    EXPECT_EQ(scene.Visibility(), std::vector<bool>(5, false));

    scene.setter.ResetCustomFrame(ResetSettings());
    // Items 0 to 2 stay hidden because the setter no longer remembers them.
    EXPECT_EQ(scene.Visibility(), (std::vector<bool>{false, false, false, true, true}));
}

TEST(CustomFrameSetterTest, ResetPassesTheRequestAndShowsTheItemsWithTheCurrentTool)
{
    Scene scene;
    FakeUndoStore& fake = *scene.fake;
    scene.setter.SetCustomFrame(Canvas(), {});
    // The tool changes between set and reset, so finding BORDER on the items shows that the reset
    // takes the tool of the moment, not the one in use when they were hidden.
    fake.manager->SetCurrentTool(IToolsId::BORDER);

    ResetSettings request;
    request.index = 0;
    request.keepMasks = true;
    scene.setter.ResetCustomFrame(request);

    // The request must arrive at the store as given: the two fields set here are passed on, and
    // keepCurrentMask keeps its default of false.
    ASSERT_EQ(fake.state.resets.size(), 1u);
    EXPECT_EQ(fake.state.resets[0].index, 0u);
    EXPECT_TRUE(fake.state.resets[0].keepMasks);
    EXPECT_FALSE(fake.state.resets[0].keepCurrentMask);
    // One undo step for the set and one for the reset, although the reset also changes three
    // items.
    EXPECT_EQ(fake.undoSteps, 2);
    EXPECT_EQ(scene.Visibility(), std::vector<bool>(3, true));
    for (const ShapeInfo& shape : fake.state.shapes)
        EXPECT_EQ(shape->GetCurrentToolID(), IToolsId::BORDER);

    // The list is forgotten: a second reset shows nothing.
    const int setShapes = fake.calls.at("SetShape");
    // The reset itself may still run; what must not grow is the number of SetShape calls.
    scene.setter.ResetCustomFrame(ResetSettings());
    EXPECT_EQ(fake.calls.at("SetShape"), setShapes);
}

TEST(CustomFrameSetterTest, FailedResetRollsBackAndKeepsTheHiddenItems)
{
    struct Case {
        const char* failOn;
        int failOnCall;
    };
    // SetCustomFrame made three SetShape calls; the fifth is the reset's second item.
    const Case cases[] = {{"Reset", 1}, {"SetShape", 5}};
    // The set makes no Reset call, so Reset #1 is the one under test. Both a failure of the reset
    // itself and one halfway through showing the items must lead to the same state.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.failOn);
        Scene scene;
        FakeUndoStore& fake = *scene.fake;
        scene.setter.SetCustomFrame(Canvas(), {});
        fake.failOn = c.failOn;
        fake.failOnCall = c.failOnCall;

        EXPECT_THROW(scene.setter.ResetCustomFrame(ResetSettings()), DaxenException);
        EXPECT_EQ(fake.rollbacks, 1);
        // The recorded requests belong to the fake's state, so none may remain after the rollback.
        EXPECT_TRUE(fake.state.resets.empty());
        EXPECT_EQ(scene.Visibility(), std::vector<bool>(3, false));

        fake.failOn.clear();
        // The second try succeeds only if the failed one left the list alone. Clearing it before
        // the commit would leave the three items hidden for good.
        scene.setter.ResetCustomFrame(ResetSettings());
        EXPECT_EQ(scene.Visibility(), std::vector<bool>(3, true));
    }
}

// The session keeps the hidden items, so a resumed session can still show them on reset.
TEST(CustomFrameSetterTest, HiddenItemsSurviveTheSession)
{
    Scene scene;
    // Together with the three text items this gives three kinds of shape, and the preset id gives
    // one item content of its own, so the comparison at the end covers more than visibility.
    scene.fake->AddShape(MakeShape(ShapeType::ARROW));
    scene.fake->AddShape(MakeShape(ShapeType::COLLAGE));
    scene.fake->state.shapes[0]->SetPresetId("headline");
    const std::vector<ShapeInfo> before = scene.fake->state.shapes;
    scene.setter.SetCustomFrame(Canvas(), {});

    const Core::Property tree = ThroughText(Write(scene.setter));
    const Core::Property* items = tree.Find("Items");
    ASSERT_NE(items, nullptr);
    ASSERT_TRUE(items->IsArray());
    // One element for each hidden item, in the order of the store: text at 0 to 2, the arrow at 3,
    // the collage at 4. Each element keeps its shape under "Item", with the class name telling the
    // kind to create on reading.
    ASSERT_EQ(items->GetChildCount(), 5u);
    const Core::Property* second = items->GetChild(1).Find("Item");
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->GetClassName(), ShapeInfoBase::GetClassName(ShapeType::TEXT));
    EXPECT_EQ(items->GetChild(4).Find("Item")->GetClassName(),
              ShapeInfoBase::GetClassName(ShapeType::COLLAGE));

    // The resumed session: the store holds the items as the canvas step left them.
    Scene resumed;
    // Replaces the items the new scene made for itself. The setter gets its list from the tree
    // alone, so the reset has to match the items it read to those held by the store.
    resumed.fake->state.shapes = scene.fake->state.shapes;
    Read(resumed.setter, tree);
    resumed.setter.ResetCustomFrame(ResetSettings());

    ASSERT_EQ(resumed.fake->state.shapes.size(), before.size());
    for (std::size_t i = 0; i < before.size(); ++i) {
        const ShapeInfo& shape = resumed.fake->state.shapes[i];
        EXPECT_TRUE(shape->IsVisible()) << i;
        // Compared with the items as they were before the canvas hid them, so hiding, storing and
        // showing may leave no trace.
        EXPECT_EQ(shape, before[i]) << i;
        EXPECT_EQ(shape->GetShapeType(), before[i]->GetShapeType()) << i;
    }
}

TEST(CustomFrameSetterTest, EmptyListIsStoredAsAnEmptyArray)
{
    Scene scene;
    // Nothing was ever hidden here. The record still has its "Items" key, holding an array without
    // elements.
    const Core::Property tree = Write(scene.setter);
    const Core::Property* items = tree.Find("Items");
    ASSERT_NE(items, nullptr);
    EXPECT_TRUE(items->IsArray());
    EXPECT_EQ(items->GetChildCount(), 0u);
}

TEST(CustomFrameSetterTest, ReadingAppendsAndStopsAtAnItemItCannotRead)
{
    Scene stored;
    stored.setter.SetCustomFrame(Canvas(), {});
    Core::Property tree = Write(stored.setter);
    // The second element names no shape kind.
    tree.Find("Items")->GetChild(1).Find("Item")->SetClassName("NoSuchShape");

    Scene scene;
    scene.fake->state.shapes = stored.fake->state.shapes;
    // Reading goes element by element: item 0 is appended, item 1 throws, and item 2 is never
    // reached.
    EXPECT_THROW(Read(scene.setter, tree), DaxenException);

    // The item read before the bad one stays and is shown on reset; the others are not.
    scene.setter.ResetCustomFrame(ResetSettings());
    EXPECT_EQ(scene.Visibility(), (std::vector<bool>{true, false, false}));

    // A record without "Items" reads nothing; a read adds to what is held.
    Core::Property none;
    // An object without members, so the lookup of "Items" finds nothing.
    none.MakeObject();
    Read(scene.setter, none);
    // Writing does not empty the stored setter, so it can be written twice. Two reads of three
    // items leave six entries, with duplicates kept.
    Read(scene.setter, Write(stored.setter));
    Read(scene.setter, Write(stored.setter));
    scene.setter.ResetCustomFrame(ResetSettings());
    EXPECT_EQ(scene.Visibility(), std::vector<bool>(3, true));
    // One SetShape call from the reset after the broken read, then six from the doubled list. The
    // items are shown twice, which changes nothing in the picture.
    EXPECT_EQ(scene.fake->calls.at("SetShape"), 1 + 6);
}

} // namespace
} // namespace DaxenTest
