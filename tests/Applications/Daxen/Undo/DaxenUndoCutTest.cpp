// Cutting the redo steps of a long history: a change asks only what changed, so the frames
// named outside a change of their own (an overwritten shape state, a replaced step, a loaded
// background) must still be known when a later change cuts the frame storage; and the events
// of a change hand out the shape states the history keeps.
#include "tests/Applications/Daxen/Undo/DaxenUndoTestSupport.h"

#include "tests/Applications/Daxen/StoredForm.h"

#include <opencv2/core.hpp>
#include <opencv2/imgcodecs.hpp>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

using namespace DaxenTest;

namespace {

constexpr int W = 6;
constexpr int H = 4;

class DaxenUndoCutTest : public UndoStoreFixture {};

// Each case names a frame of its own at the top of the frame storage without a step of its
// own, while the undo manager's last step is a shape's creation; undoing that and adding
// another shape cuts the storage. The frame must be there afterwards with its pixels.
TEST_F(DaxenUndoCutTest, AFrameNamedOutsideAChangeOfItsOwnSurvivesTheNextCut)
{
    const std::string image = (std::filesystem::path(Dir().utf8string()) / "behind.bmp").string();
    ASSERT_TRUE(cv::imwrite(image, cv::Mat(H, W, CV_8UC3, cv::Scalar(70, 70, 70))));
    struct Case {
        const char* name;
        // Names the frame; returns a reader of it.
        std::function<std::function<SP<Proc::IDataVideo>()>(DaxenUndo&)> name_frame;
        std::uint8_t value;
    };
    const Case cases[] = {
        {"a shape state overwritten with a frame",
         [](DaxenUndo& undo) {
             ShapeInfo state = undo.GetShapeItemInfo(0, INDEX_NONE);
             ShapeInfo moved(*state.GetImpl());
             moved->Position().SetX(0.25);
             undo.OverwriteShape(moved, Picture(W, H, 50));
             return std::function<SP<Proc::IDataVideo>()>(
                 [&undo] { return undo.GetShapeItemVideo(0, INDEX_NONE); });
         },
         50},
        {"the current step replaced",
         [](DaxenUndo& undo) {
             undo.Set(Step(2), Picture(W, H, 60), nullptr, MaskInfo());
             return std::function<SP<Proc::IDataVideo>()>(
                 [&undo] { return undo.GetVideo(INDEX_NONE); });
         },
         60},
        {"a background loaded",
         [&image](DaxenUndo& undo) {
             EXPECT_TRUE(undo.GetBackground(ioPath(image)));
             // Gone from the disk: only its stored frame can answer.
             std::filesystem::remove(image);
             return std::function<SP<Proc::IDataVideo>()>(
                 [&undo, image] { return undo.GetBackground(ioPath(image)); });
         },
         70},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const SP<DaxenUndo> undo = MakeStore(false);
        undo->Add(Step(1), Picture(W, H, 10), nullptr, MaskInfo());
        undo->SetShape(NewLine(), nullptr);
        const std::function<SP<Proc::IDataVideo>()> read = c.name_frame(*undo);
        undo->SetShape(NewLine(), nullptr);
        undo->Undo();
        undo->SetShape(NewLine(), nullptr);

        SP<Proc::IDataVideo> frame;
        EXPECT_NO_THROW(frame = read());
        const std::vector<std::uint8_t> bytes = Bytes(frame);
        EXPECT_FALSE(bytes.empty());
        if (!bytes.empty()) {
            EXPECT_EQ(bytes.front(), c.value);
            EXPECT_EQ(bytes.back(), c.value);
        }
    }
}

// Redo steps still go: a shape state with a frame that a later change cuts off leaves the
// storage, and the next frame takes its place.
TEST_F(DaxenUndoCutTest, TheFramesOfCutStatesAreFreedAtTheEndOfTheStorage)
{
    store->Add(Step(1), Picture(W, H, 10), nullptr, MaskInfo());
    store->SetShape(NewLine(), Picture(W, H, 20));
    const Index first = store->GetShapeItemVideoIndex(0, INDEX_NONE);
    store->Undo();
    store->SetShape(NewLine(), Picture(W, H, 30));
    EXPECT_EQ(store->GetShapeItemVideoIndex(1, INDEX_NONE), first);
    EXPECT_EQ(Bytes(store->GetShapeItemVideo(1, INDEX_NONE)).front(), 30);
}

ShapeInfo LineAt(double z)
{
    ShapeInfo line = NewLine();
    line->SetZValue(z);
    return line;
}

// A new item lands one above the topmost visible item, however the others became visible or
// hidden: undone, redone, removed, read back.
TEST_F(DaxenUndoCutTest, ANewItemLandsAboveTheTopmostVisibleOneAfterUndoRedoAndRemoval)
{
    store->Add(Step(1), Picture(W, H, 10), nullptr, MaskInfo());
    store->SetShape(LineAt(150.0), nullptr);
    store->SetShape(LineAt(3000.0), nullptr);
    const auto newZ = [&] {
        store->SetShape(NewLine(), nullptr);
        const unsigned id = store->GetShapeItemCount(ShapeType::ALL) - 1;
        const double z = store->GetShapeItemInfo(id, INDEX_NONE)->GetZValue();
        store->Undo();
        return z;
    };
    EXPECT_EQ(newZ(), 3001.0);
    store->Undo(); // the item at 3000 is hidden
    store->Redo(); // and shown again
    EXPECT_EQ(newZ(), 3001.0);
    store->Undo(); // hidden, and its redo step goes with the next new item
    EXPECT_EQ(newZ(), 151.0);
    store->SetShape(LineAt(500.0), nullptr);
    EXPECT_EQ(newZ(), 501.0);
    store->RemoveShapeAll(ShapeType::ALL);
    EXPECT_EQ(newZ(), 1073741723.5) << "nothing visible: the middle of the range";
    store->Undo();
    EXPECT_EQ(newZ(), 501.0);

    store->SetSyncMode(true);
    const SP<DaxenUndo> read = MakeStore(false);
    Read(*read, ThroughText(Write(*store)));
    read->SetShape(NewLine(), nullptr);
    const unsigned id = read->GetShapeItemCount(ShapeType::ALL) - 1;
    EXPECT_EQ(read->GetShapeItemInfo(id, INDEX_NONE)->GetZValue(), 501.0);
}

// Records the items of the shape-item events, with their reasons.
class ShapeEvents : public RecordingDrawerHandler {
public:
    void HandleChangeShapeItem(const DrawerEventShapeItem& event) override
    {
        RecordingDrawerHandler::HandleChangeShapeItem(event);
        items.push_back(event.shape.GetImpl());
    }
    std::vector<const ShapeInfoBase*> items;
};

// Every change announces every visible item; the events share the states the history keeps,
// as the shape queries do, rather than a copy of each item for each change.
TEST_F(DaxenUndoCutTest, TheEventsOfAChangeShareTheStoredStates)
{
    store->Add(Step(1), Picture(W, H, 10), nullptr, MaskInfo());
    store->SetShape(NewLine(), nullptr);
    store->SetShape(NewLine(), nullptr);
    ShapeEvents shapes;
    store->RegisterEventHandler(&shapes);
    for (const std::function<void()>& change : std::vector<std::function<void()>>{
             [&] { store->Add(Step(2), Picture(W, H, 20), nullptr, MaskInfo()); },
             [&] { store->AddMask(Mask(W, H, 1, 3, 1, 2)); },
             [&] { store->Undo(); },
             [&] { store->Redo(); },
         }) {
        shapes.items.clear();
        change();
        const std::vector<const ShapeInfoBase*> stored = {
            store->GetShapeItemInfo(0, INDEX_NONE).GetImpl(),
            store->GetShapeItemInfo(1, INDEX_NONE).GetImpl()};
        EXPECT_EQ(shapes.items, stored);
    }
    store->UnregisterEventHandler(&shapes);
}

} // namespace
