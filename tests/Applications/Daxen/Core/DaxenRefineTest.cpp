// The refine brush through the engine: its matting job on the painter worker (inputs, commits,
// failures, teardown) and the smooth background-removal painter's commit and start rule.
#include "Applications/Daxen/CoreSettings/ShapeInfo/LassoInfo.h"
#include "Applications/Daxen/Interfaces/IDrawerEventHandler.h"
#include "Applications/Daxen/Interfaces/IUndoTransactionManager.h"
#include "Applications/Daxen/Painters/SelBrushRefineRemoveBackground.h"
#include "Applications/Daxen/Painters/Settings/SettingsPainterSel.h"
#include "Applications/Daxen/Painters/Settings/SettingsPainterSelRemoveBackground.h"
#include "Applications/Daxen/Painters/Settings/SettingsPainterSelSmoothRemoveBackground.h"
#include "Platform/Proc/EffectFactory.h"
#include "Platform/Proc/EffectSettings/All.h"
#include "Platform/Proc/ImplNames.h"
#include "tests/Applications/Daxen/Core/PaintFixture.h"
#include "tests/Support/Bounded.h"
#include "tests/Support/Gate.h"
#include "tests/Support/ProgressRecorder.h"
#include "tests/Support/RecordingHandlers.h"
#include "tests/Support/WaitFor.h"

#include <atomic>
#include <chrono>
#include <mutex>
#include <stdexcept>
#include <thread>

namespace Kelvor {
namespace Testing {
namespace {

using namespace Daxen;

constexpr std::uint8_t EDGE = IDaxenBrush::INDEX_SELECT_REFINE_EDGE;
// What the recording matting effect writes where it was given the unknown mark.
constexpr std::uint8_t MATTED = 200;
// The object of the segmented mask.
const cv::Rect OBJECT(10, 8, 20, 14);

// A matting effect registered by class id: it records its inputs and answers its merged input
// with the unknown mark replaced by MATTED, no frame, or an exception.
class MattingLab {
public:
    enum class Mode { RESULT, NONE, THROW };

    MattingLab()
        : m_registration(Proc::ScopedEffectRegistration::Var(
              Proc::SettingsEffectMatting::CLASS_ID, Proc::ImplNames::DEFAULT,
              [this](const Proc::EffectArgument&) { return MakeSP<Effect>(*this); }))
    {
    }

    Mode mode = Mode::RESULT;
    // When set, every run waits here first.
    std::atomic<bool> holdAtGate{false};
    Gate gate;

    // The merged inputs of the runs, as matrices of their own.
    std::vector<cv::Mat> Merged() const
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        return m_merged;
    }
    int Runs() const { return int(Merged().size()); }
    int Ended() const { return m_ended.load(); }

private:
    static cv::Mat ToMat(const SP<Proc::IDataVideo>& frame)
    {
        const Proc::ConstPlaneView plane = static_cast<const Proc::IDataVideo&>(*frame).GetPlane(0);
        return cv::Mat(plane.GetHeight(), plane.GetWidth(), CV_8UC1,
                       const_cast<std::uint8_t*>(plane.GetData()), std::size_t(plane.GetPitch()))
            .clone();
    }

    class Effect : public Proc::IVarInputEffectVideo, public RefCountImpl {
    public:
        explicit Effect(MattingLab& lab) : m_lab(lab) {}
        void SetSettings(const Proc::Settings&) override {}
        const Proc::Settings& GetSettings() const override { return m_settings; }
        void SetProgressController(const SP<Core::IProgressController>&) override {}
        Core::Property GetStatistics() const override { return Core::Property(std::string()); }

        SP<Proc::IDataVideo> Process(const Proc::DataVideoList& inputs) override
        {
            struct Ended {
                MattingLab& lab;
                ~Ended() { ++lab.m_ended; }
            } ended{m_lab};
            if (m_lab.holdAtGate.load())
                m_lab.gate.Pass();
            const cv::Mat merged = ToMat(inputs.at(1));
            {
                const std::lock_guard<std::mutex> lock(m_lab.m_mutex);
                m_lab.m_merged.push_back(merged);
            }
            if (m_lab.mode == Mode::THROW)
                throw std::runtime_error("matting failed");
            if (m_lab.mode == Mode::NONE)
                return nullptr;
            SP<Proc::IDataVideo> result = inputs.at(1)->Copy(Proc::IDataVideo::COPY_DEEP);
            Proc::PlaneView plane = result->GetPlane(0);
            for (int y = 0; y < plane.GetHeight(); ++y)
                for (int x = 0; x < plane.GetWidth(); ++x)
                    if (*plane.GetOffsetPtr(x, y) == 128)
                        *plane.GetOffsetPtr(x, y) = MATTED;
            return result;
        }

    private:
        MattingLab& m_lab;
        Proc::SettingsEffectMatting m_settings;
    };

    mutable std::mutex m_mutex; // guards m_merged
    std::vector<cv::Mat> m_merged;
    std::atomic<int> m_ended{0};
    Proc::ScopedEffectRegistration m_registration;
};

// Commits values (the picture's size) as the selection, with settings and blender.
void CommitMarks(IDaxen& engine, const cv::Mat& values, const SP<const ISettingsPainter>& settings,
                 const Blender::IBlender::Initializer& blender)
{
    SP<Proc::IDataVideo> mask = engine.CreateEmptyMask();
    Proc::PlaneView plane = mask->GetPlane(0);
    for (int y = 0; y < values.rows; ++y)
        for (int x = 0; x < values.cols; ++x)
            *plane.GetOffsetPtr(x, y) = values.at<std::uint8_t>(y, x);
    MaskInfo info;
    info.right = std::uint32_t(values.cols);
    info.bottom = std::uint32_t(values.rows);
    info.infoEx = MaskInfo::MaskInfoEx(settings, blender);
    engine.Paint(mask, info);
}

class DaxenRefine : public PaintTest {
protected:
    void SetUp() override
    {
        Open(3, 0, EDGE);
        engine->GetEventHandlerRegistrator().RegisterDrawerEventHandler(&frames);
        engine->GetEventHandlerRegistrator().RegisterCoreEventHandler(&core);
    }
    // The engine goes first: its teardown joins the painter worker, which may still be
    // delivering a commit's events to the handlers and creating the lab's effect.
    void TearDown() override { engine = nullptr; }

    // A segmentation result: object (90) inside OBJECT, background (91) around it, drawn by the
    // palette blender with the object brush's settings.
    void Segmented()
    {
        cv::Mat marks(HEIGHT, WIDTH, CV_8UC1, cv::Scalar(IDaxenBrush::INDEX_SELECT_BACKGROUND));
        marks(OBJECT).setTo(IDaxenBrush::INDEX_SELECT_FOREGROUND);
        CommitMask(marks, Tool<SettingsPainterSelBrushForegroundRemoveBackground>(),
                   Blender::IBlender::Initializer::Palette());
    }

    void CommitMask(const cv::Mat& values, const SP<const ISettingsPainter>& settings,
                    const Blender::IBlender::Initializer& blender)
    {
        CommitMarks(*engine, values, settings, blender);
    }

    // The base a refine stroke starts from over Segmented(): the object filled with 255.
    cv::Mat Base()
    {
        engine->PaintInit(refine, nullptr);
        engine->PaintStart(NO_POINT, NO_POINT);
        EXPECT_TRUE(engine->PaintStop(NO_POINT, NO_POINT, true));
        const cv::Mat base = Mask();
        engine->Undo();
        return base;
    }

    // Waits until the pixel (x, y) of the current mask is matted.
    bool MattedAt(int x, int y) const
    {
        return WaitFor([&] { return Mask().at<std::uint8_t>(y, x) == MATTED; });
    }

    MattingLab lab;
    RecordingDrawerHandler frames;
    RecordingCoreHandler core;
    const SP<SettingsPainterSelBrushRefineRemoveBackground> refine =
        Tool<SettingsPainterSelBrushRefineRemoveBackground>();
};

// A lasso item over the square [x0, x1] x [y0, y1].
ShapeInfo LassoItem(int x0, int y0, int x1, int y1)
{
    using LassoInfoDetails::Point;
    LassoInfo item(IToolsId::NONE);
    item.GetRenderingType().Lassos() = {
        {{Point(x0, y0, false), Point(x1, y0, false), Point(x1, y1, false), Point(x0, y1, false)},
         false}};
    return ShapeInfo(item);
}

TEST_F(DaxenRefine, AForcedSaveWithoutStrokesCommitsTheBaseAtOnceAndRunsNoMatting)
{
    Segmented();
    engine->PaintInit(refine, nullptr);
    engine->PaintStart(NO_POINT, NO_POINT);
    EXPECT_TRUE(engine->PaintStop(NO_POINT, NO_POINT, true));
    // Read at once: a commit on another thread could not be counted on here.
    const cv::Mat mask = Mask();
    EXPECT_EQ(mask.at<std::uint8_t>(15, 20), 255) << "the object, outlined and filled";
    EXPECT_EQ(mask.at<std::uint8_t>(2, 2), 0);
    EXPECT_EQ(engine->GetMaskInfo(CURRENT).infoEx.blender.GetMaskType(),
              Blender::IBlender::Initializer::MASK_TYPE_FRAME);
    EXPECT_EQ(lab.Runs(), 0);
}

TEST_F(DaxenRefine, AStrokeIsMattedWithTheUnknownMarkAndCommittedByTheWorker)
{
    Segmented();
    const cv::Mat base = Base();
    Stroke(refine, {{OBJECT.x, 15}, {OBJECT.x + 1, 15}});
    ASSERT_TRUE(MattedAt(OBJECT.x, 15));
    ASSERT_EQ(lab.Runs(), 1);

    // The merged input covers the stroked pixels only: 128 where the stroke painted its edge
    // mark, the base elsewhere.
    const cv::Mat merged = lab.Merged().front();
    const cv::Mat mask = Mask();
    ASSERT_LT(merged.cols, WIDTH);
    int unknown = 0;
    for (int y = 0; y < HEIGHT; ++y)
        for (int x = 0; x < WIDTH; ++x) {
            const bool matted = mask.at<std::uint8_t>(y, x) == MATTED;
            unknown += matted;
            if (!matted) {
                EXPECT_EQ(mask.at<std::uint8_t>(y, x), base.at<std::uint8_t>(y, x))
                    << x << "," << y;
            }
        }
    EXPECT_GT(unknown, 0);
    EXPECT_EQ(cv::countNonZero(merged == 128), unknown);
    EXPECT_EQ(cv::countNonZero(merged == EDGE), 0);
    const MaskInfo& info = engine->GetMaskInfo(CURRENT);
    EXPECT_EQ(info.infoEx.painterSettings, refine);
    EXPECT_EQ(info.infoEx.blender.GetOpacity(), 166);
    EXPECT_EQ(info.infoEx.blender.GetRangeMin(), 255);
    EXPECT_EQ(info.infoEx.blender.GetRangeMax(), 0);
    EXPECT_TRUE(info.infoEx.blender.GetHonestAlpha());
}

TEST_F(DaxenRefine, TwoQuickStrokesAreBothKeptAsStepsOfTheirOwn)
{
    Segmented();
    lab.holdAtGate = true;
    Stroke(refine, {{OBJECT.x, 10}, {OBJECT.x, 11}});
    ASSERT_TRUE(lab.gate.WaitForArrivals(1));
    // The second stroke starts while the first still waits for its matting: both begin from
    // the same history.
    Stroke(refine, {{OBJECT.x + OBJECT.width, 18}, {OBJECT.x + OBJECT.width, 19}});
    lab.gate.Open();
    ASSERT_TRUE(WaitFor([&] { return lab.Ended() == 2; }));
    ASSERT_TRUE(MattedAt(OBJECT.x + OBJECT.width, 18));
    EXPECT_EQ(lab.Runs(), 2) << "one worker, one run after the other";

    const cv::Mat both = Mask();
    EXPECT_EQ(both.at<std::uint8_t>(10, OBJECT.x), MATTED);
    EXPECT_EQ(both.at<std::uint8_t>(18, OBJECT.x + OBJECT.width), MATTED);
    engine->Undo();
    const cv::Mat first = Mask();
    EXPECT_EQ(first.at<std::uint8_t>(10, OBJECT.x), MATTED);
    EXPECT_NE(first.at<std::uint8_t>(18, OBJECT.x + OBJECT.width), MATTED);
}

TEST_F(DaxenRefine, AMattingWithoutResultSendsTheFrameEventOfTheBrushAndCommitsNothing)
{
    const struct Case {
        MattingLab::Mode mode;
        std::size_t errors;
    } cases[] = {{MattingLab::Mode::NONE, 0}, {MattingLab::Mode::THROW, 1}};
    Segmented();
    for (const Case& c : cases) {
        lab.mode = c.mode;
        const cv::Mat before = Mask();
        const int ran = lab.Ended();
        const std::size_t thrown = core.ThrowEvents().size();
        Stroke(refine, {{OBJECT.x, 15}, {OBJECT.x + 1, 15}});
        const auto isBrushEvent = [](const IDrawerEventHandler::DrawerEventFrame& event) {
            return event.file == Painters::DaxenPainterSelBrushRefineRemoveBackground::SOURCE_FILE;
        };
        ASSERT_TRUE(WaitFor([&] {
            const auto all = frames.Frames();
            return lab.Ended() == ran + 1 && std::count_if(all.begin(), all.end(), isBrushEvent) ==
                                                 std::ptrdiff_t(&c - cases + 1);
        }));
        const auto all = frames.Frames();
        const auto event = std::find_if(all.rbegin(), all.rend(), isBrushEvent);
        EXPECT_EQ(event->reason, IDrawerEventHandler::REASON_ADD);
        EXPECT_EQ(event->line, 166);
        EXPECT_EQ(cv::countNonZero(Mask() != before), 0);
        ASSERT_EQ(core.ThrowEvents().size(), thrown + c.errors);
        // A tool without a statistics name is reported under its class id, as every stroke
        // command of it is.
        if (c.errors) {
            ASSERT_TRUE(refine->GetStatisticSettings().name.empty());
            EXPECT_EQ(core.ThrowEvents().back().action, refine->GetClassId());
        }
    }
}

TEST_F(DaxenRefine, ActiveLassosEndHiddenInTheStepOfTheCommit)
{
    Segmented();
    engine->SetShape(LassoItem(12, 10, 20, 18), nullptr);
    ASSERT_EQ(engine->GetShapeActiveItems(ShapeType::LASSO).size(), 1u);
    Stroke(refine, {{14, 14}, {15, 14}});
    ASSERT_TRUE(MattedAt(14, 14));
    EXPECT_TRUE(engine->GetShapeActiveItems(ShapeType::LASSO).empty());
    EXPECT_EQ(Mask().at<std::uint8_t>(12, 16), 255) << "the base is the lasso's area";
    engine->Undo();
    EXPECT_EQ(engine->GetShapeActiveItems(ShapeType::LASSO).size(), 1u)
        << "one undo brings back the lasso and the mask before the stroke";
    EXPECT_EQ(Mask().at<std::uint8_t>(14, 14), IDaxenBrush::INDEX_SELECT_FOREGROUND);
}

TEST_F(DaxenRefine, AMaskCommittedAfterAnUndoWhileTheMattingRunsIsKept)
{
    Segmented();
    lab.holdAtGate = true;
    Stroke(refine, {{OBJECT.x, 15}, {OBJECT.x + 1, 15}});
    ASSERT_TRUE(lab.gate.WaitForArrivals(1));
    // The host undoes the segmentation and commits a selection of its own: the history's step
    // and mask step are as the matting saw them, its mask is not.
    engine->Undo();
    cv::Mat own(HEIGHT, WIDTH, CV_8UC1, cv::Scalar(0));
    own(cv::Rect(2, 2, 5, 5)).setTo(IDaxenBrush::INDEX_SELECT_FOREGROUND);
    CommitMask(own, Tool<SettingsPainterSelBrushForegroundRemoveBackground>(),
               Blender::IBlender::Initializer::Palette());
    const cv::Mat hosts = Mask();
    lab.gate.Open();
    ASSERT_TRUE(MattedAt(OBJECT.x, 15));
    const cv::Mat mask = Mask();
    EXPECT_EQ(mask.at<std::uint8_t>(4, 4), IDaxenBrush::INDEX_SELECT_FOREGROUND)
        << "the host's selection stays under the refined stroke";
    EXPECT_EQ(mask.at<std::uint8_t>(15, 20), 0) << "the stale base is not committed";
    engine->Undo();
    EXPECT_EQ(cv::countNonZero(Mask() != hosts), 0);
}

// A refine stroke committed over a selection whose history moved on while it was open: a
// smooth stroke that started before the refine worker's commit keeps that commit.
TEST_F(DaxenRefine, ASmoothStrokeOpenWhileTheWorkerCommitsKeepsTheRefinedMask)
{
    Segmented();
    lab.holdAtGate = true;
    Stroke(refine, {{OBJECT.x, 15}, {OBJECT.x + 1, 15}});
    ASSERT_TRUE(lab.gate.WaitForArrivals(1));
    const auto smooth = Tool<SettingsPainterSelSmoothRemoveBackgroundSelect>();
    engine->PaintInit(smooth, nullptr);
    engine->PaintStart(5, 5);
    lab.gate.Open();
    ASSERT_TRUE(MattedAt(OBJECT.x, 15));
    const cv::Mat refined = Mask();
    engine->Paint(6, 5);
    ASSERT_TRUE(engine->PaintStop(NO_POINT, NO_POINT, false));
    const cv::Mat mask = Mask();
    EXPECT_EQ(mask.at<std::uint8_t>(15, OBJECT.x), MATTED) << "the worker's commit stays";
    EXPECT_NE(mask.at<std::uint8_t>(5, 5), 0) << "and the smooth stroke is added";
    engine->Undo();
    EXPECT_EQ(cv::countNonZero(Mask() != refined), 0);
}

// Started from a lasso, both refining tools replace the whole mask by the lasso's: one undo
// gives back the mask before the stroke, pixel for pixel.
TEST_F(DaxenRefine, AStrokeFromALassoIsUndoneWhole)
{
    const struct Case {
        const char* name;
        SP<const ISettingsPainter> tool;
        // The refine brush commits from its worker, once the stroke is matted.
        bool matted;
    } cases[] = {
        {"refine", refine, true},
        {"smooth", Tool<SettingsPainterSelSmoothRemoveBackgroundSelect>(), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine = nullptr;
        SetUp();
        Segmented();
        const cv::Mat before = Mask();
        engine->SetShape(LassoItem(12, 10, 20, 18), nullptr);
        // Beside the lasso, where the lasso's mask leaves something to paint.
        Stroke(c.tool, {{5, 5}, {6, 5}});
        if (c.matted) {
            ASSERT_TRUE(MattedAt(5, 5));
        }
        ASSERT_GT(cv::countNonZero(Mask() != before), 0);
        engine->Undo();
        EXPECT_EQ(cv::countNonZero(Mask() != before), 0);
    }
}

// The host starts strokes of a tool that reads the selection's record while the worker commits
// a new one: each reads a record of its own (the thread sanitizer tells otherwise).
TEST_F(DaxenRefine, StrokesStartedWhileTheWorkerCommitsReadTheSelectionSafely)
{
    Segmented();
    // Each commit of the worker is a chance for the two threads to meet.
    constexpr int STROKES = 12;
    for (int stroke = 0; stroke < STROKES; ++stroke)
        Stroke(refine, {{OBJECT.x, 8 + stroke}, {OBJECT.x + 1, 8 + stroke}});
    const auto brushTool = Tool<SettingsPainterSelBrush>();
    ASSERT_TRUE(WaitFor([&] {
        engine->PaintInit(brushTool, nullptr);
        engine->PaintStart(NO_POINT, NO_POINT);
        engine->PaintStopWithoutSaving(true);
        return lab.Ended() == STROKES;
    }));
    ASSERT_TRUE(MattedAt(OBJECT.x, 8 + STROKES - 1));
}

TEST_F(DaxenRefine, ReleasingTheEngineWhileTheWorkerRunsWaitsForIt)
{
    Segmented();
    lab.holdAtGate = true;
    Stroke(refine, {{OBJECT.x, 15}, {OBJECT.x + 1, 15}});
    ASSERT_TRUE(lab.gate.WaitForArrivals(1));
    engine->GetEventHandlerRegistrator().UnregisterDrawerEventHandler(&frames);
    engine->GetEventHandlerRegistrator().UnregisterCoreEventHandler(&core);
    std::atomic<bool> released{false};
    std::thread host([&] {
        engine = nullptr;
        released = true;
    });
    EXPECT_FALSE(released.load());
    lab.gate.Open();
    host.join();
    EXPECT_TRUE(released.load());
    EXPECT_EQ(lab.Ended(), 1) << "the teardown waited for the matting";
}

// A host must not release the engine on its painter worker; one that does, from the commit's
// frame event, still ends it whole, with no thread waiting for itself.
TEST_F(DaxenRefine, AReleaseFromTheCommitsEventOnThePainterWorkerEndsTheEngine)
{
    Segmented();
    const SP<ProgressRecorder> progress = MakeSP<ProgressRecorder>();
    engine->SetProgressController(progress);
    const std::thread::id host = std::this_thread::get_id();
    std::atomic<bool> released{false};
    frames.onFrame = [&](const IDrawerEventHandler::DrawerEventFrame&) {
        if (std::this_thread::get_id() != host && !released.exchange(true))
            engine = nullptr;
    };
    Stroke(refine, {{OBJECT.x, 15}, {OBJECT.x + 1, 15}});
    // The engine's reference to the controller goes with its members.
    FinishesWithin("the teardown after a release on the painter worker", [&] {
        while (!released.load() || progress->GetRefCount() != 1)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    });
    EXPECT_EQ(lab.Ended(), 1);
    frames.onFrame = nullptr;
}

// --- Smooth background-removal painter ---

class DaxenSmoothRemoveBackground : public DaxenRefine {};

TEST_F(DaxenSmoothRemoveBackground, CommitsAStrokeWithACloneOfItsSettingsAndTheRefineBlender)
{
    Segmented();
    const auto tool = Tool<SettingsPainterSelSmoothRemoveBackgroundSelect>();
    Stroke(tool, {{5, 5}, {6, 5}});
    const MaskInfo info = engine->GetMaskInfo(CURRENT);
    ASSERT_TRUE(info.infoEx.painterSettings);
    EXPECT_NE(info.infoEx.painterSettings, tool) << "a clone, not the host's object";
    EXPECT_EQ(info.infoEx.painterSettings->GetClassId(), tool->GetClassId());
    tool->SetIsEraser(true);
    EXPECT_FALSE(
        dynamic_cast<const SettingsPainterSelSmooth&>(*info.infoEx.painterSettings).GetIsEraser());
    const Blender::IBlender::Initializer& blender = info.infoEx.blender;
    EXPECT_EQ(blender.GetMaskType(), Blender::IBlender::Initializer::MASK_TYPE_FRAME);
    EXPECT_EQ(blender.GetOpacity(), 166);
    EXPECT_EQ(blender.GetRangeMin(), 255);
    EXPECT_EQ(blender.GetRangeMax(), 0);
    EXPECT_TRUE(blender.GetHonestAlpha());
    const cv::Mat mask = Mask();
    EXPECT_EQ(mask.at<std::uint8_t>(15, 20), 255) << "the object outlined";
    EXPECT_NE(mask.at<std::uint8_t>(5, 5), 0) << "and the stroke";
    EXPECT_EQ(lab.Runs(), 0);
}

TEST_F(DaxenSmoothRemoveBackground, StartsFromTheOutlineOnlyOverAPaletteMask)
{
    const auto tool = Tool<SettingsPainterSelSmoothRemoveBackgroundErase>();
    const auto forcedSave = [&] {
        engine->PaintInit(tool, nullptr);
        engine->PaintStart(NO_POINT, NO_POINT);
        return engine->PaintStop(NO_POINT, NO_POINT, true);
    };
    Segmented();
    ASSERT_TRUE(forcedSave());
    const cv::Mat outlined = Mask();
    EXPECT_EQ(outlined.at<std::uint8_t>(15, 20), 255);
    EXPECT_EQ(outlined.at<std::uint8_t>(2, 2), 0);

    // Over its own result (a frame-blender mask) the working mask stays as it is.
    ASSERT_TRUE(forcedSave());
    EXPECT_EQ(cv::countNonZero(Mask() != outlined), 0);

    // With a lasso the working mask is the lasso, and the lasso is hidden.
    engine->SetShape(LassoItem(2, 2, 8, 8), nullptr);
    ASSERT_TRUE(forcedSave());
    const cv::Mat lasso = Mask();
    EXPECT_EQ(lasso.at<std::uint8_t>(5, 5), 255);
    EXPECT_EQ(lasso.at<std::uint8_t>(15, 20), 0);
    EXPECT_TRUE(engine->GetShapeActiveItems(ShapeType::LASSO).empty());
}

// The erase tool takes away what the select tool added with the same brush: retracing a stroke
// leaves nothing where the brush's core went, and the same over the found object's outline.
TEST_F(DaxenSmoothRemoveBackground, ErasingRetracesASelectedStrokeAway)
{
    Segmented();
    Stroke(Tool<SettingsPainterSelSmoothRemoveBackgroundSelect>(), {{3, 3}, {12, 3}});
    ASSERT_NE(Mask().at<std::uint8_t>(3, 8), 0);
    ASSERT_EQ(Mask().at<std::uint8_t>(15, 20), 255) << "the object outlined";
    const auto erase = Tool<SettingsPainterSelSmoothRemoveBackgroundErase>();
    erase->SetIsEraser(true);
    Stroke(erase, {{3, 3}, {12, 3}});
    EXPECT_EQ(Mask().at<std::uint8_t>(3, 8), 0);
    Stroke(erase, {{15, 15}, {25, 15}});
    EXPECT_EQ(Mask().at<std::uint8_t>(15, 20), 0);
    EXPECT_EQ(Mask().at<std::uint8_t>(10, 20), 255) << "beside the stroke the object stays";
}

// Used out of order, before any segmentation: the start is refused with an engine error that
// names the tool and what it needs, reported to the host and thrown on.
TEST_F(DaxenSmoothRemoveBackground, AMaskOfAnotherToolIsRefusedAtStartNamingTheTool)
{
    cv::Mat marks(HEIGHT, WIDTH, CV_8UC1, cv::Scalar(0));
    marks(OBJECT).setTo(IDaxenBrush::INDEX_DEFAULT);
    CommitMask(marks, Tool<SettingsPainterSelBrush>(), Blender::IBlender::Initializer::Palette());
    for (const SP<const ISettingsPainter>& tool :
         {SP<const ISettingsPainter>(Tool<SettingsPainterSelSmoothRemoveBackgroundSelect>()),
          SP<const ISettingsPainter>(refine)}) {
        SCOPED_TRACE(tool->GetClassId());
        const std::size_t reports = core.ThrowEvents().size();
        engine->PaintInit(tool, nullptr);
        try {
            engine->PaintStart(NO_POINT, NO_POINT);
            ADD_FAILURE() << "started";
        } catch (const DaxenException& error) {
            EXPECT_EQ(error.GetErrorCode(), DAXEN_ERROR_MISSING_SECOND_INPUT);
            EXPECT_NE(error.GetDescription().find(tool->GetClassId()), std::string::npos);
            EXPECT_NE(error.GetDescription().find("background-removal"), std::string::npos);
        }
        ASSERT_EQ(core.ThrowEvents().size(), reports + 1);
        EXPECT_NE(core.ThrowEvents().back().description.find(tool->GetClassId()),
                  std::string::npos);
    }
}

TEST_F(DaxenRefine, AnEngineReleasedInsideAHostTransactionCommitsTheQueuedStroke)
{
    Segmented();
    engine->GetTransactionManager().TransactionStart();
    // The stroke's commit waits for the history the transaction holds.
    Stroke(refine, {{OBJECT.x, 15}, {OBJECT.x + 1, 15}});
    const int events = frames.Events();
    FinishesWithin("releasing the engine with the host's transaction open",
                   [&] { engine = nullptr; });
    EXPECT_EQ(lab.Ended(), 1);
    EXPECT_GT(frames.Events(), events) << "the stroke's commit was announced";
}

// --- The built-in matting under the refine brush ---

// A stroke along the border of the object over a picture of many squares of the matting's
// information-flow solve, which polls its controller between two squares.
class DaxenRefineSolve : public PaintTest {
protected:
    static constexpr int SOLVE_WIDTH = 160;
    static constexpr int SOLVE_HEIGHT = 480;

    void SetUp() override
    {
        // A textured picture, so that each square's solve has edges to follow.
        cv::Mat picture(SOLVE_HEIGHT, SOLVE_WIDTH, CV_8UC3);
        cv::randu(picture, cv::Scalar::all(0), cv::Scalar::all(255));
        cv::imwrite(m_image.utf8string(), picture);
        Open(24, 0, EDGE);
        engine->SetProgressController(polls);
        // The object on the left half, the background on the right, as a segmentation gives.
        cv::Mat marks(SOLVE_HEIGHT, SOLVE_WIDTH, CV_8UC1,
                      cv::Scalar(IDaxenBrush::INDEX_SELECT_BACKGROUND));
        marks(cv::Rect(0, 0, SOLVE_WIDTH / 2, SOLVE_HEIGHT))
            .setTo(IDaxenBrush::INDEX_SELECT_FOREGROUND);
        CommitMarks(*engine, marks, Tool<SettingsPainterSelBrushForegroundRemoveBackground>(),
                    Blender::IBlender::Initializer::Palette());
    }
    void TearDown() override { engine = nullptr; }

    // The host's controller, which never asks to stop.
    const SP<ProgressRecorder> polls = MakeSP<ProgressRecorder>();
};

// The solve polls twice while it reads its inputs, then before each square: once two squares
// are done the release stops it at the next poll. Waiting for the whole solve (some 30 squares)
// instead shows as the polls made after the release; the matting benchmark's stop latency
// allows three squares.
TEST_F(DaxenRefineSolve, ReleasingTheEngineStopsTheMattingBetweenTwoSquares)
{
    constexpr int INPUT_POLLS = 2;
    constexpr int SQUARES_DONE = 2;
    constexpr int STOP_LATENCY_SQUARES = 3;
    // A zigzag across the border: both sides stay known between its legs.
    std::vector<Point> zigzag;
    for (int y = 0; y < SOLVE_HEIGHT; y += 40)
        zigzag.emplace_back(SOLVE_WIDTH / 2 + ((y / 40) % 2 == 0 ? -24 : 24), y);
    Stroke(Tool<SettingsPainterSelBrushRefineRemoveBackground>(), zigzag);
    ASSERT_TRUE(polls->WaitForPolls(INPUT_POLLS + SQUARES_DONE + 1))
        << "the solve did not get into its squares";

    const int before = polls->Polls();
    FinishesWithin("releasing the engine during the matting", [&] { engine = nullptr; });
    EXPECT_LE(polls->Polls() - before, STOP_LATENCY_SQUARES);
}

} // namespace
} // namespace Testing
} // namespace Kelvor
