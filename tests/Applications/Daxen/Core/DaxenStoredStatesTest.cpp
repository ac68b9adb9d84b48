// The stored states the history shares with the host's handles: the engine never writes one
// that a reader may hold, and a session it saves is one its resume takes back, whatever the
// host wrote through those handles.
#include "Applications/Daxen/CoreSettings/EffectsSettings/ResizeSettings.h"
#include "Applications/Daxen/CoreSettings/MaskInfo.h"
#include "Applications/Daxen/CoreSettings/SettingsCore.h"
#include "Applications/Daxen/CoreSettings/ShapeInfo/ArrowInfo.h"
#include "Applications/Daxen/CoreSettings/ShapeInfo/CollageInfo.h"
#include "Applications/Daxen/CoreSettings/ShapeInfo/TextInfo.h"
#include "Platform/Proc/EffectSettings/All.h"
#include "tests/Applications/Daxen/Core/EngineFixture.h"
#include "tests/Support/Frames.h"
#include "tests/Support/WaitFor.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

using namespace Kelvor;
using namespace Kelvor::Daxen;
using namespace Kelvor::Testing;

namespace {

// The handles an engine gives out point at the very objects its history stores, and the tests use
// that sharing from both sides. The first has another thread read such handles while an effect and
// several locale changes run, and expects each to keep its value. The second writes bad values
// through handles, expects the next save to fail with one event and to leave the session file
// alone, then writes the value back, saves and resumes. ShapeKeeper collects the handles that
// events carry.
constexpr unsigned CURRENT = 0xFFFFFFFF;
// The source named by the drawer event the first test waits for after starting its effect. It must
// match the engine's text exactly, or that wait fails.
const char* const CLOSING_SOURCE = "Applications/Daxen/Core/DaxenThreads";

double WidthOf(const ShapeInfo& shape)
{
    return shape->ToTextInfo().GetRenderingType().GetPixelWidth();
}

// A text without words that the host has laid out: a locale change clears its size.
ShapeInfo LaidOutText()
{
    const SP<TextInfo> item = TextInfo::Create(IToolsId::TEXT);
    // Any size other than 0 would do: a cleared width reads 0, so 40 can be told from it.
    item->GetRenderingType().SetPixelWidth(40.0);
    item->GetRenderingType().SetPixelHeight(20.0);
    return ShapeInfo(*item);
}

EffectsSettings QuarterTurn()
{
    const SP<IEffectSettings> effect =
        IEffectSettings::CreateEffectSettings(Proc::SettingsEffectTranspose::CLASS_ID);
    Proc::SettingsEffectTranspose turn;
    // One quarter turn swaps width and height, which the test later reads from the video size.
    turn.SetQuarterTurns(1);
    effect->SetEffectSettings(turn);
    EffectsSettings request;
    request.effects.push_back(effect);
    // Not synchronous, so ApplyEffect can return while the turn is still running and the locale
    // changes can overlap it.
    request.synchronous = false;
    return request;
}

// Keeps the shape of every shape-item event as a host does to draw it, with the laid-out width
// of a text when it was given.
class ShapeKeeper : public RecordingDrawerHandler {
public:
    void HandleChangeShapeItem(const DrawerEventShapeItem& event) override
    {
        // The width is read during the event and kept beside the handle, as the value to compare
        // with later. Other kinds get -1, and the loops over these pairs skip negative widths.
        const double width =
            event.shape->GetShapeType() == ShapeType::TEXT ? WidthOf(event.shape) : -1.0;
        const std::lock_guard<std::mutex> lock(m_mutex);
        m_kept.emplace_back(event.shape, width);
    }

    std::vector<std::pair<ShapeInfo, double>> Kept() const
    {
        // The list is copied under the lock, so a caller can walk its copy while further events
        // are added.
        const std::lock_guard<std::mutex> lock(m_mutex);
        return m_kept;
    }
    ShapeInfo Last() const
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        // Needs at least one event to have arrived, since back() on an empty vector is undefined.
        return m_kept.back().first;
    }

private:
    mutable std::mutex m_mutex; // guards m_kept
    std::vector<std::pair<ShapeInfo, double>> m_kept;
};

using DaxenStoredStates = EngineTest;

TEST_F(DaxenStoredStates, ALocaleChangeDuringAQuarterTurnLeavesEveryHeldStateAsItWasGiven)
{
    ShapeKeeper keeper;
    const SP<IDaxen> engine = Create();
    engine->GetEventHandlerRegistrator().RegisterDrawerEventHandler(&keeper);
    constexpr unsigned TEXTS = 24;
    for (unsigned i = 0; i < TEXTS; ++i)
        engine->SetShape(LaidOutText(), nullptr);
    // A redo announces the stored state itself.
    engine->Undo();
    // Redo announces the last text once more, so the kept list also holds a handle from a redo,
    // not only those from SetShape.
    engine->Redo();

    // Another host thread reads the handles the events gave, over and over, without any lock
    // the engine knows of.
    const std::vector<std::pair<ShapeInfo, double>> held = keeper.Kept();
    std::atomic<bool> stop{false};
    std::atomic<int> passes{0};
    // The thread reads "held" by reference. That needs no lock, because the list is complete
    // before the thread starts, is not changed afterwards and outlives the join below.
    std::thread reader([&] {
        while (!stop.load(std::memory_order_relaxed)) {
            double sum = 0.0;
            for (const auto& shape : held)
                if (shape.second >= 0.0)
                    sum += WidthOf(shape.first);
            // Using the sum in a condition gives the reads a purpose, so they cannot be optimised
            // away. The widths are 40 or 0, so the condition holds and each full round is counted.
            if (sum >= 0.0)
                passes.fetch_add(1, std::memory_order_relaxed);
        }
    });
    // The effect starts only after one full round, so reading is certain to be under way by then.
    ASSERT_TRUE(WaitFor([&] { return passes.load(std::memory_order_relaxed) > 0; }));

    // The application's worker reads the states it turns while the host changes the locale.
    engine->ApplyEffect(QuarterTurn(), {});
    // These calls may fall before, during or after the turn, so the checks below must hold for
    // each of those orders.
    for (int i = 0; i < 4; ++i)
        engine->LocaleChanged("de");
    ASSERT_TRUE(WaitFor([&] {
        for (const auto& frame : drawer.Frames())
            if (frame.file == CLOSING_SOURCE)
                return true;
        return false;
    }));
    stop = true;
    reader.join();

    // A fresh copy, which also includes handles given out since the reader started. A state
    // written in place would show here as 40 at its event and 0 now.
    for (const auto& shape : keeper.Kept()) {
        if (shape.second >= 0.0) {
            EXPECT_EQ(shape.second, WidthOf(shape.first))
                << "a handle handed out keeps the state it was given";
        }
    }
    // Only the turn counts as a step; neither the 24 items nor the locale changes move this index.
    EXPECT_EQ(engine->GetCurrentIndex(), 1u);
    EXPECT_EQ(engine->GetVideoInfo(CURRENT), Conf::FrameInfo(HEIGHT, WIDTH));
    // Whether a locale change came before the turn or after it, the turned items are to be laid
    // out again.
    for (unsigned id = 0; id < TEXTS; ++id)
        EXPECT_EQ(0.0, WidthOf(engine->GetShapeItemInfo(id, CURRENT))) << id;
    EXPECT_TRUE(core.ThrowEvents().empty());
}

TEST_F(DaxenStoredStates, ASaveTheResumeWouldRefuseIsOneSaveEventAndKeepsThePreviousSession)
{
    struct Case {
        const char* name;
        // Writes a value through a handle the engine gave and answers how to write it back.
        std::function<std::function<void()>(IDaxen&, const ShapeKeeper&)> spoil;
        // Parts that the event's description must contain, so that it points at the refused item
        // or step and at what is wrong with it.
        std::vector<std::string> named;
    };
    const Case cases[] = {
        {"a z value through a redo event's handle",
         [](IDaxen& engine, const ShapeKeeper& keeper) {
             engine.Undo();
             engine.Redo();
             // The three items were stored as one list, so the redo announces the arrow, item 2,
             // last.
             ShapeInfo redone = keeper.Last();
             // Both handles lead to the same stored object, which is why a write through the
             // event's handle reaches the history.
             EXPECT_EQ(redone.GetImpl(), engine.GetShapeItemInfo(2, CURRENT).GetImpl());
             const double z = redone->GetZValue();
             // The setter takes this value and only the save refuses it. The 8589934188 expected
             // in the message is this product, with ZValueMax at 2147483547.
             redone->SetZValue(4.0 * InfoTypeBase::ZValueMax);
             // Handle and old value are captured by copy, so the function still works after the
             // locals here are gone.
             return [redone, z]() mutable { redone->SetZValue(z); };
         },
         {"item 2", "8589934188"}},
        {"an id through a query's handle",
         [](IDaxen& engine, const ShapeKeeper&) {
             ShapeInfo queried = engine.GetShapeItemInfo(0, CURRENT);
             // The item still sits at position 0 but now calls itself 7, and the message must name
             // both.
             queried->SetIndex(7);
             return [queried]() mutable { queried->SetIndex(0); };
         },
         {"item 0", "claims id 7"}},
        {"a collage grid through the active items",
         [](IDaxen& engine, const ShapeKeeper&) {
             // The only collage, stored second in the list and therefore item 1 in the message.
             ShapeInfo collage = engine.GetShapeActiveItems(ShapeType::COLLAGE).at(0);
             collage->ToCollageInfo().GetRenderingType().Grid().cols = -1;
             return [collage]() mutable {
                 collage->ToCollageInfo().GetRenderingType().Grid().cols = 2;
             };
         },
         {"item 1", "-1"}},
        {"a step's resize through its settings",
         [](IDaxen& engine, const ShapeKeeper&) {
             const SP<IEffectSettings>& effect = engine.GetSettings(CURRENT).effects.effects.at(0);
             // "auto" makes a copy here, so the changed aspect reaches the step only through
             // SetEffectSettings below.
             auto resizer = dynamic_cast<const Proc::SettingsResizer&>(effect->GetEffectSettings());
             const Proc::SettingsResizer kept = resizer;
             resizer.SetAspectX(0);
             effect->SetEffectSettings(resizer);
             return [effect, kept] { effect->SetEffectSettings(kept); };
         },
         {"step 1", "Aspect is not specified"}},
    };
    int session = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case saves under an id of its own, s1 to s4, so no case resumes the session of
        // another.
        const std::string sessionId = "s" + std::to_string(++session);
        // Declared outside the inner block so that it outlives the engine that calls it.
        ShapeKeeper keeper;
        {
            const SP<IDaxen> engine = Create(MakeInitializer(sessionId));
            engine->GetEventHandlerRegistrator().RegisterDrawerEventHandler(&keeper);
            const SP<IEffectSettings> resize =
                IEffectSettings::CreateEffectSettings(Proc::SettingsResizer::CLASS_ID);
            Proc::SettingsResizer size;
            size.SetFrameSizeMode(ResizeSettings::FRAME_SIZE_EXPLICIT);
            size.SetWidth(WIDTH);
            size.SetHeight(HEIGHT);
            size.SetAspectX(1);
            size.SetAspectY(1);
            resize->SetEffectSettings(size);
            // Makes step 1, the one the resize case spoils and the resumed engine must stand at.
            engine->Add(SettingsCore(resize), PatternFrame(PIX_FMT_BGRA, WIDTH, HEIGHT, 3), nullptr,
                        MaskInfo());
            const SP<CollageInfo> collage = CollageInfo::Create(IToolsId::COLLAGE);
            collage->GetRenderingType().Grid().cols = 2;
            // The order fixes the ids the cases rely on: text 0, collage 1, arrow 2.
            engine->SetShapes({LaidOutText(), ShapeInfo(*collage),
                               ShapeInfo(*ArrowInfo::Create(IToolsId::SHAPE_ARROW))});
            // A good save comes first: its file is what the refused save must leave unchanged.
            engine->GetIOEngine().SaveSession();
            ASSERT_TRUE(core.ThrowEvents().empty());
            const std::string saved = ReadText(SessionFile(sessionId));

            const std::function<void()> restore = c.spoil(*engine, keeper);
            engine->GetIOEngine().SaveSession();
            const auto thrown = core.ThrowEvents();
            ASSERT_EQ(thrown.size(), 1u);
            EXPECT_EQ(thrown[0].action, "SAVE");
            for (const std::string& part : c.named)
                EXPECT_THAT(thrown[0].description, ::testing::HasSubstr(part));
            EXPECT_EQ(ReadText(SessionFile(sessionId)), saved) << "the previous session stays";

            // Nothing else was lost: once the host writes the value back, the session saves.
            restore();
            // Drops the event of the refused save, so the check below sees only what the last save
            // raises.
            core.Clear();
            // Undo followed by redo ends where it began, so the session saved next holds all three
            // items again.
            engine->Undo();
            engine->Redo();
            engine->GetIOEngine().SaveSession();
            EXPECT_TRUE(core.ThrowEvents().empty());
        }
        // The first engine ended with the block above, so this one takes the session from the
        // file.
        const SP<IDaxen> resumed = Create(MakeInitializer(sessionId));
        EXPECT_EQ(resumed->GetShapeItemCount(ShapeType::ALL), 3u);
        EXPECT_EQ(resumed->GetCurrentIndex(), 1u);
        // The next case expects no events before its own bad write, so nothing may be left over
        // from this one.
        core.Clear();
    }
}

} // namespace
