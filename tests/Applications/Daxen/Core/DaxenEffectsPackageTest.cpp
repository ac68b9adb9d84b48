// The effects-package painters through the engine: previews rendered on a worker from merged
// requests, and the package committed as one undoable step.
#include "Applications/Daxen/CoreSettings/EffectsSettings/SettingsEffectFacePackage.h"
#include "Applications/Daxen/CoreSettings/SettingsCore.h"
#include "Applications/Daxen/Foundation/DaxenException.h"
#include "Applications/Daxen/Interfaces/IUndoTransactionManager.h"
#include "Applications/Daxen/Painters/Settings/SettingsPainterEffectsPackage.h"
#include "Applications/Daxen/Painters/Settings/SettingsPainterEffectsPackageBlendSource.h"
#include "Applications/Daxen/Painters/Settings/SettingsPainterFace.h"
#include "tests/Applications/Daxen/Core/ApplyFixture.h"
#include "tests/Applications/Daxen/Core/PaintFixture.h"
#include "tests/Applications/Daxen/Painters/RedShift.h"
#include "tests/Support/Bounded.h"

#include <algorithm>
#include <thread>

namespace Kelvor {
namespace Testing {
namespace {

// Both the tools and the requests of these tests carry this one name, and a second stroke with it
// goes on with the package the first one committed.
const std::string PACKAGE = "Package P";

// An effect that fails with a photo-effect code.
class PhotoFailure : public Proc::IOneInputEffectVideo, public RefCountImpl {
public:
    explicit PhotoFailure(int code) : m_code(code) {}
    // The settings are cloned, so the effect keeps its own copy. GetSettings dereferences that
    // copy and is valid only once this has run.
    void SetSettings(const Proc::Settings& settings) override { m_settings = settings.Clone(); }
    const Proc::Settings& GetSettings() const override { return *m_settings; }
    void SetProgressController(const SP<Core::IProgressController>&) override {}
    Core::Property GetStatistics() const override { return {}; }
    void Process(SP<Proc::IDataVideo>&) override
    {
        // Raised before the frame is touched, so a failed run has no partial picture. The code
        // decides what the caller sees: 2 and 3 come out of Paint, 7 does not.
        throw Proc::EffectsPhotoException(m_code, "photo effect failed");
    }

private:
    int m_code;
    std::unique_ptr<Proc::Settings> m_settings;
};

// An effect that fails with something that is no standard exception.
class OddFailure : public PhotoFailure {
public:
    // It has no base class, so a handler for std::exception does not match it; only a catch-all or
    // a handler naming the type does.
    struct Oddity {};
    // The code is never raised, because Process is overridden below; 0 only satisfies the base
    // constructor.
    OddFailure() : PhotoFailure(0) {}
    void Process(SP<Proc::IDataVideo>&) override { throw Oddity(); }
};

// Records the previews the engine shows, with the thread that delivered each.
class PreviewRecorder : public RecordingDrawerHandler {
public:
    // Runs on whichever thread delivers the preview, so the id taken here is that of the
    // deliverer, not of the test. The lock is needed because the test thread reads the same list.
    void HandleFrameTemporary(const DrawerEventFrameTemporary& event) override
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        m_previews.push_back({event.frame, std::this_thread::get_id()});
    }
    // Returns a copy made under the lock, so the caller can index it while a worker appends. The
    // frames themselves are shared through their pointers, not copied.
    std::vector<std::pair<SP<Proc::IDataVideo>, std::thread::id>> Previews() const
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        return m_previews;
    }

private:
    mutable std::mutex m_mutex; // guards m_previews
    std::vector<std::pair<SP<Proc::IDataVideo>, std::thread::id>> m_previews;
};

// Each test begins with an open engine, a recorder on its preview events and two registered
// effects. Tests that need several fresh pictures call Open again within their loops.
class DaxenEffectsPackage : public PaintTest {
protected:
    // The engine has to be open before the recorder can be registered with it. The amounts 10 and
    // 1 make a sum readable: +10 is EFFECT_A alone, +1 is EFFECT_B alone, +11 is each of them
    // once.
    void SetUp() override
    {
        Open();
        engine->GetEventHandlerRegistrator().RegisterDrawerEventHandler(&previews);
        lab.Register(EFFECT_A(), {EffectScript::Mode::ADD, 10});
        lab.Register(EFFECT_B(), {EffectScript::Mode::ADD, 1});
    }
    // The engine goes here and not with the base class: members of this class are destroyed before
    // those of a base, so an engine left open would outlive the lab and the recorder it uses.
    void TearDown() override
    {
        engine->GetEventHandlerRegistrator().UnregisterDrawerEventHandler(&previews);
        engine.reset();
    }

    template <class Settings>
    static SP<Settings> PackageTool()
    {
        SP<Settings> tool = Tool<Settings>();
        tool->SetPackageName(PACKAGE);
        return tool;
    }
    // Builds one settings object per class id, in the order given, under the package name the
    // tools use. A request of no effects at all is written as a plain EffectsSettings instead, and
    // means removal.
    static Daxen::EffectsSettings Request(const std::vector<std::string>& classIds)
    {
        Daxen::EffectsSettings request;
        for (const std::string& classId : classIds)
            request.effects.push_back(Daxen::IEffectSettings::CreateEffectSettings(classId));
        request.package.packageName = PACKAGE;
        return request;
    }
    // Reads the last byte of a pixel, which is blue in an ARGB preview. The pixel size is derived
    // from the row: with 4 bytes per pixel, x = 3 reads byte 3 * 4 + 3 = 15 of row y.
    std::uint8_t Byte(const SP<Proc::IDataVideo>& frame, int x, int y) const
    {
        // The cast picks the const GetPlane, which gives a read-only view of the shared frame.
        const Proc::ConstPlaneView plane = static_cast<const Proc::IDataVideo&>(*frame).GetPlane(0);
        const std::int64_t bytes = plane.GetRowBytes() / plane.GetWidth();
        return plane.GetOffsetPtr(0, y)[x * bytes + bytes - 1];
    }
    // The blue byte of the current picture; previews reach the host as ARGB, blue last.
    std::uint8_t HistoryByte(unsigned x, unsigned y) const { return engine->Pipette(x, y).B(); }
    // Gives the class ids of a step's effects in stored order, so two steps can be compared by
    // their effects without comparing the settings objects.
    std::vector<std::string> ClassIds(unsigned index) const
    {
        std::vector<std::string> ids;
        for (const auto& effect : engine->GetSettings(index).effects.effects)
            ids.push_back(effect->GetClassId());
        return ids;
    }

    EffectLab lab;
    PreviewRecorder previews;
};

TEST_F(DaxenEffectsPackage, APreviewRunsOnAWorkerAndTheStopCommitsThePackageAsOneStep)
{
    const unsigned under = engine->GetCurrentIndex();
    const std::uint8_t before = HistoryByte(3, 3);
    engine->PaintInit(PackageTool<Daxen::SettingsPainterEffectsPackageOneInput>(), nullptr);
    engine->PaintStart(0, 0);
    engine->Paint(Request({EFFECT_A()}), false);

    // There is no wait before this read: the test counts on a Paint that is not deferred to return
    // only once its preview has been delivered, even though another thread delivers it.
    const auto shown = previews.Previews();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_NE(shown[0].second, std::this_thread::get_id());
    // The cast wraps the expected sum to a byte, so that a pixel of 250 is expected to become 4.
    EXPECT_EQ(Byte(shown[0].first, 3, 3), static_cast<std::uint8_t>(before + 10));
    // Previews never touch the history.
    EXPECT_EQ(engine->GetCurrentIndex(), under);

    // A later request replaces the effect of its class and keeps the others.
    engine->Paint(Request({EFFECT_B()}), false);
    ASSERT_EQ(previews.Previews().size(), 2u);
    // 11 is one run of each effect on the untouched picture. Losing EFFECT_A would give 1, and
    // running the merged package on top of the first preview would give 21.
    EXPECT_EQ(Byte(previews.Previews()[1].first, 3, 3), static_cast<std::uint8_t>(before + 11));

    ASSERT_TRUE(engine->PaintStop(NO_POINT, NO_POINT, false));
    // Two requests and two previews still make a single step, so the one Undo below takes back the
    // whole package.
    ASSERT_EQ(engine->GetCurrentIndex(), under + 1);
    EXPECT_EQ(engine->GetSettings(CURRENT).effects.package.packageName, PACKAGE);
    EXPECT_EQ(engine->GetSettings(CURRENT).effects.effects.size(), 2u);
    EXPECT_EQ(HistoryByte(3, 3), static_cast<std::uint8_t>(before + 11));
    engine->Undo();
    EXPECT_EQ(HistoryByte(3, 3), before);
}

// The stop's commit applies the package on the engine's threads and waits for it; inside the
// host's own transaction that application works on the transaction's hold, as part of it.
TEST_F(DaxenEffectsPackage, AStopInsideAHostTransactionCommitsThePackageAsPartOfIt)
{
    // Both rounds use the same engine, and each leaves a further step behind, so the index and the
    // pixel are read anew every time.
    for (const bool commit : {true, false}) {
        SCOPED_TRACE(commit ? "committed" : "rolled back");
        const unsigned under = engine->GetCurrentIndex();
        const std::uint8_t before = HistoryByte(3, 3);
        Daxen::IUndoTransactionManager& transactions = engine->GetTransactionManager();
        // The bound turns a deadlock between the stop, which waits for the engine's threads, and
        // the transaction, which holds the history, into a failure with this name instead of a
        // hanging test.
        FinishesWithin("a package stroke stopped inside the host's transaction", [&] {
            transactions.TransactionStart();
            engine->PaintInit(PackageTool<Daxen::SettingsPainterEffectsPackageOneInput>(), nullptr);
            engine->PaintStart(0, 0);
            engine->Paint(Request({EFFECT_A()}), false);
            ASSERT_TRUE(engine->PaintStop(NO_POINT, NO_POINT, false));
            // The step and its picture are already visible inside the transaction, before it is
            // committed or rolled back.
            EXPECT_EQ(engine->GetCurrentIndex(), under + 1);
            EXPECT_EQ(HistoryByte(3, 3), static_cast<std::uint8_t>(before + 10));
            if (commit)
                transactions.TransactionCommit();
            else
                transactions.TransactionRollback();
        });
        EXPECT_EQ(engine->GetCurrentIndex(), commit ? under + 1 : under);
        EXPECT_EQ(HistoryByte(3, 3), commit ? static_cast<std::uint8_t>(before + 10) : before);
        EXPECT_TRUE(core.ThrowEvents().empty());
        // Nothing of it lands afterwards: an application of the engine's runs at once.
        engine->ApplyEffect(Request({EFFECT_B()}), {});
        // One step on top of what the transaction left: under + 2 after a commit, under + 1 after
        // a rollback. A late step of the stroke would make the index higher.
        EXPECT_EQ(engine->GetCurrentIndex(), (commit ? under + 1 : under) + 1);
    }
}

// The position of the null matters: behind a real effect it is passed over, while as the first
// entry it resets the package, as the last test shows.
TEST_F(DaxenEffectsPackage, ANullEntryAfterTheFirstIsSkipped)
{
    const unsigned under = engine->GetCurrentIndex();
    const std::uint8_t before = HistoryByte(3, 3);
    engine->PaintInit(PackageTool<Daxen::SettingsPainterEffectsPackageOneInput>(), nullptr);
    engine->PaintStart(0, 0);
    Daxen::EffectsSettings request = Request({EFFECT_A()});
    request.effects.push_back(nullptr);
    request.effects.push_back(Daxen::IEffectSettings::CreateEffectSettings(EFFECT_B()));
    engine->Paint(request, false);
    ASSERT_EQ(previews.Previews().size(), 1u);
    EXPECT_EQ(Byte(previews.Previews()[0].first, 3, 3), static_cast<std::uint8_t>(before + 11));

    ASSERT_TRUE(engine->PaintStop(NO_POINT, NO_POINT, false));
    ASSERT_EQ(engine->GetCurrentIndex(), under + 1);
    // Two effects from three entries: the null is dropped from the committed package and not only
    // from the preview.
    EXPECT_EQ(engine->GetSettings(CURRENT).effects.effects.size(), 2u);
}

// The package is edited from the picture beneath it, not stacked on its own result, and removing
// it adds a step instead of taking one away from the history.
TEST_F(DaxenEffectsPackage, AContinuedPackageRenewsItsEffectsAndAnEmptyRequestRemovesIt)
{
    const unsigned under = engine->GetCurrentIndex();
    const std::uint8_t before = HistoryByte(3, 3);
    engine->PaintInit(PackageTool<Daxen::SettingsPainterEffectsPackageOneInput>(), nullptr);
    engine->PaintStart(0, 0);
    engine->Paint(Request({EFFECT_A(), EFFECT_B()}), false);
    ASSERT_TRUE(engine->PaintStop(NO_POINT, NO_POINT, false));
    ASSERT_EQ(engine->GetCurrentIndex(), under + 1);

    // The second use starts from the step under the package, with its effects taken over.
    engine->PaintInit(PackageTool<Daxen::SettingsPainterEffectsPackageOneInput>(), nullptr);
    engine->PaintStart(0, 0);
    engine->Paint(Request({EFFECT_B()}), false);
    ASSERT_EQ(previews.Previews().size(), 2u);
    // EFFECT_A is not in this request, yet its 10 is there: it was taken over from the stored
    // step. Starting from the package's own picture would have counted an effect twice, at least
    // 12 in all.
    EXPECT_EQ(Byte(previews.Previews()[1].first, 3, 3), static_cast<std::uint8_t>(before + 11));
    // A request without effects empties the package, the one just previewed as well as the effects
    // taken over.
    engine->Paint(Daxen::EffectsSettings(), false);
    ASSERT_TRUE(engine->PaintStop(NO_POINT, NO_POINT, false));

    // The removal is a step of its own above the package, with the effects and the picture of the
    // step under it.
    ASSERT_EQ(engine->GetCurrentIndex(), under + 2);
    EXPECT_EQ(ClassIds(CURRENT), ClassIds(under));
    EXPECT_EQ(HistoryByte(3, 3), before);
}

TEST_F(DaxenEffectsPackage, OnlyPhotoFailuresTwoAndThreeReachTheCallerAndThePainterStaysUsable)
{
    struct Case {
        int code;
        bool thrown;
    };
    for (const Case& c : {Case{2, true}, Case{3, true}, Case{7, false}}) {
        SCOPED_TRACE(c.code);
        // Kept in a local of the loop body so that each round registers its own failure under the
        // same class id. The code is captured by value, so the factory does not depend on the loop
        // variable.
        const auto failing = Proc::ScopedEffectRegistration::One(
            EFFECT_C(), Proc::ImplNames::DEFAULT,
            [code = c.code](const Proc::EffectArgument&) { return MakeSP<PhotoFailure>(code); });
        // The recorder is not cleared between the rounds, so the checks compare with the count at
        // the start of the round.
        const std::size_t shownBefore = previews.Previews().size();
        engine->PaintInit(PackageTool<Daxen::SettingsPainterEffectsPackageOneInput>(), nullptr);
        engine->PaintStart(0, 0);
        if (c.thrown) {
            EXPECT_THROW(engine->Paint(Request({EFFECT_C()}), false), Proc::EffectsPhotoException);
        } else {
            EXPECT_NO_THROW(engine->Paint(Request({EFFECT_C()}), false));
        }
        EXPECT_EQ(previews.Previews().size(), shownBefore);
        // The failed run released the painter: a second request runs again, and the stop
        // does not wait for a run that has ended.
        if (c.thrown) {
            // EFFECT_A does not fail by itself. Requests merge into the package, which still holds
            // EFFECT_C, so the second run fails in the same way.
            EXPECT_THROW(engine->Paint(Request({EFFECT_A()}), false), Proc::EffectsPhotoException);
        } else {
            EXPECT_NO_THROW(engine->Paint(Request({EFFECT_A()}), false));
        }
        EXPECT_EQ(previews.Previews().size(), shownBefore);
        // The package still contains the failing effect, so the stop's result is left unchecked;
        // the call ends the stroke before the next round.
        engine->PaintStop(NO_POINT, NO_POINT, false);
    }
}

TEST_F(DaxenEffectsPackage, AFailureOfAnyKindInARunIsLoggedAndThePainterStaysUsable)
{
    const auto failing = Proc::ScopedEffectRegistration::One(
        EFFECT_C(), Proc::ImplNames::DEFAULT,
        [](const Proc::EffectArgument&) { return MakeSP<OddFailure>(); });
    const std::uint8_t before = HistoryByte(3, 3);
    engine->PaintInit(PackageTool<Daxen::SettingsPainterEffectsPackageOneInput>(), nullptr);
    engine->PaintStart(0, 0);
    // Unlike the photo codes 2 and 3, this failure does not reach the caller; the missing preview
    // is what shows it here.
    EXPECT_NO_THROW(engine->Paint(Request({EFFECT_C()}), false));
    EXPECT_TRUE(previews.Previews().empty());
    // The package still holds the failing effect: replace it, and the next run shows.
    Daxen::EffectsSettings replaced = Request({EFFECT_A()});
    // Another request alone would merge with the failing effect. Dropping the stroke discards the
    // package, and PaintStart then begins an empty one with the tool of the earlier PaintInit.
    engine->PaintStopWithoutSaving(true);
    engine->PaintStart(0, 0);
    EXPECT_NO_THROW(engine->Paint(replaced, false));
    ASSERT_EQ(previews.Previews().size(), 1u);
    EXPECT_TRUE(engine->PaintStop(NO_POINT, NO_POINT, false));
    // Exactly 10: the committed package holds EFFECT_A alone, and nothing of the dropped stroke
    // remains.
    EXPECT_EQ(HistoryByte(3, 3), static_cast<std::uint8_t>(before + 10));
}

TEST_F(DaxenEffectsPackage, APreviewAreaLimitsTheRunAndAnAreaOutsideThePictureMeansTheWhole)
{
    struct Case {
        Proc::CropInfo area;
        bool cropped;
    };
    // The fields are left, right, top, bottom. An empty area, a reversed one and one wholly beside
    // the picture all count as no limit. The last area only overhangs the right and bottom edges,
    // so it still limits the run to the part inside.
    const Case cases[] = {
        {{10, 30, 5, 20}, true},
        {{0, 0, 0, 0}, false},
        {{0, WIDTH, 0, HEIGHT}, false},
        {{30, 10, 5, 20}, false},
        {{WIDTH + 5, WIDTH + 10, 5, 20}, false},
        {{35, WIDTH + 100, 25, HEIGHT + 100}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.area.left << "," << c.area.right);
        // Pixel (1, 1) lies outside both limiting areas, so it changes only when the whole picture
        // is processed.
        const std::uint8_t before = HistoryByte(1, 1);
        // The remainder keeps the read inside the picture for the area that starts at WIDTH + 5,
        // which gives column 5. The limiting areas start inside, so for them it is the true
        // corner.
        const std::uint8_t inside = HistoryByte(c.area.left % WIDTH, c.area.top % HEIGHT);
        SP<Daxen::SettingsPainterEffectsPackageOneInput> tool =
            PackageTool<Daxen::SettingsPainterEffectsPackageOneInput>();
        tool->SetProcessingArea(c.area);
        engine->PaintInit(tool, nullptr);
        engine->PaintStart(0, 0);
        engine->Paint(Request({EFFECT_A()}), false);
        // The last entry is this round's preview, as earlier ones stay in the recorder. Holding
        // the pointer keeps the frame alive after the returned list is gone.
        const SP<Proc::IDataVideo> shown = previews.Previews().back().first;
        engine->PaintStop(NO_POINT, NO_POINT, false);
        // A limited run still shows a picture of full width, with the pixels outside the area
        // unchanged.
        ASSERT_EQ(shown->GetFrameInfo().width, WIDTH);
        EXPECT_EQ(Byte(shown, 1, 1), c.cropped ? before : static_cast<std::uint8_t>(before + 10));
        if (c.cropped) {
            EXPECT_EQ(Byte(shown, c.area.left, c.area.top), static_cast<std::uint8_t>(inside + 10));
        }
        // Takes back the step the stop committed, so every area is tried on the same picture.
        engine->Undo();
    }
}

TEST_F(DaxenEffectsPackage, BlendSourceWantsItsSelectionAndCommitsAWholePictureWithoutAPreview)
{
    SP<Daxen::SettingsPainterEffectsPackageBlendSource> required =
        PackageTool<Daxen::SettingsPainterEffectsPackageBlendSource>();
    // Mode 2 insists on a selection, and none has been painted. Mode 1, used further down, starts
    // without one.
    required->SetMaskMode(2);
    engine->PaintInit(required, nullptr);
    // Caught by hand, because both the code and the text of the exception are checked.
    try {
        engine->PaintStart(0, 0);
        ADD_FAILURE() << "no selection, yet the stroke started";
    } catch (const Daxen::DaxenException& error) {
        EXPECT_EQ(error.GetErrorCode(), Daxen::DAXEN_ERROR_MISSING_SECOND_INPUT);
        EXPECT_EQ(error.GetDescription(), "Selection required");
    }
    // Ends the stroke whose start was refused, before another tool is initialised.
    engine->PaintStop(NO_POINT, NO_POINT, false);

    const unsigned under = engine->GetCurrentIndex();
    const std::uint8_t before = HistoryByte(3, 3);
    SP<Daxen::SettingsPainterEffectsPackageBlendSource> tool =
        PackageTool<Daxen::SettingsPainterEffectsPackageBlendSource>();
    tool->SetMaskMode(1);
    engine->PaintInit(tool, nullptr);
    engine->PaintStart(0, 0);
    Daxen::EffectsSettings request = Request({EFFECT_A()});
    request.package.blendSource = 40;
    // Deferred: no run before the stop.
    engine->Paint(request, true);
    ASSERT_TRUE(engine->PaintStop(NO_POINT, NO_POINT, false));

    ASSERT_EQ(engine->GetCurrentIndex(), under + 1);
    EXPECT_EQ(engine->GetVideoInfo(CURRENT).width, WIDTH);
    EXPECT_EQ(engine->GetVideoInfo(CURRENT).height, HEIGHT);
    EXPECT_EQ(engine->GetMask(CURRENT), nullptr);
    const Daxen::EffectsSettingsPackage& package = engine->GetSettings(CURRENT).effects.package;
    EXPECT_EQ(package.blendSource, 40);
    // With no earlier package to go on with, the step beneath is both the package's base and the
    // source that is blended in.
    EXPECT_EQ(package.packageIndex, under);
    EXPECT_EQ(package.effectIndex, under);
    // The source step's own picture is left as it was.
    engine->Undo();
    EXPECT_EQ(HistoryByte(3, 3), before);
}

// With a selection the source is blended in through it, on a picture without alpha as on one
// with it; without one it is blended over the whole picture.
TEST_F(DaxenEffectsPackage, BlendSourceBlendsThroughTheSelectionOnOpaqueAndAlphaPictures)
{
    // The set runs in class id order: a grayscale comes before the image blender.
    const std::string& effect = Proc::SettingsEffectGrayscale::CLASS_ID;
    // Puts a red shift of 10 in place of the grayscale under its class id: the result can be
    // measured, while the order of the set stays that of the real id.
    const RedShift shift(effect, 10);
    const struct Case {
        const char* name;
        bool alpha;
        bool selection;
        std::uint32_t maskMode;
    } cases[] = {
        {"opaque, no selection", false, false, 1},
        {"opaque, selection", false, true, 1},
        {"opaque, selection required", false, true, 2},
        {"alpha, no selection", true, false, 1},
        {"alpha, selection", true, true, 1},
        {"alpha, selection required", true, true, 2},
    };
    // Columns 10 to 19 and rows 5 to 14, as br() is the exclusive corner (20, 15). The probe (12,
    // 8) is inside and (30, 20) outside.
    const cv::Rect selected(10, 5, 10, 10);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Nothing in the loop switches back to the opaque picture, so the opaque cases have to
        // stay ahead of the alpha ones in the table.
        if (c.alpha)
            UseAlphaPicture(cv::Mat(HEIGHT, WIDTH, CV_8UC1, cv::Scalar(255)));
        Open();
        if (c.selection) {
            const SP<Proc::IDataVideo> mask = engine->CreateEmptyMask();
            Proc::PlaneView plane = mask->GetPlane(0);
            for (int y = selected.y; y < selected.br().y; ++y)
                for (int x = selected.x; x < selected.br().x; ++x)
                    plane.GetOffsetPtr(x, y)[0] = 255;
            Daxen::MaskInfo info;
            info.right = WIDTH;
            info.bottom = HEIGHT;
            // This sets the selection directly, without a stroke, and has to come before
            // PaintStart, where mode 2 looks for it.
            engine->Paint(mask, info);
        }
        const std::uint8_t inside = engine->Pipette(12, 8).R();
        const std::uint8_t outside = engine->Pipette(30, 20).R();
        SP<Daxen::SettingsPainterEffectsPackageBlendSource> tool =
            PackageTool<Daxen::SettingsPainterEffectsPackageBlendSource>();
        tool->SetMaskMode(c.maskMode);
        engine->PaintInit(tool, nullptr);
        ASSERT_NO_THROW(engine->PaintStart(0, 0));
        Daxen::EffectsSettings request = Request({effect});
        // The source in full where it is blended in.
        request.package.blendSource = 255;
        EXPECT_NO_THROW(engine->Paint(request, false));
        ASSERT_TRUE(engine->PaintStop(NO_POINT, NO_POINT, false));
        // The source is the picture before the effect, so full blending hides the shift. With a
        // selection that happens only within it, and the pixel outside keeps its 10. Without one
        // the source covers everything and neither pixel changes.
        EXPECT_EQ(engine->Pipette(12, 8).R(), inside);
        EXPECT_EQ(engine->Pipette(30, 20).R(), std::uint8_t(c.selection ? outside + 10 : outside));
        EXPECT_EQ(engine->GetMask(CURRENT) != nullptr, c.selection) << "the step keeps it";
    }
}

TEST_F(DaxenEffectsPackage, AFacePackageRecordsTheFirstEffectForTheCurrentFaceAndRejectsABadIndex)
{
    std::vector<Proc::Face> faces;
    // The frames span columns 0 to 8, 12 to 20 and 24 to 32, so no two faces overlap.
    for (int i = 0; i < 3; ++i)
        faces.emplace_back(Proc::Outline(), Proc::Eyebrows(), Proc::Nose(), Proc::Eyes(),
                           Proc::Mouth(), Proc::Face::Frame({i * 12, 2}, {i * 12 + 8, 10}));
    SP<Daxen::SettingsPainterFace> tool = PackageTool<Daxen::SettingsPainterFace>();
    tool->SetFaces(faces);
    tool->SetCurrentIndex(1);
    engine->PaintInit(tool, nullptr);
    engine->PaintStart(0, 0);
    engine->Paint(Request({EFFECT_A(), EFFECT_B()}), false);
    ASSERT_TRUE(engine->PaintStop(NO_POINT, NO_POINT, false));

    const auto& effects = engine->GetSettings(CURRENT).effects.effects;
    // The step holds one wrapper effect for the whole package; the effect chosen for a face is
    // kept in that face's item, not in this list.
    ASSERT_EQ(effects.size(), 1u);
    ASSERT_EQ(effects[0]->GetClassId(), Daxen::SettingsEffectFacePackage::CLASS_ID);
    const auto& items =
        dynamic_cast<const Daxen::SettingsEffectFacePackage&>(effects[0]->GetEffectSettings())
            .GetItems();
    // Every face given to the tool has an item, and those without an effect hold null. An item's
    // effect therefore has to be tested before it is used.
    ASSERT_EQ(items.size(), 3u);
    EXPECT_EQ(items[0].effect, nullptr);
    ASSERT_NE(items[1].effect, nullptr);
    // Both effects have the middle priority: the first is the smaller class id.
    EXPECT_EQ(items[1].effect->GetClassId(), std::min(EFFECT_A(), EFFECT_B()));
    EXPECT_EQ(items[2].effect, nullptr);
    EXPECT_EQ(items[2].face, faces[2]);

    tool->SetCurrentIndex(3);
    // With three faces, index 3 is one past the last. The block covers both calls, so the test
    // does not fix which of them refuses it.
    EXPECT_ANY_THROW({
        engine->PaintInit(tool, nullptr);
        engine->PaintStart(0, 0);
    });
    engine->PaintStop(NO_POINT, NO_POINT, false);
}

TEST_F(DaxenEffectsPackage, ASecondFaceStrokeRestoresOnlyItsFaceAndKeepsTheStoredItems)
{
    struct Case {
        const char* name;
        // Both corners of a face frame belong to the face.
        Proc::Face::Frame box;
        Point inside;
        Point outside;
    };
    // The probes sit on the border: the first and third boxes are read at their inclusive corner
    // and one pixel diagonally past it. The second is clipped by the picture, so its outer probe
    // is the column just left of the box, 33 against 34.
    const Case cases[] = {
        {"a box in the picture", {{24, 2}, {32, 10}}, {32, 10}, {33, 11}},
        {"a box past the right and bottom edges", {{34, 20}, {60, 50}}, {39, 29}, {33, 29}},
        {"a box before the left and top edges", {{-5, -5}, {6, 6}}, {6, 6}, {7, 7}},
    };
    const auto face = [](const Proc::Face::Frame& box) {
        return Proc::Face(Proc::Outline(), Proc::Eyebrows(), Proc::Nose(), Proc::Eyes(),
                          Proc::Mouth(), box);
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The recorder must leave the old engine before Open replaces it, and join the new one
        // afterwards, or this round's previews would go unrecorded.
        engine->GetEventHandlerRegistrator().UnregisterDrawerEventHandler(&previews);
        Open();
        engine->GetEventHandlerRegistrator().RegisterDrawerEventHandler(&previews);
        const unsigned under = engine->GetCurrentIndex();
        const std::uint8_t inside = HistoryByte(c.inside.first, c.inside.second);
        const std::uint8_t outside = HistoryByte(c.outside.first, c.outside.second);
        const std::vector<Proc::Face> faces = {face({{0, 20}, {8, 28}}), face({{12, 2}, {20, 10}}),
                                               face(c.box)};
        SP<Daxen::SettingsPainterFace> tool = PackageTool<Daxen::SettingsPainterFace>();
        tool->SetFaces(faces);
        tool->SetCurrentIndex(1);
        engine->PaintInit(tool, nullptr);
        engine->PaintStart(0, 0);
        engine->Paint(Request({EFFECT_A()}), false);
        ASSERT_TRUE(engine->PaintStop(NO_POINT, NO_POINT, false));

        // The second stroke edits face 2; the faces it is given differ from the stored ones.
        SP<Daxen::SettingsPainterFace> again = PackageTool<Daxen::SettingsPainterFace>();
        // Face 0 is given another frame on purpose. The check of the stored item further down
        // shows that the package keeps the faces of its first stroke and ignores these.
        again->SetFaces({face({{1, 1}, {2, 2}}), faces[1], faces[2]});
        again->SetCurrentIndex(2);
        engine->PaintInit(again, nullptr);
        engine->PaintStart(0, 0);
        engine->Paint(Request({EFFECT_B()}), false);
        ASSERT_TRUE(engine->PaintStop(NO_POINT, NO_POINT, false));

        ASSERT_EQ(engine->GetCurrentIndex(), under + 2);
        // Inside face 2's box the picture under the package got the new effect alone; outside
        // it the first stroke's picture got it too.
        EXPECT_EQ(HistoryByte(c.inside.first, c.inside.second), std::uint8_t(inside + 1));
        // The first stroke added 10 even out here, since its effect is not confined to face 1; the
        // second adds 1. Inside the box the 10 is gone, because those pixels were first put back
        // to the picture under the package.
        EXPECT_EQ(HistoryByte(c.outside.first, c.outside.second), std::uint8_t(outside + 11));
        const Daxen::SettingsCore& step = engine->GetSettings(CURRENT);
        // The base stays the step under the first stroke, although the second one was made on top
        // of that stroke. This is what lets an emptied stroke return to the original picture.
        EXPECT_EQ(step.effects.package.packageIndex, under);
        ASSERT_EQ(step.effects.effects.size(), 1u);
        const auto& package = dynamic_cast<const Daxen::SettingsEffectFacePackage&>(
            step.effects.effects[0]->GetEffectSettings());
        EXPECT_EQ(package.GetCurrentIndex(), 2u);
        const auto& items = package.GetItems();
        ASSERT_EQ(items.size(), 3u);
        EXPECT_EQ(items[0].face, faces[0]);
        EXPECT_EQ(items[0].effect, nullptr);
        // The item of face 1 survives a stroke that edited face 2 only.
        ASSERT_NE(items[1].effect, nullptr);
        EXPECT_EQ(items[1].effect->GetClassId(), EFFECT_A());
        ASSERT_NE(items[2].effect, nullptr);
        EXPECT_EQ(items[2].effect->GetClassId(), EFFECT_B());

        // An emptied third stroke takes the package off every face: the picture under it.
        engine->PaintInit(again, nullptr);
        engine->PaintStart(0, 0);
        // The tool still points at face 2, yet an empty request clears the effects of all the
        // faces, not just that one.
        engine->Paint(Daxen::EffectsSettings(), false);
        ASSERT_TRUE(engine->PaintStop(NO_POINT, NO_POINT, false));
        ASSERT_EQ(engine->GetCurrentIndex(), under + 3);
        EXPECT_EQ(HistoryByte(c.inside.first, c.inside.second), inside);
        EXPECT_EQ(HistoryByte(c.outside.first, c.outside.second), outside);
        EXPECT_EQ(ClassIds(CURRENT), ClassIds(under));
    }
}

// A leading null outweighs whatever follows it: EFFECT_B in the same request is not applied, and
// the package committed earlier is undone by a new step.
TEST_F(DaxenEffectsPackage, ARequestWhoseFirstEntryIsNullResetsThePackage)
{
    const unsigned under = engine->GetCurrentIndex();
    const std::uint8_t before = HistoryByte(3, 3);
    engine->PaintInit(PackageTool<Daxen::SettingsPainterEffectsPackageOneInput>(), nullptr);
    engine->PaintStart(0, 0);
    engine->Paint(Request({EFFECT_A()}), false);
    ASSERT_TRUE(engine->PaintStop(NO_POINT, NO_POINT, false));

    engine->PaintInit(PackageTool<Daxen::SettingsPainterEffectsPackageOneInput>(), nullptr);
    engine->PaintStart(0, 0);
    Daxen::EffectsSettings request = Request({EFFECT_B()});
    request.effects.insert(request.effects.begin(), nullptr);
    engine->Paint(request, false);
    // The single preview is the one of the first stroke.
    EXPECT_EQ(previews.Previews().size(), 1u) << "a reset shows no preview";
    ASSERT_TRUE(engine->PaintStop(NO_POINT, NO_POINT, false));

    ASSERT_EQ(engine->GetCurrentIndex(), under + 2);
    // Had EFFECT_B been taken from the request, the pixel would be before + 1; had the old package
    // been kept, at least before + 10.
    EXPECT_EQ(HistoryByte(3, 3), before) << "the reset package repeats the step under it";
}

} // namespace
} // namespace Testing
} // namespace Kelvor
