// Background removal as an application runs it, and the foreground item composed over and
// flattened into the picture, with a recording removal effect whose cut-out the tests choose.
#include "Applications/Daxen/CoreSettings/BackgroundSettings.h"
#include "Applications/Daxen/CoreSettings/EffectsSettings/RemoveBackgroundSettings.h"
#include "Applications/Daxen/CoreSettings/MaskInfo.h"
#include "Applications/Daxen/CoreSettings/SettingsSave.h"
#include "Applications/Daxen/CoreSettings/ShapeInfo/ForegroundInfo.h"
#include "Applications/Daxen/CoreSettings/ShapeInfo/TextInfo.h"
#include "Applications/Daxen/Foundation/DaxenException.h"
#include "Applications/Daxen/Interfaces/IDaxenBackground.h"
#include "Applications/Daxen/Interfaces/IDaxenIO.h"
#include "Platform/Core/CoreManager.h"
#include "tests/Applications/Daxen/Core/ApplyFixture.h"
#include "tests/Support/Bounded.h"
#include "tests/Support/Frames.h"

#include <gtest/gtest.h>
#include <opencv2/imgcodecs.hpp>

#include <memory>
#include <mutex>
#include <string>
#include <vector>

using namespace Kelvor;
using namespace Kelvor::Daxen;
using namespace Kelvor::Testing;

namespace {

// The index that asks the engine for the current step.
constexpr unsigned CURRENT = 0xFFFFFFFFu;

// The removal effect replaced: it answers a BGRA cut-out of the chosen size and colour and
// reports the chosen centre, and notes the inputs it was given.
class CutOutLab {
public:
    struct Inputs {
        bool mask = false;
        Conf::FrameInfo background; // 0 x 0 without one
    };

    // The lambda captures this object and each effect keeps a reference to it, so the lab must
    // stay in place and outlive every effect made from it.
    CutOutLab()
        : m_registration(Proc::EffectInputKind::VARIABLE,
                         Proc::SettingsEffectRemoveBackground::CLASS_ID, Proc::ImplNames::DEFAULT,
                         {}, {},
                         [this](const Proc::EffectArgument&) { return MakeSP<Effect>(*this); })
    {
    }

    // Size, colour and centre are read by the effect during its run without the lock, so a test
    // sets them before it starts a removal. The centre is a fraction of the background's width and
    // height.
    int width = 10;
    int height = 6;
    Proc::Color color = Proc::Color(200, 0, 0, 255);
    double x = 0.5;
    double y = 0.5;

    // Answers a copy made under the lock, as a removal may run on another thread while the test
    // looks.
    std::vector<Inputs> Runs() const
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        return m_runs;
    }
    void Clear()
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        m_runs.clear();
    }

private:
    class Effect : public Proc::IVarInputEffectVideo, public RefCountImpl {
    public:
        explicit Effect(CutOutLab& lab) : m_lab(lab) {}
        void SetSettings(const Proc::Settings& settings) override
        {
            // The settings are copied, and the cast throws if the effect is given settings of
            // another type.
            m_settings = dynamic_cast<const Proc::SettingsEffectRemoveBackground&>(settings);
        }
        const Proc::Settings& GetSettings() const override { return m_settings; }
        void SetProgressController(const SP<Core::IProgressController>&) override {}
        Core::Property GetStatistics() const override { return {}; }
        SP<Proc::IDataVideo> Process(const Proc::DataVideoList& inputs) override
        {
            Inputs noted;
            // The inputs are the picture, the mask and the background image, in that order. The
            // last two can be absent either by a shorter list or by a null entry, so both are
            // checked.
            noted.mask = inputs.size() > 1 && inputs[1];
            if (inputs.size() > 2 && inputs[2])
                noted.background = inputs[2]->GetFrameInfo();
            {
                // Held only for the note, so that making the frame does not keep a reading test
                // waiting.
                const std::lock_guard<std::mutex> lock(m_lab.m_mutex);
                m_lab.m_runs.push_back(noted);
            }
            const SP<Proc::IDataVideo> cut =
                Proc::DataVideoFF::Create(PIX_FMT_BGRA, Conf::FrameInfo(m_lab.width, m_lab.height));
            cut->Fill(m_lab.color);
            // The centre goes back through the effect's own settings: whoever calls GetSettings
            // after Process reads the values chosen by the test.
            m_settings.SetPositionX(m_lab.x);
            m_settings.SetPositionY(m_lab.y);
            return cut;
        }

    private:
        CutOutLab& m_lab;
        Proc::SettingsEffectRemoveBackground m_settings;
    };

    mutable std::mutex m_mutex; // guards m_runs
    std::vector<Inputs> m_runs;
    // Declared last and so destroyed first: the registration is gone before the list and the mutex
    // that its effects use.
    Proc::ScopedEffectRegistration m_registration;
};

class Background : public ApplyTest {
protected:
    void SetUp() override
    {
        // The base fixture has to make the engine before its output formats can be set.
        ApplyTest::SetUp();
        // Frames leave in their own format, so the tests see what the history holds.
        engine->SetOutputColorSpace(
            Proc::SettingsColorspaceConverter({PIX_FMT_RGB24, PIX_FMT_BGRA, PIX_FMT_BGRX}));
    }

    // A fresh engine for the next case of a table; the events seen so far are skipped.
    void Renew()
    {
        // Called by hand between the cases of one test. The runs are cleared but the lab's size,
        // colour and centre are not, so a case that needs other values must set them itself. The
        // core handler keeps its old events, hence the new starting count.
        TearDown();
        SetUp();
        cutOut.Clear();
        seenThrows = core.ThrowEvents().size();
    }
    std::vector<RecordingCoreHandler::Thrown> NewThrows() const
    {
        // Both iterators must come from one list, so the events are copied once instead of being
        // asked for twice.
        const std::vector<RecordingCoreHandler::Thrown> all = core.ThrowEvents();
        return {all.begin() + static_cast<std::ptrdiff_t>(seenThrows), all.end()};
    }

    // Selects the whole picture. A removal needs a selection, so tests call this before Remove
    // unless the missing selection is what they check.
    void Select()
    {
        const SP<Proc::IDataVideo> mask = FilledFrame(PIX_FMT_GRAY8, WIDTH, HEIGHT, 255);
        MaskInfo info;
        info.right = WIDTH;
        info.bottom = HEIGHT;
        engine->Paint(mask, info);
    }

    static SP<BackgroundSettings> Colour(const Proc::Color& color)
    {
        const SP<BackgroundSettings> background = MakeSP<BackgroundSettings>();
        background->color = color;
        return background;
    }
    SP<BackgroundSettings> Image(int width, int height, const std::string& name = "bg.png") const
    {
        const ioPath path = m_dir.Path() / name;
        // The Mat takes the height first. The colour is pure green, which reads the same in BGR
        // and RGB order.
        cv::imwrite(path.utf8string(), cv::Mat(height, width, CV_8UC3, cv::Scalar(0, 90, 0)));
        const SP<BackgroundSettings> background = MakeSP<BackgroundSettings>();
        background->fileName = path.utf8string();
        return background;
    }

    // One synchronous removal with smooth 3 on the current step.
    void Remove(const SP<BackgroundSettings>& background, int smooth = 3)
    {
        Proc::SettingsEffectRemoveBackground settings;
        settings.SetSmooth(smooth);
        const SP<RemoveBackgroundSettings> effect = MakeSP<RemoveBackgroundSettings>();
        effect->SetEffectSettings(settings);
        SettingsCore request;
        request.effects.effects.push_back(effect);
        request.background = background;
        // A failure does not reach the caller as an exception here; it arrives as a core event,
        // which NewThrows answers.
        engine->ApplyEffect(request, {});
    }

    std::vector<ShapeInfo> Foregrounds() const
    {
        return engine->GetShapeItems(ShapeType::FOREGROUND);
    }
    Proc::Color PixelOf(const SP<Proc::IDataVideo>& frame, int x, int y) const
    {
        // Frames come in several formats, so the pixel is read after a conversion to BGRA. Its
        // bytes lie as B, G, R, A, and the result puts them in the order Color takes.
        SP<Proc::IDataVideo> bgra = frame;
        Proc::SettingsColorspaceConverter to({PIX_FMT_BGRA});
        const auto converter =
            Core::CoreManager::Instance()->GetEffectFactory()->CreateOneInputEffect(
                to.GetClassId(), Proc::ImplNames::DEFAULT);
        converter->SetSettings(to);
        converter->Process(bgra);
        const std::uint8_t* pixel =
            static_cast<const Proc::IDataVideo&>(*bgra).GetPlane(0).GetOffsetPtr(x, y);
        return Proc::Color(pixel[2], pixel[1], pixel[0], pixel[3]);
    }

    CutOutLab cutOut;
    std::size_t seenThrows = 0;
};

} // namespace

TEST_F(Background, AColourBackgroundBecomesTheStepsFrameAndTheCutOutAForegroundItem)
{
    // The colour decides the format of the step's frame: an opaque one needs no alpha channel,
    // while alpha 128 must give a BGRA frame or the translucency would be lost.
    const struct Case {
        const char* name;
        Proc::Color color;
        bool alpha;
    } cases[] = {
        {"opaque", Proc::Color(10, 20, 30, 255), false},
        {"translucent", Proc::Color(10, 20, 30, 128), true},
    };
    for (const Case& c : cases) {
        Renew();
        Select();
        // The two coordinates differ from each other and from the lab's defaults, so swapped or
        // ignored values would show.
        cutOut.x = 0.25;
        cutOut.y = 0.75;
        const unsigned steps = engine->GetCurrentIndex();
        Remove(Colour(c.color));

        ASSERT_EQ(engine->GetCurrentIndex(), steps + 1) << c.name;
        const SP<Proc::IDataVideo> picture = engine->GetVideoPure();
        EXPECT_EQ(picture->GetPixelFormat() == PIX_FMT_BGRA, c.alpha) << c.name;
        EXPECT_EQ(picture->GetFrameInfo().width, WIDTH) << c.name;
        EXPECT_EQ(PixelOf(picture, 3, 4), c.color) << c.name;
        ASSERT_EQ(cutOut.Runs().size(), 1u) << c.name;
        EXPECT_TRUE(cutOut.Runs()[0].mask) << c.name;
        EXPECT_EQ(cutOut.Runs()[0].background.width, 0) << c.name << ": no image to give";

        const std::vector<ShapeInfo> items = Foregrounds();
        ASSERT_EQ(items.size(), 1u) << c.name;
        EXPECT_TRUE(items[0]->IsVisible()) << c.name;
        EXPECT_DOUBLE_EQ(items[0]->GetPosition().GetX(), 0.25) << c.name;
        EXPECT_DOUBLE_EQ(items[0]->GetPosition().GetY(), 0.75) << c.name;
        EXPECT_EQ(items[0]->ToForegroundInfo().GetRenderingType().GetSmooth(), 3) << c.name;
        // The cut-out is fetched by the item's index at the current step; its width is the lab's
        // 10, not the picture's 40.
        const SP<Proc::IDataVideo> frame =
            engine->GetShapeItemVideo(static_cast<unsigned>(items[0]->GetIndex()), CURRENT);
        ASSERT_TRUE(frame) << c.name;
        EXPECT_EQ(frame->GetFrameInfo().width, cutOut.width) << c.name;
    }
}

TEST_F(Background, ARepeatedRemovalWithTheSameSettingsAddsNothing)
{
    Select();
    Remove(Colour(Proc::Color(10, 20, 30, 255)));
    const unsigned steps = engine->GetCurrentIndex();
    // A new settings object with equal values is passed, so the repetition has to be found by
    // comparing values, not pointers.
    Remove(Colour(Proc::Color(10, 20, 30, 255)));
    EXPECT_EQ(engine->GetCurrentIndex(), steps);
    EXPECT_EQ(Foregrounds().size(), 1u);
    EXPECT_EQ(cutOut.Runs().size(), 1u);

    // The smooth value belongs to the compared settings: 4 instead of 3 makes the effect run a
    // second time.
    Remove(Colour(Proc::Color(10, 20, 30, 255)), 4);
    EXPECT_EQ(cutOut.Runs().size(), 2u) << "another smooth value cuts again";
    EXPECT_EQ(Foregrounds().back()->ToForegroundInfo().GetRenderingType().GetSmooth(), 4);
}

TEST_F(Background, WithoutASelectionAnywhereTheRemovalFailsWithCodeOne)
{
    const unsigned steps = engine->GetCurrentIndex();
    Remove(Colour(Proc::Color(10, 20, 30, 255)));
    EXPECT_EQ(engine->GetCurrentIndex(), steps);
    ASSERT_EQ(NewThrows().size(), 1u);
    try {
        // The event carries the stored exception; rethrowing it is how the test gets at its error
        // code.
        boost::rethrow_exception(NewThrows()[0].exception);
    } catch (const std::exception& error) {
        EXPECT_EQ(ErrorCodeOf(error), DAXEN_ERROR_MISSING_SECOND_INPUT);
    }
    // The selection is checked before the effect is used, so the lab sees no run.
    EXPECT_TRUE(cutOut.Runs().empty());
}

TEST_F(Background, ABackgroundImageOfAnotherSizeCropsTheShapesAndKeepsTheForegroundInside)
{
    // The picture is 40 x 30, the image 30 x 20: the items are cropped with ROI (5, 5, 30, 20).
    const struct Case {
        const char* name;
        int width, height;
        double x, y;
        double keptX, keptY, scale;
    } cases[] = {
        // 20 wide at 0.9 of 30: 17 + 20 hangs over, so its centre moves to 1 - 10 / 30.
        {"over the right edge", 20, 10, 0.9, 0.5, 2.0 / 3, 0.5, 1.0},
        {"inside", 10, 10, 0.5, 0.4, 0.5, 0.4, 1.0},
        // 40 x 10 on 30 x 20: centred and shrunk by the larger of 29 / 40 and 30 / 41.
        {"wider", 40, 10, 0.3, 0.5, 0.5, 0.5, 30.0 / 41},
    };
    for (const Case& c : cases) {
        Renew();
        Select();
        // A text item is placed before the removal so that there is a shape whose position the
        // smaller background has to change.
        ShapeInfo text(*TextInfo::Create(IToolsId::NONE));
        text->Position().SetX(0.25);
        text->Position().SetY(0.5);
        engine->SetShape(text, nullptr);
        cutOut.width = c.width;
        cutOut.height = c.height;
        cutOut.x = c.x;
        cutOut.y = c.y;
        Remove(Image(30, 20));

        const SP<Proc::IDataVideo> picture = engine->GetVideoPure();
        ASSERT_TRUE(picture) << c.name;
        EXPECT_EQ(picture->GetFrameInfo().width, 30) << c.name;
        EXPECT_EQ(PixelOf(picture, 1, 1), Proc::Color(0, 90, 0, 255)) << c.name;
        ASSERT_EQ(cutOut.Runs().size(), 1u) << c.name;
        // An image background is handed to the effect as its third input, unlike a plain colour,
        // which gives it none.
        EXPECT_EQ(cutOut.Runs()[0].background.width, 30) << c.name << ": the image goes in";

        const std::vector<ShapeInfo> texts = engine->GetShapeActiveItems(ShapeType::TEXT);
        ASSERT_EQ(texts.size(), 1u) << c.name;
        // The text was at 0.25 x 40 = 10 and 0.5 x 30 = 15. The crop takes 5 off each, and the
        // rest is divided by the new size: 5 / 30 and 10 / 20.
        EXPECT_NEAR(texts[0]->GetPosition().GetX(), 5.0 / 30, 1e-9) << c.name;
        EXPECT_NEAR(texts[0]->GetPosition().GetY(), 10.0 / 20, 1e-9) << c.name;
        EXPECT_FALSE(texts[0]->GetPosition().IsDefault()) << c.name;

        const std::vector<ShapeInfo> items = Foregrounds();
        ASSERT_EQ(items.size(), 1u) << c.name;
        // For the first case the centre lies at 27 of 30 and half the cut-out is 10 wide, so the
        // centre may be at most 20, which is 2 / 3. The case that fits inside keeps its place and
        // scale.
        EXPECT_NEAR(items[0]->GetPosition().GetX(), c.keptX, 1e-9) << c.name;
        EXPECT_NEAR(items[0]->GetPosition().GetY(), c.keptY, 1e-9) << c.name;
        const ScaleType& scale = items[0]->ToForegroundInfo().GetRenderingType().GetScale();
        // Both axes get the same factor, so a shrunk cut-out keeps its proportions.
        EXPECT_NEAR(scale.GetX(), c.scale, 1e-9) << c.name;
        EXPECT_NEAR(scale.GetY(), c.scale, 1e-9) << c.name;
    }
}

TEST_F(Background, AnUnloadableBackgroundImageIsReportedOnceAsOpen)
{
    const ioPath garbage = m_dir.Path() / "garbage.png";
    WriteText(garbage, "not an image");
    const struct Case {
        const char* name;
        std::string file;
    } cases[] = {
        {"undecodable", garbage.utf8string()},
        {"missing", (m_dir.Path() / "missing.png").utf8string()},
    };
    for (const Case& c : cases) {
        Renew();
        Select();
        const unsigned steps = engine->GetCurrentIndex();
        const SP<BackgroundSettings> background = MakeSP<BackgroundSettings>();
        background->fileName = c.file;
        Remove(background);

        EXPECT_EQ(engine->GetCurrentIndex(), steps) << c.name;
        ASSERT_EQ(NewThrows().size(), 1u) << c.name;
        // The failure is reported as one of opening a file, not as one of the effect. The whole
        // parameter map is compared, so an extra key would fail too.
        EXPECT_EQ(NewThrows()[0].action, "OPEN") << c.name;
        EXPECT_EQ(NewThrows()[0].params,
                  (std::map<std::string, std::string>{{"FILE_NAME", c.file}}))
            << c.name;
        try {
            boost::rethrow_exception(NewThrows()[0].exception);
        } catch (const std::exception& error) {
            EXPECT_EQ(ErrorCodeOf(error), DAXEN_ERROR_OPEN) << c.name;
            EXPECT_NE(dynamic_cast<const OpenExceptionGrelvin*>(&error), nullptr) << c.name;
        }
        ASSERT_FALSE(Closings().empty()) << c.name;
        EXPECT_EQ(Closings().back().reason, IDrawerEventHandler::REASON_APPLY_FAILED) << c.name;
        // The image is loaded before the object is cut out, so a bad path costs no run of the
        // effect.
        EXPECT_TRUE(cutOut.Runs().empty()) << c.name;
    }
}

TEST_F(Background, TheRenderComposesTheForegroundAndApplyForegroundFlattensItUndoably)
{
    Select();
    cutOut.width = 10;
    cutOut.height = 6;
    cutOut.x = 0.5;
    cutOut.y = 0.5;
    const Proc::Color backdrop(10, 20, 30, 255);
    Remove(Colour(backdrop));
    ASSERT_FALSE(engine->IsVideoRenderable());

    // The 10 x 6 cut-out is centred on 40 x 30: columns 15 to 24, rows 12 to 17.
    const SP<Proc::IDataVideo> rendered = engine->GetVideoRenderable();
    ASSERT_TRUE(rendered);
    // The four pixels are two opposite corners of the cut-out and their neighbours just outside,
    // so a shift by one column shows.
    EXPECT_EQ(PixelOf(rendered, 15, 12), cutOut.color);
    EXPECT_EQ(PixelOf(rendered, 24, 17), cutOut.color);
    EXPECT_EQ(PixelOf(rendered, 14, 12), backdrop);
    EXPECT_EQ(PixelOf(rendered, 25, 17), backdrop);
    EXPECT_EQ(PixelOf(engine->GetVideoPure(), 20, 15), backdrop) << "the history keeps its frame";

    const unsigned steps = engine->GetCurrentIndex();
    // Flattening adds one step that holds the same pixels as the render. That step drops the
    // background settings and hides the item; a visible item would be composed a second time over
    // a picture that already contains it.
    engine->GetBackgroundEngine().ApplyForeground();
    EXPECT_EQ(engine->GetCurrentIndex(), steps + 1);
    EXPECT_TRUE(SamePixels(*engine->GetVideoPure(), *rendered));
    EXPECT_FALSE(engine->GetSettings(CURRENT).background);
    EXPECT_FALSE(Foregrounds().back()->IsVisible());

    // One undo has to bring back all three together: the background settings, the visible item and
    // the frame without the object.
    engine->Undo();
    EXPECT_TRUE(engine->GetSettings(CURRENT).background);
    EXPECT_TRUE(Foregrounds().back()->IsVisible());
    EXPECT_EQ(PixelOf(engine->GetVideoPure(), 20, 15), backdrop);
}

TEST_F(Background, WithNothingToComposeTheRenderIsThePictureAndApplyForegroundRefuses)
{
    const struct Case {
        const char* name;
        Proc::Color cut;
        bool hide;
    } cases[] = {
        {"entirely transparent", Proc::Color(200, 0, 0, 0), false},
        {"hidden", Proc::Color(200, 0, 0, 255), true},
    };
    for (const Case& c : cases) {
        Renew();
        Select();
        cutOut.color = c.cut;
        Remove(Colour(Proc::Color(10, 20, 30, 255)));
        if (c.hide) {
            // Works on a copy of the item and hands it back through SetShape, so the engine learns
            // of the change instead of having its stored item altered.
            ShapeInfo hidden(*Foregrounds().back().GetImpl());
            hidden->SetVisible(false);
            engine->SetShape(hidden, nullptr);
        }
        EXPECT_TRUE(SamePixels(*engine->GetVideoRenderable(), *engine->GetVideoPure())) << c.name;

        const unsigned steps = engine->GetCurrentIndex();
        // The refusal must leave no trace: no step is added, and the item is as visible as it was
        // before the call.
        EXPECT_THROW(engine->GetBackgroundEngine().ApplyForeground(), DaxenException) << c.name;
        EXPECT_EQ(engine->GetCurrentIndex(), steps) << c.name;
        EXPECT_EQ(Foregrounds().back()->IsVisible(), !c.hide) << c.name;
    }
}

TEST_F(Background, ABackgroundPathNamedByAStoredSessionIsNeverOpenedOnDisk)
{
    Select();
    const SP<BackgroundSettings> background = Image(30, 20);
    Remove(background);
    const unsigned steps = engine->GetCurrentIndex();
    // The order matters: the session is saved and the engine taken down first, then the image file
    // is overwritten, and only then does a new engine resume.
    engine->GetIOEngine().SaveSession();
    TearDown();
    // Another file under the stored name: the resumed session must not take it.
    cv::imwrite(background->fileName, cv::Mat(20, 30, CV_8UC3, cv::Scalar(0, 0, 255)));

    engine = Create();
    ASSERT_EQ(engine->GetCurrentIndex(), steps) << "the session was resumed";
    ASSERT_TRUE(engine->GetSettings(CURRENT).background);
    const SP<Proc::IDataVideo> served =
        engine->GetBackgroundEngine().GetBackground(ioPath(background->fileName));
    // Either answer is accepted, no image or the stored green one. The red now on disk would mean
    // that the file was opened again.
    if (served) {
        EXPECT_EQ(PixelOf(served, 0, 0), Proc::Color(0, 90, 0, 255));
    }
    EXPECT_EQ(PixelOf(engine->GetVideoPure(), 0, 0), Proc::Color(0, 90, 0, 255));
}

namespace {

// A host handler on the host's thread that undoes, which waits for the history, while the
// removal of an application that holds it reports to the host: the report must not wait for
// the delivery the host's thread is in.
class BackgroundReports : public Background {
protected:
    // A detached removal on the current step that waits at the lab's gate before it runs.
    void StartRemoval(const SP<BackgroundSettings>& background)
    {
        // The gated effect comes first in the list, so the background is not loaded and nothing is
        // cut out until the gate opens.
        lab.Register(EFFECT_A(), {EffectScript::Mode::GATE, 0});
        SettingsCore request;
        request.effects.effects.push_back(IEffectSettings::CreateEffectSettings(EFFECT_A()));
        request.effects.effects.push_back(MakeSP<RemoveBackgroundSettings>());
        request.effects.synchronous = false;
        request.background = background;
        engine->ApplyEffect(request, {});
        // Once the effect has arrived at the gate, the application is surely under way and holds
        // the history; before that an undo might get in ahead of it.
        ASSERT_TRUE(lab.gate.WaitForArrivals(1));
    }
    void LetItGoAndUndo()
    {
        // The gate opens first, because Undo waits for the application to let go of the history.
        // If the application's report then waited for the delivery this thread is in, neither
        // could go on.
        lab.gate.Open();
        engine->Undo();
    }
};

TEST_F(BackgroundReports, AnUnloadableBackgroundsReportWaitsForNoHostDelivery)
{
    Select();
    const SP<BackgroundSettings> missing = MakeSP<BackgroundSettings>();
    missing->fileName = (m_dir.Path() / "missing.png").utf8string();
    StartRemoval(missing);
    std::atomic<bool> undone{false};
    // The host's thread is in the delivery of a failure of its own that waits for no
    // application: a mask file that is not there.
    core.onThrow = [&](const ICoreEventHandler::ThrowEvent& event) {
        // The handler also receives the removal's own OPEN report, so it acts on READ_MASK alone,
        // and the exchange lets it act only once.
        if (event.action == "READ_MASK" && !undone.exchange(true))
            LetItGoAndUndo();
    };
    // The time limit turns a mutual wait into a failed test instead of one that hangs.
    FinishesWithin("a host core handler that undoes during the removal", [&] {
        EXPECT_FALSE(engine->GetIOEngine().ReadMask(ioPath(m_dir.Path() / "no mask.png")));
    });
    EXPECT_TRUE(undone.load());
    ASSERT_TRUE(WaitForClosings(1));
    EXPECT_EQ(Closings()[0].reason, IDrawerEventHandler::REASON_APPLY_FAILED);
    // The order shows that the mask report was already being delivered when the removal made its
    // own.
    EXPECT_EQ(core.Actions(), (std::vector<std::string>{"READ_MASK", "OPEN"}));
    // The handler refers to a local of this test, so it is detached before that local goes away.
    core.onThrow = nullptr;
}

TEST_F(BackgroundReports, TheCutOutsForegroundEventWaitsForNoHostDelivery)
{
    Select();
    // No background is needed here: the removal must succeed, and its foreground event is what
    // could block.
    StartRemoval(nullptr);
    std::atomic<bool> undone{false};
    drawer.onTemporary = [&](const IDrawerEventHandler::DrawerEventFrameTemporary&) {
        // Further temporary frames may follow, so the exchange lets only the first one open the
        // gate and undo.
        if (!undone.exchange(true))
            LetItGoAndUndo();
    };
    FinishesWithin("a host drawer handler that undoes during the removal",
                   [&] { engine->PaintStopWithoutSaving(false); });
    EXPECT_TRUE(undone.load());
    ASSERT_TRUE(WaitForClosings(1));
    EXPECT_EQ(Closings()[0].reason, IDrawerEventHandler::REASON_CHANGE);
    EXPECT_EQ(cutOut.Runs().size(), 1u);
    drawer.onTemporary = nullptr;
}

} // namespace
