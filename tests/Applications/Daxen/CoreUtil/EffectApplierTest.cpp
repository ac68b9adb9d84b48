// The effect applier: choosing implementations, falling back between them from untouched
// frames, the three input kinds, and the helper hooks around the run.
#include "Applications/Daxen/CoreUtil/EffectApplier.h"

#include "Applications/Daxen/CoreSettings/EffectSettingsSimple.h"
#include "Applications/Daxen/CoreSettings/SettingsCore.h"
#include "Applications/Daxen/Foundation/DaxenException.h"
#include "Platform/Core/ProgressController.h"
#include "Platform/Proc/DataVideoFF.h"
#include "Platform/Proc/EffectFactory.h"
#include "Platform/Proc/ImplNames.h"

#include "tests/Support/Frames.h"
#include "tests/Support/LogCapture.h"
#include <glog/logging.h>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <vector>

using namespace Kelvor;
using namespace Kelvor::Daxen;

namespace {

using Frames = IDaxenDrawer::IDataVideoList;
using Journal = std::vector<std::string>;

// Processing settings whose class id is chosen at run time, so every test owns its effect.
class FakeSettings : public Proc::Settings {
public:
    explicit FakeSettings(std::string classId) : m_classId(std::move(classId)) {}
    const std::string& GetClassId() const override { return m_classId; }
    // Effects keep a clone of what they are given, so the copy must bring the class id along; a
    // test reads it back from the effect that ran.
    std::unique_ptr<Proc::Settings> Clone() const override
    {
        return std::make_unique<FakeSettings>(*this);
    }

private:
    std::string m_classId;
};

SP<Proc::IDataVideo> Frame(int width, int height, std::uint8_t value)
{
    return Testing::FilledFrame(PIX_FMT_GRAY8, width, height, value);
}

std::uint8_t Pixel(const SP<Proc::IDataVideo>& frame, int x = 0, int y = 0)
{
    // The cast to const selects the GetPlane overload for reading.
    return *static_cast<const Proc::IDataVideo&>(*frame).GetPlane(0).GetOffsetPtr(x, y);
}

// Whether every pixel of a one-plane frame holds value.
bool AllPixels(const SP<Proc::IDataVideo>& frame, std::uint8_t value)
{
    const auto& info = frame->GetFrameInfo();
    for (int y = 0; y < info.height; ++y)
        for (int x = 0; x < info.width; ++x)
            if (Pixel(frame, x, y) != value)
                return false;
    return true;
}

// The parts every fake effect shares: it keeps its settings and controller and writes a line
// into the journal when it runs.
template <class Interface>
class FakeEffect : public Interface, public RefCountImpl {
public:
    // The journal is held by reference and belongs to the fixture, so all effects of a test write
    // into one list and their lines show the order across them.
    FakeEffect(std::string name, Journal& journal) : m_name(std::move(name)), m_journal(journal) {}

    // Keeps its own copy, since the caller's settings object need not outlive the call.
    // GetSettings dereferences that copy and is valid only after SetSettings.
    void SetSettings(const Proc::Settings& settings) override { m_settings = settings.Clone(); }
    const Proc::Settings& GetSettings() const override { return *m_settings; }
    void SetProgressController(const SP<Core::IProgressController>& controller) override
    {
        progress = controller;
    }
    Core::Property GetStatistics() const override { return {}; }

    SP<Core::IProgressController> progress;

protected:
    // Called before the body runs, so an attempt that throws still leaves its line.
    void Log() { m_journal.push_back("run:" + m_name); }

private:
    std::string m_name;
    Journal& m_journal;
    std::unique_ptr<Proc::Settings> m_settings;
};

using OneBody = std::function<void(SP<Proc::IDataVideo>&)>;
using TwoBody = std::function<void(SP<Proc::IDataVideo>&, SP<const Proc::IDataVideo>)>;
using VarBody = std::function<SP<Proc::IDataVideo>(const Proc::DataVideoList&)>;

class FakeOne : public FakeEffect<Proc::IOneInputEffectVideo> {
public:
    FakeOne(std::string name, Journal& journal, OneBody body)
        : FakeEffect(std::move(name), journal), m_body(std::move(body))
    {
    }
    void Process(SP<Proc::IDataVideo>& frame) override
    {
        Log();
        // An empty body is allowed here and makes the effect do nothing. The two other fakes call
        // theirs without this test, so they must be given one.
        if (m_body)
            m_body(frame);
    }

private:
    OneBody m_body;
};

class FakeTwo : public FakeEffect<Proc::ITwoInputEffectVideo> {
public:
    FakeTwo(std::string name, Journal& journal, TwoBody body)
        : FakeEffect(std::move(name), journal), m_body(std::move(body))
    {
    }
    // The first frame is passed by reference and may be changed or replaced by another object. The
    // second is for reading only.
    void Process(SP<Proc::IDataVideo>& first, SP<const Proc::IDataVideo> second) override
    {
        Log();
        m_body(first, second);
    }

private:
    TwoBody m_body;
};

class FakeVar : public FakeEffect<Proc::IVarInputEffectVideo> {
public:
    FakeVar(std::string name, Journal& journal, VarBody body)
        : FakeEffect(std::move(name), journal), m_body(std::move(body))
    {
    }
    // Unlike the other two kinds, this one returns its result, and putting it into the caller's
    // list is left to the applier.
    SP<Proc::IDataVideo> Process(const Proc::DataVideoList& inputs) override
    {
        Log();
        return m_body(inputs);
    }

private:
    VarBody m_body;
};

// Writes each hook into the journal; PrepareFrames may also change the frames.
class RecordingHelper : public Helpers::IApplyEffectHelper, public RefCountImpl {
public:
    explicit RecordingHelper(Journal& journal, std::function<void(Frames&)> prepare = {})
        : m_journal(journal), m_prepare(std::move(prepare))
    {
    }

    // Journalled although ApplyEffect is not expected to call it: the line would break the exact
    // journal comparisons below. The same holds for Postprocess, ProcessShape and both
    // CheckException hooks.
    void PrepareEffect(const Frames&, IEffectSettings::Ptr, SettingsCore&) const override
    {
        m_journal.push_back("PrepareEffect");
    }
    void PrepareFrames(Frames& frames, IEffectSettings::ConstPtr, const SettingsCore&) override
    {
        m_journal.push_back("PrepareFrames");
        if (m_prepare)
            m_prepare(frames);
    }
    void Postprocess(SP<Proc::IDataVideo>&) override { m_journal.push_back("Postprocess"); }
    void PostprocessEffect(SettingsCore&, const SP<Proc::IEffect>& processingEffect) override
    {
        m_journal.push_back("PostprocessEffect");
        // Kept so that a test can check which effect object the helper was given.
        postprocessed = processingEffect;
    }
    void ProcessShape(IDaxenShape&, const SP<const Proc::IDataVideo>&,
                      IEffectSettings::Ptr) override
    {
        m_journal.push_back("ProcessShape");
    }
    void CheckException(Exception&) const override { m_journal.push_back("CheckException"); }
    void CheckException(std::exception&) const override { m_journal.push_back("CheckException"); }

    SP<Proc::IEffect> postprocessed;

private:
    Journal& m_journal;
    std::function<void(Frames&)> m_prepare;
};

// Collects the WARNING lines of the applier.
class WarningSink : public Testing::WarningLog {
public:
    // Takes only warnings logged from that source file, so lines of other parts cannot disturb an
    // exact comparison.
    WarningSink() : WarningLog("EffectApplier.cpp") {}
};

class EffectApplierTest : public ::testing::Test {
protected:
    // Unique per test, so registrations of one test never meet another's.
    static std::string ClassId()
    {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        return std::string("EffectApplierTest.") + info->name();
    }

    // The input type chooses the kind: 0 is one input, 1 two inputs, 2 a variable number. With the
    // default implementation name the applier tries what is registered, in order; any other name
    // picks that implementation alone.
    static IEffectSettings::Ptr Effect(std::int32_t inputType,
                                       const std::string& implName = Proc::ImplNames::DEFAULT)
    {
        auto effect =
            MakeSP<EffectSettingsSimple>(std::make_shared<FakeSettings>(ClassId()), inputType);
        effect->SetImplName(implName);
        return effect;
    }

    // The order of these calls matters, because it is the order in which the applier tries the
    // implementations.
    void RegisterOne(const std::string& name, OneBody body = {})
    {
        m_registrations.push_back(std::make_unique<Proc::ScopedEffectRegistration>(
            Proc::EffectInputKind::ONE, ClassId(), name,
            [this, name, body](const Proc::EffectArgument&) -> SP<Proc::IOneInputEffectVideo> {
                auto effect = MakeSP<FakeOne>(name, journal, body);
                // Holds each effect beyond the run, so a test can look at the settings and
                // controller it was given.
                created.push_back(effect);
                return effect;
            }));
    }

    void RegisterTwo(const std::string& name, TwoBody body)
    {
        // The constructor takes one creator for each kind in a fixed order, so the slot before the
        // one in use is filled with an empty creator. The variable kind below fills two.
        m_registrations.push_back(std::make_unique<Proc::ScopedEffectRegistration>(
            Proc::EffectInputKind::TWO, ClassId(), name, Proc::IEffectFactory::OneInputCreator(),
            [this, name, body](const Proc::EffectArgument&) -> SP<Proc::ITwoInputEffectVideo> {
                return MakeSP<FakeTwo>(name, journal, body);
            }));
    }

    void RegisterVar(const std::string& name, VarBody body)
    {
        m_registrations.push_back(std::make_unique<Proc::ScopedEffectRegistration>(
            Proc::EffectInputKind::VARIABLE, ClassId(), name,
            Proc::IEffectFactory::OneInputCreator(), Proc::IEffectFactory::TwoInputCreator(),
            [this, name, body](const Proc::EffectArgument&) -> SP<Proc::IVarInputEffectVideo> {
                return MakeSP<FakeVar>(name, journal, body);
            }));
    }

    void Apply(Frames& frames, const IEffectSettings::ConstPtr& effect,
               const SP<Helpers::IApplyEffectHelper>& helper = {},
               const SP<Proc::IOneInputEffectVideo>& extra = {})
    {
        // The list is passed by reference: on success the applier writes the result into its first
        // entry. The core settings, progress controller and timer are the fixture's and stay the
        // same for several calls in one test.
        CoreUtil::ApplyEffect(frames, effect, core, helper, progress, *timer, extra);
    }

    Journal journal;
    std::vector<SP<FakeOne>> created;
    SettingsCore core;
    SP<Core::IProgressController> progress = Core::ProgressControllerStub::Create();
    SP<Core::PerformanceTimer> timer = Core::PerformanceTimer::Create();

private:
    // Declared last and so destroyed first. The creators capture the fixture, and this way they
    // are unregistered while the journal and the list of created effects still exist.
    std::vector<std::unique_ptr<Proc::ScopedEffectRegistration>> m_registrations;
};

OneBody FillWith(std::uint8_t value)
{
    // Writes into the frame object it gets, which shows whether that was the caller's own or a
    // copy.
    return [value](SP<Proc::IDataVideo>& frame) { frame->FillPlane(0, value); };
}

OneBody Throw(const std::string& text)
{
    // A plain standard exception with no engine information, for comparison with the engine's own
    // exception types.
    return [text](SP<Proc::IDataVideo>&) { throw std::runtime_error(text); };
}

// Scribbles over the frame in place, then fails, as a half-finished run does.
OneBody ScribbleThenThrow()
{
    return [](SP<Proc::IDataVideo>& frame) {
        frame->FillPlane(0, 200);
        BOOST_THROW_EXCEPTION(Proc::EffectException("scribbled"));
    };
}

TEST_F(EffectApplierTest, NamedImplementationRunsAloneWithoutRetry)
{
    RegisterOne("a", Throw("a failed"));
    RegisterOne("b", FillWith(7));
    RegisterOne("c", FillWith(9));

    struct Case {
        std::string implName;
        Journal journal;
        bool throws;
        std::uint8_t pixel;
    };
    // The first two rows show that the name decides and not the place in the registration order.
    // The third shows that a named implementation gets no substitute, although b and c would
    // succeed; its body touches nothing, so the pixel stays 1.
    const Case cases[] = {
        {"b", {"run:b"}, false, 7},
        {"c", {"run:c"}, false, 9},
        {"a", {"run:a"}, true, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.implName);
        journal.clear();
        // One-input effects do not need a second frame, and a null second entry has to be
        // accepted.
        Frames frames{Frame(2, 2, 1), nullptr};
        if (c.throws)
            EXPECT_THROW(Apply(frames, Effect(0, c.implName)), std::runtime_error);
        else
            Apply(frames, Effect(0, c.implName));
        EXPECT_EQ(journal, c.journal);
        EXPECT_EQ(Pixel(frames[0]), c.pixel);
    }
}

TEST_F(EffectApplierTest, NamedImplementationThatIsNotRegisteredIsAnError)
{
    RegisterOne("a", FillWith(7));
    Frames frames{Frame(2, 2, 1), nullptr};
    // A name that is not registered must not fall back to "a", which would have succeeded.
    EXPECT_THROW(Apply(frames, Effect(0, "missing")), Proc::EffectException);
    EXPECT_TRUE(journal.empty());
}

TEST_F(EffectApplierTest, DefaultTriesEachImplementationInOrderUntilOneSucceeds)
{
    // The first two failures use different exception types, an engine one and a standard one. Both
    // derive from std::exception, and both let the applier go on to the next implementation.
    RegisterOne("a", [](SP<Proc::IDataVideo>&) {
        BOOST_THROW_EXCEPTION(Proc::EffectException("a is broken"));
    });
    RegisterOne("b", Throw("b is broken"));
    RegisterOne("c", FillWith(5));
    RegisterOne("d", FillWith(6));

    WarningSink sink;
    Frames frames{Frame(2, 2, 1), nullptr};
    Apply(frames, Effect(0));

    // The attempts stop at the first success, so "d" never runs and the result is the 5 written by
    // "c".
    EXPECT_EQ(journal, (Journal{"run:a", "run:b", "run:c"}));
    EXPECT_EQ(Pixel(frames[0]), 5);
    // An Exception logs what() and its description on the next line.
    EXPECT_EQ(sink.Lines(), (std::vector<std::string>{"a is broken\na is broken", "b is broken"}));
}

TEST_F(EffectApplierTest, WhenAllFailTheFirstErrorIsRethrownWithItsTypeAndInformation)
{
    // The first of three failures, each of another type. Only this one carries an error code, so
    // the code found below can come from nowhere else.
    RegisterOne("a", [](SP<Proc::IDataVideo>&) {
        DAXEN_THROW(DaxenException(DAXEN_ERROR_EMPTY_CROP, "first"));
    });
    RegisterOne("b", Throw("second"));
    RegisterOne(
        "c", [](SP<Proc::IDataVideo>&) { BOOST_THROW_EXCEPTION(Proc::EffectException("third")); });

    Frames frames{Frame(2, 2, 1), nullptr};
    try {
        Apply(frames, Effect(0));
        FAIL() << "no exception";
    } catch (const DaxenException& error) {
        // The first error usually tells the most, and the later ones are dropped. Code,
        // description and call stack together show that the exception was kept whole and not
        // rebuilt from its text.
        EXPECT_EQ(error.GetErrorCode(), DAXEN_ERROR_EMPTY_CROP);
        EXPECT_EQ(error.GetDescription(), "first");
        EXPECT_NE(boost::get_error_info<TagCallStack>(error), nullptr);
    }
    EXPECT_EQ(journal, (Journal{"run:a", "run:b", "run:c"}));
}

TEST_F(EffectApplierTest, FirstStandardErrorIsRethrownAsItWas)
{
    RegisterOne("a", [](SP<Proc::IDataVideo>&) { throw std::out_of_range("first"); });
    // A later engine exception must not take the place of the first error, even though that one is
    // only a standard exception.
    RegisterOne("b", ScribbleThenThrow());

    Frames frames{Frame(2, 2, 1), nullptr};
    try {
        Apply(frames, Effect(0));
        FAIL() << "no exception";
    } catch (const std::out_of_range& error) {
        // The handler above catches by the exact type, so an error rethrown as a plain
        // std::exception would not get here.
        EXPECT_STREQ(error.what(), "first");
    }
}

TEST_F(EffectApplierTest, NoListedImplementationNamesTheClassId)
{
    RegisterOne("a", FillWith(7));
    struct Case {
        const char* what;
        std::int32_t inputType;
    };
    // The one-input registration does not serve the other input kinds.
    const Case cases[] = {{"two inputs", 1}, {"variable inputs", 2}, {"unknown kind", 3}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // With a helper in place, the empty journal also shows that no hook runs before an
        // implementation has been found.
        auto helper = MakeSP<RecordingHelper>(journal);
        const auto original = Frame(2, 2, 1);
        Frames frames{original, nullptr};
        try {
            Apply(frames, Effect(c.inputType), helper);
            ADD_FAILURE() << "no exception";
        } catch (const Proc::EffectException& error) {
            EXPECT_EQ(error.GetDescription(),
                      "Cannot find any effect implementation for" + ClassId());
        }
        EXPECT_TRUE(journal.empty());
        // The list still holds the very frame that was passed, not a copy with the same pixels.
        EXPECT_EQ(frames[0], original);
        EXPECT_TRUE(AllPixels(frames[0], 1));
    }
}

TEST_F(EffectApplierTest, UnknownClassIdNamesTheClassId)
{
    Frames frames{Frame(2, 2, 1), nullptr};
    try {
        // Nothing at all is registered under this class id. It ends in the same error as an id
        // known only for another kind, and the error carries a call stack.
        Apply(frames, Effect(0));
        FAIL() << "no exception";
    } catch (const Proc::EffectException& error) {
        EXPECT_EQ(error.GetDescription(), "Cannot find any effect implementation for" + ClassId());
        EXPECT_NE(boost::get_error_info<TagCallStack>(error), nullptr);
    }
}

TEST_F(EffectApplierTest, TwoInputEffectTakesTheSecondEntryAndReplacesOnlyTheFirst)
{
    const auto second = Frame(2, 2, 40);
    // The effect puts another frame object into its first argument, so the test can tell a
    // replaced entry from one changed in place.
    const auto result = Frame(2, 2, 99);
    SP<const Proc::IDataVideo> seen;
    RegisterTwo("a", [&](SP<Proc::IDataVideo>& first, SP<const Proc::IDataVideo> other) {
        seen = other;
        first = result;
    });

    const auto third = Frame(2, 2, 50);
    Frames frames{Frame(2, 2, 1), second, third};
    Apply(frames, Effect(1));

    EXPECT_EQ(seen, second);
    // Compares pointers: the new object is in entry 0, and the entries behind it, including a
    // third the effect never saw, are those that were passed.
    EXPECT_EQ(frames, (Frames{result, second, third}));
    EXPECT_TRUE(AllPixels(second, 40));
}

TEST_F(EffectApplierTest, VariableInputResultReplacesTheFirstAndKeepsTheRest)
{
    const auto result = Frame(3, 3, 77);
    Proc::DataVideoList seen;
    RegisterVar("a", [&](const Proc::DataVideoList& inputs) {
        seen = inputs;
        return result;
    });

    const Frames passed{Frame(2, 2, 1), Frame(2, 2, 2), Frame(2, 2, 3)};
    // Copies the list but shares the frames, so the passed list keeps the original pointers for
    // the comparison.
    Frames frames = passed;
    Apply(frames, Effect(2));

    // The effect gets the entire list, in order and, with a single implementation, as the caller's
    // own frames.
    EXPECT_EQ(seen, passed);
    EXPECT_EQ(frames, (Frames{result, passed[1], passed[2]}));
}

TEST_F(EffectApplierTest, HooksRunAroundTheRunAndTheExtraEffectSeesTheResult)
{
    RegisterOne("a", FillWith(30));
    std::uint8_t extraSaw = 0;
    // Reads before it writes: 30 proves that it runs after the main effect, and the 31 it leaves
    // must be what the caller receives.
    auto extra = MakeSP<FakeOne>("extra", journal, [&](SP<Proc::IDataVideo>& frame) {
        extraSaw = Pixel(frame);
        frame->FillPlane(0, 31);
    });
    auto helper = MakeSP<RecordingHelper>(journal);

    Frames frames{Frame(2, 2, 1), nullptr};
    Apply(frames, Effect(0), helper, extra);

    // Frames are prepared first, and the helper reads back from the effect only after the extra
    // effect has run too.
    EXPECT_EQ(journal, (Journal{"PrepareFrames", "run:a", "run:extra", "PostprocessEffect"}));
    EXPECT_EQ(extraSaw, 30);
    EXPECT_TRUE(AllPixels(frames[0], 31));
    // The helper reads back from the effect that ran, configured with the effect's settings.
    ASSERT_EQ(created.size(), 1u);
    // The helper gets the implementation that was chosen, not the extra effect that ran last.
    EXPECT_EQ(helper->postprocessed, SP<Proc::IEffect>(created[0]));
    EXPECT_EQ(created[0]->GetSettings().GetClassId(), ClassId());
    // The progress controller is handed on to the effect as the same object, so the effect reports
    // to the caller's controller.
    EXPECT_EQ(created[0]->progress, progress);
}

TEST_F(EffectApplierTest, NullHelperAndNullExtraEffectJustRunTheEffect)
{
    RegisterOne("a", FillWith(12));
    Frames frames{Frame(2, 2, 1), nullptr};
    Apply(frames, Effect(0));
    EXPECT_EQ(journal, (Journal{"run:a"}));
    EXPECT_TRUE(AllPixels(frames[0], 12));
}

TEST_F(EffectApplierTest, ThrowNotDerivedFromStdExceptionEndsTheAttemptsAtOnce)
{
    // An int is no std::exception, so it passes through the applier as it is. "b" would have
    // succeeded, but it is never tried.
    RegisterOne("a", [](SP<Proc::IDataVideo>&) { throw 42; });
    RegisterOne("b", FillWith(5));
    Frames frames{Frame(2, 2, 1), nullptr};
    EXPECT_THROW(Apply(frames, Effect(0)), int);
    EXPECT_EQ(journal, (Journal{"run:a"}));
}

TEST_F(EffectApplierTest, HelperFailureIsRetriedLikeAnEffectFailure)
{
    RegisterOne("a", FillWith(5));
    RegisterOne("b", FillWith(6));
    // The failure comes from PrepareFrames and so before the effect itself runs. Preparing is part
    // of each attempt, which is why it leads on to the next implementation.
    auto helper = MakeSP<RecordingHelper>(
        journal, [](Frames&) { DAXEN_THROW(DaxenException(DAXEN_ERROR_MISSING_SECOND_INPUT)); });
    Frames frames{Frame(2, 2, 1), nullptr};
    try {
        Apply(frames, Effect(0), helper);
        FAIL() << "no exception";
    } catch (const DaxenException& error) {
        EXPECT_EQ(error.GetErrorCode(), DAXEN_ERROR_MISSING_SECOND_INPUT);
    }
    // Two attempts, each ended by the hook, so neither effect ran. No CheckException line appears
    // either.
    EXPECT_EQ(journal, (Journal{"PrepareFrames", "PrepareFrames"}));
}

// A helper that narrows the picture in place to half its width, as the size reduction does,
// and notes the width it was given.
class FallbackTest : public EffectApplierTest {
protected:
    SP<RecordingHelper> NarrowingHelper()
    {
        return MakeSP<RecordingHelper>(journal, [this](Frames& frames) {
            const auto& info = frames[0]->GetFrameInfo();
            // Notes the width before the crop, so the list tells what size each attempt began
            // with.
            preparedWidths.push_back(info.width);
            // Changes the frame object itself. An attempt that took over the frame of the one
            // before would begin with 4 columns instead of 8 and end with 2.
            frames[0]->Crop(0, 0, info.width / 2, info.height);
        });
    }

    std::vector<int> preparedWidths;
};

TEST_F(FallbackTest, NextImplementationStartsFromTheFramesAsPassed)
{
    // This attempt leaves two traces behind, the crop by the helper and the fill with 200. Neither
    // may be seen by the next one.
    RegisterOne("a", ScribbleThenThrow());
    int ranOnWidth = 0;
    bool ranOnOriginalPixels = false;
    RegisterOne("b", [&](SP<Proc::IDataVideo>& frame) {
        ranOnWidth = frame->GetFrameInfo().width;
        ranOnOriginalPixels = AllPixels(frame, 10);
        frame->FillPlane(0, 11);
    });

    Frames frames{Frame(8, 2, 10), nullptr};
    Apply(frames, Effect(0), NarrowingHelper());

    // The helper met the full frame both times, so its remembered size is the real one.
    EXPECT_EQ(preparedWidths, (std::vector<int>{8, 8}));
    // Half of 8, from one crop only. The pixels are still 10, so the fill with 200 stayed on the
    // frames of the failed attempt.
    EXPECT_EQ(ranOnWidth, 4);
    EXPECT_TRUE(ranOnOriginalPixels);
    // The caller's list ends up with the frame of the successful attempt, cropped and filled.
    EXPECT_EQ(frames[0]->GetFrameInfo().width, 4);
    EXPECT_TRUE(AllPixels(frames[0], 11));
}

TEST_F(FallbackTest, WhenAllFailTheCallersFramesAreUntouched)
{
    RegisterOne("a", ScribbleThenThrow());
    // The last attempt fails as well, so it must not work on the caller's frames just because no
    // further attempt would follow.
    RegisterOne("b", ScribbleThenThrow());

    const auto picture = Frame(8, 2, 10);
    const auto second = Frame(8, 2, 20);
    Frames frames{picture, second};
    EXPECT_THROW(Apply(frames, Effect(0), NarrowingHelper()), Proc::EffectException);

    EXPECT_EQ(preparedWidths, (std::vector<int>{8, 8}));
    // The pointers show that no entry was exchanged; size and pixels show that neither crop nor
    // fill reached the picture from either attempt.
    EXPECT_EQ(frames, (Frames{picture, second}));
    EXPECT_EQ(picture->GetFrameInfo(), Conf::FrameInfo(8, 2));
    EXPECT_TRUE(AllPixels(picture, 10));
    EXPECT_TRUE(AllPixels(second, 20));
}

TEST_F(FallbackTest, VariableInputFallbackKeepsEntriesThatShareAFrameShared)
{
    std::vector<bool> shared;
    RegisterVar("a", [&](const Proc::DataVideoList& inputs) -> SP<Proc::IDataVideo> {
        // Copying each entry by itself would turn one frame listed twice into two objects, and an
        // effect that compares its inputs would then behave differently. Both attempts have to see
        // a single object.
        shared.push_back(inputs[0] == inputs[1]);
        BOOST_THROW_EXCEPTION(Proc::EffectException("a is broken"));
    });
    RegisterVar("b", [&](const Proc::DataVideoList& inputs) {
        shared.push_back(inputs[0] == inputs[1]);
        return inputs[0];
    });
    const auto picture = Frame(2, 2, 1);
    Frames frames{picture, picture};
    Apply(frames, Effect(2));
    EXPECT_EQ(shared, (std::vector<bool>{true, true}));
}

// Without a second implementation to fall back to, the effect works on the caller's frame
// itself and no copy is made.
TEST_F(EffectApplierTest, SingleAttemptWorksOnTheCallersFrame)
{
    RegisterOne("only", FillWith(3));
    struct Case {
        const char* implName;
    };
    const Case cases[] = {{"only"}, {""}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.implName);
        // The pointer is kept outside the list, so the test can tell the caller's frame from a
        // copy put in its place.
        const auto picture = Frame(2, 2, 1);
        Frames frames{picture, nullptr};
        Apply(frames, Effect(0, c.implName));
        // The entry is the same object, and the 3 was written into it. Because nothing is copied,
        // a single attempt that fails after writing leaves its traces in the caller's frame.
        EXPECT_EQ(frames[0], picture);
        EXPECT_TRUE(AllPixels(picture, 3));
    }
}

TEST_F(EffectApplierTest, ListTooShortForTheEffectIsAnError)
{
    // Both kinds are registered under the same name. This does not clash, since implementations
    // are looked up by input kind.
    RegisterTwo("a", [](SP<Proc::IDataVideo>&, SP<const Proc::IDataVideo>) {});
    RegisterVar("a", [](const Proc::DataVideoList& inputs) { return inputs.at(0); });
    struct Case {
        std::int32_t inputType;
        Frames frames;
    };
    // Two inputs need at least two entries and a variable number at least one, so these lists are
    // one short each.
    const Case cases[] = {{1, {Frame(2, 2, 1)}}, {2, {}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.inputType);
        Frames frames = c.frames;
        // The list is checked before the effect is entered. Otherwise the at(0) in the body would
        // throw std::out_of_range, and the journal would hold a line.
        EXPECT_THROW(Apply(frames, Effect(c.inputType, "a")), DaxenException);
        EXPECT_TRUE(journal.empty());
    }
}

TEST_F(EffectApplierTest, MissingSettingsOrUnknownInputTypeIsRefused)
{
    RegisterOne("a", FillWith(5));
    Frames frames{Frame(2, 2, 1), nullptr};
    EXPECT_THROW(Apply(frames, nullptr), DaxenException);
    // Naming a registered implementation does not help when the input type is unknown: the kind is
    // decided before the name is of use.
    EXPECT_THROW(Apply(frames, Effect(3, "a")), Proc::EffectException);
    EXPECT_TRUE(journal.empty());
    // Both refusals come before any work on the frames, so the picture still has its first value.
    EXPECT_TRUE(AllPixels(frames[0], 1));
}

} // namespace
