// What a host can show of a refusal: every exception the engine throws or reports says what was
// refused and why, and every report carries the action of the command that failed.
#include "Applications/Daxen/CoreSettings/EffectsSettings.h"
#include "Applications/Daxen/CoreSettings/MaskInfo.h"
#include "Applications/Daxen/CoreSettings/SettingsBrush.h"
#include "Applications/Daxen/CoreSettings/SettingsCore.h"
#include "Applications/Daxen/CoreSettings/SettingsSave.h"
#include "Applications/Daxen/Interfaces/IEffectSettings.h"
#include "Applications/Daxen/Interfaces/ISettingsPainter.h"
#include "Applications/Daxen/Painters/Settings/SettingsPainter.h"
#include "Platform/Conf/FormatCodecVideo.h"
#include "Platform/Proc/EffectSettings/All.h"
#include "tests/Applications/Daxen/Core/EngineFixture.h"
#include "tests/Support/Frames.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

using namespace Kelvor;
using namespace Kelvor::Daxen;
using namespace Kelvor::Testing;

namespace {

// Drives one table of refused commands through the engine and checks both ways a refusal can reach
// the host: the exception that leaves the call and the report recorded by the shared `core`
// handler. The fixture's helpers build the inputs that get refused, among them an engine already
// in its fatal state. Each case runs its command on an engine made for it, and any exception and
// any expected report go through the same wording check. Since `core` outlives the single case, it
// has to be cleared before the next one, or older reports would be counted again.
class DaxenRefusals : public EngineTest {
protected:
    // A resumed session undone to its first step, whose frame file was emptied: rendering it
    // enters the fatal state.
    SP<IDaxen> FatalEngine()
    {
        {
            // Held in a scope of its own, so this reference is gone before the frame files are
            // changed and a second engine takes up the session.
            const SP<IDaxen> first = IDaxen::Create(MakeInitializer());
            // One added step is enough: it gives the two frame files and the current index 1
            // expected below, so a single Undo reaches the first step.
            first->Add(SettingsCore(), PatternFrame(PIX_FMT_BGRA, WIDTH, HEIGHT, 1), nullptr,
                       MaskInfo());
            first->GetIOEngine().SaveSession();
        }
        const std::vector<std::string> frames = FrameFilesInStepOrder();
        EXPECT_EQ(frames.size(), 2u);
        // Only the first step's file is emptied. The step the session resumes at keeps its frame,
        // so the failure comes with the rendering after Undo.
        WriteText(m_tempDir + frames.front(), "");
        const SP<IDaxen> engine = Create();
        EXPECT_EQ(engine->GetCurrentIndex(), 1u) << "the session was not resumed";
        engine->Undo();
        EXPECT_FALSE(engine->GetVideoPure());
        EXPECT_EQ(core.Actions(), std::vector<std::string>{"FATAL_ERROR"});
        // Drops the FATAL_ERROR report just checked; the caller expects exactly one report, that
        // of its own command.
        core.Clear();
        return engine;
    }

    static SP<const ISettingsPainter> Brush()
    {
        return ISettingsPainter::CreatePainterSettings("typePaintSelBrush");
    }

    static EffectsSettings CropOfNegativeWidth()
    {
        const SP<IEffectSettings> crop =
            IEffectSettings::CreateEffectSettings(Proc::SettingsEffectCrop::CLASS_ID);
        // A reference, so the setters change the settings held by `crop` itself. The cast throws
        // if the class id ever yields another settings type.
        auto& settings = dynamic_cast<Proc::SettingsEffectCrop&>(crop->GetEffectSettingsRef());
        // The width is unsigned here: -5 wraps to 4294967291. The height below is an ordinary 10,
        // which leaves the width as the reason for the refusal.
        settings.SetWidth(static_cast<std::uint32_t>(-5));
        settings.SetHeight(10);
        EffectsSettings request;
        request.effects.push_back(crop);
        return request;
    }

    static EffectsSettings Blur()
    {
        EffectsSettings request;
        request.effects.push_back(
            IEffectSettings::CreateEffectSettings(Proc::SettingsEffectBlur::CLASS_ID));
        return request;
    }
};

// An application named by none of its own statistics and no tool is named by its effect.
std::string ActionOf(std::string classId)
{
    // Removes every '$' from the by-value copy, so "$a$b" would become "ab".
    classId.erase(std::remove(classId.begin(), classId.end(), '$'), classId.end());
    return classId;
}

// A description a host can show: words, not the bare name of an exception class.
void ExpectShowable(const std::string& description, const std::string& mentions)
{
    EXPECT_FALSE(description.empty());
    // A space is the test for words: "MaskSizeError" fails, "mask is 41x30" passes. The search for
    // `mentions` is case-sensitive, and an empty `mentions` would match any text.
    EXPECT_NE(description.find(' '), std::string::npos) << "a class name: " << description;
    EXPECT_NE(description.find(mentions), std::string::npos) << description;
}

TEST_F(DaxenRefusals, EachSaysWhatWasRefusedAndWhyUnderItsCommandsAction)
{
    // Just a path at this point; the case that uses it writes the file. The file that is no image
    // is written right here.
    const std::string wideMask = (m_dir.Path() / "wide.pgm").utf8string();
    const std::string notAnImage = m_dir.WriteFile("mask.pgm", "not an image").utf8string();
    struct Case {
        const char* name;
        // Makes the engine the command runs on (a plain one when empty).
        std::function<SP<IDaxen>()> engine;
        std::function<void(IDaxen&)> command;
        // The report's action; empty for a command that throws and reports nothing.
        std::string action;
        // Independent of `action`: a command may throw without a report, throw and report, or only
        // report. The table has cases of all three kinds.
        bool throws;
        // What the description must name.
        std::string mentions;
    };
    // Sizes in `mentions` follow from the fixture's 40x30 picture: WIDTH + 1 gives "41x30", HEIGHT
    // + 1 gives "40x31". Changing the fixture's size means changing these strings.
    const std::vector<Case> cases = {
        {"a starting mask a column wider", nullptr,
         [](IDaxen& e) { e.PaintInit(Brush(), FilledFrame(PIX_FMT_GRAY8, WIDTH + 1, HEIGHT)); }, "",
         true, "41x30"},
        {"a starting mask of four bytes a pixel", nullptr,
         [](IDaxen& e) { e.PaintInit(Brush(), FilledFrame(PIX_FMT_BGRA, WIDTH, HEIGHT)); }, "",
         true, "one byte a pixel"},
        {"a finished mask a row taller", nullptr,
         [](IDaxen& e) { e.Paint(FilledFrame(PIX_FMT_GRAY8, WIDTH, HEIGHT + 1), MaskInfo()); }, "",
         true, "40x31"},
        {"a finished mask whose rectangle passes the picture", nullptr,
         [](IDaxen& e) {
             // The mask frame has the picture's size; only the rectangle's right edge, 41 against
             // a width of 40, is out of range.
             MaskInfo info;
             info.right = WIDTH + 1;
             info.bottom = HEIGHT;
             e.Paint(FilledFrame(PIX_FMT_GRAY8, WIDTH, HEIGHT), info);
         },
         "", true, "41"},
        {"a mask file of another size", nullptr,
         [wideMask](IDaxen& e) {
             e.GetIOEngine().SaveMask(ioPath(wideMask),
                                      FilledFrame(PIX_FMT_GRAY8, WIDTH + 1, HEIGHT, 50));
             e.GetIOEngine().LoadMask(ioPath(wideMask));
         },
         "", true, "41x30"},
        {"a stroke before any tool", nullptr, [](IDaxen& e) { e.PaintStart(3, 3); }, "PAINT", true,
         "tool"},
        {"a stroke without a brush", nullptr,
         [](IDaxen& e) {
             e.PaintInit(Brush(), nullptr);
             e.PaintStart(3, 3);
         },
         "typePaintSelBrush", true, "brush"},
        {"a stroke with the settings of no painting tool", nullptr,
         [](IDaxen& e) {
             // A brush is set first, so that its absence, the subject of the case before, cannot
             // be the reason here.
             e.SetBrush(SettingsBrush());
             e.PaintInit(MakeSP<SettingsPainter>(), nullptr);
             e.PaintStart(3, 3);
         },
         "typePaintEmpty", true, "typePaintEmpty"},
        {"saving the selection when there is none", nullptr,
         [this](IDaxen& e) { e.GetIOEngine().SaveMask(m_dir.Path() / "none.pgm", nullptr); },
         "SAVE_MASK", false, "selection"},
        {"resizing the selection when there is none", nullptr,
         [](IDaxen& e) { e.ResizePaintedArea(2); }, "RESIZE_MASK", false, "selection"},
        {"reading a mask from a file that is no image", nullptr,
         [notAnImage](IDaxen& e) { e.GetIOEngine().ReadMask(ioPath(notAnImage)); }, "READ_MASK",
         false, "mask.pgm"},
        {"saving into a folder that does not exist", nullptr,
         [this](IDaxen& e) {
             SettingsSave request;
             request.fileName = (m_dir.Path() / "missing" / "out.png").utf8string();
             request.codecId = Conf::IFormatCodecVideo::CODEC_ID_PNG;
             e.GetIOEngine().Save(request);
         },
         "SAVE", false, "out.png"},
        {"a crop of negative width", nullptr,
         [](IDaxen& e) { e.ApplyEffect(CropOfNegativeWidth(), {}); },
         ActionOf(Proc::SettingsEffectCrop::CLASS_ID), false, "crop"},
        {"an application in the fatal state", [this] { return FatalEngine(); },
         [](IDaxen& e) { e.ApplyEffect(Blur(), {}); }, ActionOf(Proc::SettingsEffectBlur::CLASS_ID),
         false, "frame"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Cleared before the engine is made, so a report during a plain engine's creation counts
        // against the case.
        core.Clear();
        const SP<IDaxen> engine = c.engine ? c.engine() : Create(MakeInitializer(""));
        bool thrown = false;
        try {
            c.command(*engine);
        } catch (const std::exception& error) {
            thrown = true;
            ExpectShowable(DescriptionOf(error), c.mentions);
        }
        EXPECT_EQ(thrown, c.throws);
        const auto reports = core.ThrowEvents();
        // Without an expected action there must be no report at all, and the checks below, which
        // read reports[0], are skipped.
        if (c.action.empty()) {
            EXPECT_TRUE(reports.empty());
            continue;
        }
        // Fatal because the next lines index the first report; a failure here ends the whole test,
        // including the remaining cases.
        ASSERT_EQ(reports.size(), 1u);
        EXPECT_EQ(reports[0].action, c.action);
        // Guards the table itself: an expected action entered as "NONE" would satisfy the
        // comparison above.
        EXPECT_NE(reports[0].action, "NONE");
        ExpectShowable(reports[0].description, c.mentions);
        engine->GetEventHandlerRegistrator().UnregisterCoreEventHandler(&core);
        engine->GetEventHandlerRegistrator().UnregisterDrawerEventHandler(&drawer);
    }
}

} // namespace
