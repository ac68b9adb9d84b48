// The merge of editing states before an application, and the forwarding of the convenience
// ApplyEffect overloads to the synchronous application.
#include "Applications/Daxen/Interfaces/IDaxen.h"

#include "Applications/Daxen/CoreSettings/EffectsSettings.h"
#include "Applications/Daxen/CoreSettings/EffectsSettings/Catalogue.h"
#include "Applications/Daxen/CoreSettings/SettingsCore.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <limits>
#include <ostream>
#include <type_traits>

using namespace Kelvor;
using namespace Kelvor::Daxen;

namespace {

// The host registers handlers only through GetEventHandlerRegistrator, and one engine object
// carries one reference count however the host reaches it.
static_assert(!std::is_convertible<IDaxen*, IDaxenEventHandlerRegistrator*>::value,
              "the registrator part is not public");
// A pointer converts to a base only if that base is accessible and unambiguous, so this also fails
// if either part is inherited twice.
static_assert(std::is_convertible<IDaxen*, IDaxenDrawer*>::value &&
                  std::is_convertible<IDaxen*, IDaxenUndoBase*>::value,
              "drawer and undo parts are public");
// With two counted bases the conversion would be ambiguous and this would not hold.
static_assert(std::is_convertible<IDaxen*, const IRefCountable*>::value,
              "a single count, so SP<IDaxen> works");

// The radius serves as a mark: effects with different radii compare as different, so a test can
// tell whose effect it got.
IEffectSettings::Ptr Acid(int radius)
{
    Proc::SettingsEffectAcid settings;
    settings.SetRadius(radius);
    return AcidSettings::Create(settings);
}

// Makes a new record on each call, so that comparing pointers shows whether a result shares it.
SP<BackgroundSettings> Background(const std::string& fileName)
{
    SP<BackgroundSettings> background = MakeSP<BackgroundSettings>();
    background->fileName = fileName;
    return background;
}

// Builds a state whose parts all carry the same mark. With radius 2 the package is "package 2",
// the general frame "frame 2" and the custom frame "frame of 2", so each part of a merged result
// can be traced to the state it came from.
SettingsCore State(double resolution, const std::string& backgroundFile, int radius)
{
    SettingsCore state;
    state.passThrough.resolution = resolution;
    // An empty name leaves the pointer null, which stands for a state without a background.
    if (!backgroundFile.empty())
        state.background = Background(backgroundFile);
    state.effects.effects = {Acid(radius)};
    state.effects.package.packageName = "package " + std::to_string(radius);
    state.generalFrame.fileName = ioPath("frame " + std::to_string(radius));
    // Always set, so a result without a custom frame proves that the merge removed it.
    state.customFrame = MakeSP<CustomFrameSettings>();
    state.customFrame->settingsName = "frame of " + std::to_string(radius);
    return state;
}

// One requested resolution, and whether the base's 72 must survive it.
struct ResolutionCase {
    double requested;
    bool kept;
};

// Printed by value: the struct's padding would otherwise show as bytes that differ run to run.
void PrintTo(const ResolutionCase& c, std::ostream* out)
{
    *out << c.requested << (c.kept ? " kept" : " taken");
}

class PrepareFrameInfoResolution : public ::testing::TestWithParam<ResolutionCase> {};

// The value -1 means "leave the resolution alone", with a small tolerance around it. The test
// covers both sides of that band and values that are not finite.
TEST_P(PrepareFrameInfoResolution, TakesTheRequestedResolutionOutsideTheUnchangedBand)
{
    const SettingsCore base = State(72.0, "", 1);
    const SettingsCore next = State(GetParam().requested, "", 2);
    const SettingsCore result = IDaxen::PrepareFrameInfo(base, next);
    // Exact comparison is right here, since the value is taken over and not computed. It also
    // works for NaN: that row expects 72, and a NaN let through would compare unequal.
    if (GetParam().kept)
        EXPECT_EQ(result.passThrough.resolution, 72.0);
    else
        EXPECT_EQ(result.passThrough.resolution, GetParam().requested);
}

// A distance of 0.00001 from -1 still counts as unchanged and 0.0001 does not, so the limit lies
// between the two. Being negative is not enough to be ignored: -2 is taken, and so is 0. NaN and
// both infinities keep the base's resolution.
INSTANTIATE_TEST_SUITE_P(
    Table, PrepareFrameInfoResolution,
    ::testing::Values(ResolutionCase{-1.0, true}, ResolutionCase{-1.00001, true},
                      ResolutionCase{-0.99999, true}, ResolutionCase{-1.000005, true},
                      ResolutionCase{-1.0001, false}, ResolutionCase{-0.9999, false},
                      ResolutionCase{-2.0, false}, ResolutionCase{0.0, false},
                      ResolutionCase{300.0, false},
                      ResolutionCase{std::numeric_limits<double>::quiet_NaN(), true},
                      ResolutionCase{std::numeric_limits<double>::infinity(), true},
                      ResolutionCase{-std::numeric_limits<double>::infinity(), true}));

// In a merge of two full states the effects come from next, the general frame from base, and the
// background from next if it has one, else from base. The custom frame is dropped although both
// inputs have one.
TEST(PrepareFrameInfo, MergesEffectsAndBackgroundAndDropsTheCustomFrame)
{
    struct Case {
        std::string baseBackground;
        std::string nextBackground;
        std::string expected;
    };
    // The four combinations of present and absent backgrounds; the empty text stands for none on
    // input and in the result.
    const Case cases[] = {
        {"base.png", "", "base.png"},
        {"base.png", "next.png", "next.png"},
        {"", "next.png", "next.png"},
        {"", "", ""},
    };
    for (const Case& c : cases) {
        const SettingsCore base = State(72.0, c.baseBackground, 1);
        const SettingsCore next = State(300.0, c.nextBackground, 2);
        const SettingsCore result = IDaxen::PrepareFrameInfo(base, next);
        SCOPED_TRACE(c.baseBackground + " / " + c.nextBackground);

        // Equal by value, while the pointer check below shows that the effect objects are not
        // shared. Editing the result therefore cannot alter the state it was made from.
        EXPECT_TRUE(result.effects == next.effects);
        ASSERT_EQ(result.effects.effects.size(), 1u);
        EXPECT_NE(result.effects.effects[0], next.effects.effects[0]) << "effects are clones";
        EXPECT_EQ(result.generalFrame.fileName, base.generalFrame.fileName);
        EXPECT_FALSE(result.customFrame);
        if (c.expected.empty()) {
            EXPECT_FALSE(result.background);
            // There is no record to look into, so the checks below would follow a null pointer.
            continue;
        }
        ASSERT_TRUE(result.background);
        EXPECT_EQ(result.background->fileName, c.expected);
        // Checked against both inputs, as the record may come from either one.
        EXPECT_NE(result.background, base.background) << "the result shares no record";
        EXPECT_NE(result.background, next.background) << "the result shares no record";
    }
}

// The overload that takes only an effect list replaces the effects and nothing else. Unlike the
// merge of two states it keeps the custom frame, and next's resolution of 300 and its background
// play no part.
TEST(PrepareFrameInfo, WithAnEffectListKeepsEverythingElseOfBase)
{
    const SettingsCore base = State(72.0, "base.png", 1);
    const SettingsCore next = State(300.0, "next.png", 2);
    const SettingsCore result = IDaxen::PrepareFrameInfo(base, next.effects);

    EXPECT_TRUE(result.effects == next.effects);
    EXPECT_NE(result.effects.effects[0], next.effects.effects[0]);
    EXPECT_EQ(result.passThrough.resolution, 72.0);
    ASSERT_TRUE(result.background);
    EXPECT_EQ(result.background->fileName, "base.png");
    ASSERT_TRUE(result.customFrame);
    EXPECT_EQ(result.customFrame->settingsName, base.customFrame->settingsName);
    // Kept by value but as a separate record, so changing the result leaves base alone.
    EXPECT_NE(result.customFrame, base.customFrame);
    EXPECT_EQ(result.generalFrame.fileName, base.generalFrame.fileName);
}

// Records what reaches the synchronous application; every other operation is unused here.
class RecordingDrawer final : public IDaxenDrawer, public RefCountImpl {
public:
    // Only the address is kept, to show that the caller's own list arrives and not a copy. It is
    // not owned and is valid only while that list lives.
    IDataVideoList* framesSeen = nullptr;
    SettingsCore settingsSeen;
    // Starts as a valid mode, so it means something only together with a call count of 1.
    ApplyEffectMode modeSeen = ApplyEffectMode::UNCONVERTED;
    int calls = 0;
    // Handed back by the synchronous application, so a test can tell whether the overload returns
    // it.
    ShapeFrameList answer;

    // The operation under observation: the convenience overloads must end up here. It applies
    // nothing and only notes its arguments.
    ShapeFrameList ApplyEffect(IDataVideoList& frames, SettingsCore& settings,
                               ApplyEffectMode mode) override
    {
        ++calls;
        framesSeen = &frames;
        // Copied, because the state that an overload builds for the call may not outlive it.
        settingsSeen = settings;
        modeSeen = mode;
        return answer;
    }
    using IDaxenDrawer::ApplyEffect;

    // IToolsId
    const IToolsId& GetCurrentTool() const override { return *this; }
    Value GetCurrentToolID() const override { return NONE; }
    void SetCurrentTool(const IToolsId&) override {}
    void SetCurrentTool(Value) override {}
    bool GetPreserveToolIdOnUndo() const override { return false; }
    void SetPreserveToolIdOnUndo(bool) override {}
    // IDaxenDrawer
    void ApplyEffect(const SettingsCore&, const std::map<std::string, int>&) override {}
    void ApplyEffect(const EffectsSettings&, const std::map<std::string, int>&) override {}
    CachedStatistics GetCachedStatistics() const override { return {}; }
    bool HasChange() const override { return false; }
    void SetDrawable(IDrawable*) override {}
    void SetCustomFrame(const SP<CustomFrameSettings>&, std::vector<ShapeInfo>&&) override {}
    void ResetCustomFrame(const ResetSettings&) override {}
    // A reference needs an object to refer to, and the recorded state is at hand.
    const SettingsCore& GetSettings(unsigned) const override { return settingsSeen; }
    unsigned GetSettingsNoResetIndex(unsigned) const override { return 0; }
    unsigned GetCustomFrameIndex(const std::string&) override { return 0; }
    SP<const IEffectSettings> GetSettingsEffect(const std::string&) const override { return {}; }
    unsigned GetPackageIndex(const std::string&) const override { return 0; }
    unsigned GetCurrentIndex() const override { return 0; }
    unsigned GetCurrentMaskIndex() const override { return 0; }
    SP<Proc::IDataVideo> GetMask(unsigned) const override { return {}; }
    SP<Proc::IDataVideo> CreateEmptyMask() const override { return {}; }
    // There is no object to return a reference to, so an unexpected call ends the program at once
    // instead of going on with an invalid reference.
    const MaskInfo& GetMaskInfo(unsigned) const override { std::abort(); }
    IDaxenBackground& GetBackgroundEngine() override { std::abort(); }
    IDebug& GetDebug() override { std::abort(); }
    // IDaxenVideoProvider
    Conf::FrameInfo GetVideoInfo(unsigned) const override { return {}; }
    SP<Proc::IDataVideo> GetVideoOriginal() override { return {}; }
    SP<Proc::IDataVideo> GetVideo() override { return {}; }
    SP<Proc::IDataVideo> GetVideoPure() override { return {}; }
    SP<Proc::IDataVideo> GetVideoPackage(const std::string&) override { return {}; }
    SP<Proc::IDataVideo> GetVideoFull(const Proc::CropInfo&) override { return {}; }
    SP<Proc::IDataVideo> GetVideoMasked(const MaskedVideoSettings&) override { return {}; }
    SP<Proc::IDataVideo> GetVideoRenderable() override { return {}; }
    SP<Proc::IDataVideo> GetVideoPreview(const SP<const Proc::IDataVideo>&,
                                         const Conf::FrameInfo&) const override
    {
        return {};
    }
    SP<Proc::IDataVideo> GetVideoEffectPreview(const EffectsSettings&, const Conf::FrameInfo&,
                                               const PreviewPolicy&, unsigned) override
    {
        return {};
    }
    bool IsVideoRenderable() const override { return false; }
    // IDaxenShape
    void SetDrawableFrameInfo(const Conf::FrameInfo&) override {}
    Conf::FrameInfo GetDrawableFrameInfo() const override { return {}; }
    void SetShape(const ShapeInfo&, const SP<Proc::IDataVideo>&) override {}
    void SetShapes(const std::vector<ShapeInfo>&) override {}
    void OverwriteShape(const ShapeInfo&, const SP<Proc::IDataVideo>&) override {}
    void RemoveShapeAll(ShapeType) override {}
    unsigned GetShapeItemCount(ShapeType) const override { return 0; }
    unsigned GetShapeActiveItemCount(ShapeType) const override { return 0; }
    std::vector<ShapeInfo> GetShapeItems(ShapeType) const override { return {}; }
    std::vector<ShapeInfo> GetShapeActiveItems(ShapeType) const override { return {}; }
    int GetShapeItemCurrentDepth(unsigned int) const override { return 0; }
    ShapeInfo GetShapeItemInfo(unsigned int, unsigned int) const override { return {}; }
    SP<Proc::IDataVideo> GetShapeItemVideo(unsigned int, unsigned int) const override { return {}; }
    unsigned GetShapeItemVideoIndex(unsigned int, unsigned int) const override { return 0; }
    void RemoveShapeItemVideo(const ShapeInfo&) override {}
    // IDaxenDrawerContour
    SP<IMaskContours> GetMaskContours(const std::vector<unsigned char>&) const override
    {
        return {};
    }
    SP<IMaskContours> GetContours(const std::vector<Proc::Geometry::Point<int>>&) override
    {
        return {};
    }
    SP<IMaskContours> GetContours(const Proc::CropInfo&) override { return {}; }
    // IDaxenDrawerCopyPaste
    void Cut(SP<const IEffectSettings>) override {}
    void Paste(const ShapeInfo&, const SP<Proc::IDataVideo>&) override {}
    void ApplyShape(const IShapeRenderer&) override {}
    // IDaxenDrawerPainter
    void SetBrush(const SettingsBrush&) override {}
    void SetBrush(const SP<Proc::IDataVideo>&) override {}
    const SP<IDaxenBrush>& GetBrush() const override { std::abort(); }
    void PaintInit(const SP<const ISettingsPainter>&, SP<Proc::IDataVideo>) override {}
    PaintPatch PaintStart(int, int) override { return {}; }
    PaintPatch Paint(int, int) override { return {}; }
    void Paint(const EffectsSettings&, bool) override {}
    void Paint(const SP<Proc::IDataVideo>&, const MaskInfo&) override {}
    void PaintReset(unsigned) override {}
    void PaintInvert() override {}
    void PaintClear() override {}
    bool PaintStop(int, int, bool) override { return false; }
    void PaintStopWithoutSaving(bool) override {}
    bool IsPaintStopSlow() const override { return false; }
    bool HasPaintedArea(const std::vector<unsigned char>&) const override { return false; }
    bool HasNonPaintedArea(const std::vector<unsigned char>&) const override { return false; }
    bool HasLassoSelectedArea(bool) const override { return false; }
    unsigned GetTransparentAreaInfo(const SP<const Proc::IDataVideo>&) const override { return 0; }
    void ResizePaintedArea(int) override {}
    SP<const SettingsBrush> GetBrushSettings() const override { return {}; }
    // Returns a reference to a member, since a temporary would be gone by the time the caller
    // reads it.
    const SP<const ISettingsPainter>& GetPaintSettings() const override { return m_painter; }
    Proc::Color Pipette(unsigned, unsigned) const override { return {}; }

private:
    // Never set; it exists only so that GetPaintSettings has a null pointer to refer to.
    SP<const ISettingsPainter> m_painter;
};

// The state a default SettingsCore would carry besides its effects.
void ExpectDefaultState(const SettingsCore& state)
{
    // Compared with a newly built state instead of fixed numbers, so the test follows the defaults
    // if they change. The effects are left to the caller, which knows what they should be.
    const SettingsCore fresh;
    EXPECT_EQ(state.passThrough.resolution, fresh.passThrough.resolution);
    EXPECT_EQ(state.generalFrame.fileName, fresh.generalFrame.fileName);
    EXPECT_FALSE(state.background);
    EXPECT_FALSE(state.customFrame);
}

// Runs each forwarding test once per mode, with a new drawer every time, so the call count starts
// at 0.
class ApplyEffectDefaults : public ::testing::TestWithParam<IDaxenDrawer::ApplyEffectMode> {
protected:
    ApplyEffectDefaults()
    {
        // Two entries, so that a result that is not passed through shows as empty.
        drawer.answer = {{ShapeInfo(), SP<Proc::IDataVideo>()},
                         {ShapeInfo(), SP<Proc::IDataVideo>()}};
    }

    RecordingDrawer drawer;
    // Both frames are null, which is enough because the recorder looks only at the address of the
    // list.
    IDaxenDrawer::IDataVideoList frames{SP<Proc::IDataVideo>(), SP<Proc::IDataVideo>()};
};

// The overload for an effect list has to wrap it in an otherwise default state, forward exactly
// once and return the answer unchanged in size.
TEST_P(ApplyEffectDefaults, AnEffectListReachesTheApplicationInADefaultState)
{
    EffectsSettings effects;
    // Two effects with different radii, so a lost or swapped entry makes the lists unequal.
    effects.effects = {Acid(3), Acid(5)};
    effects.package.packageName = "package";
    // Called through the interface, as a host would, so overload resolution sees what IDaxenDrawer
    // itself declares.
    IDaxenDrawer& host = drawer;

    const IDaxenDrawer::ShapeFrameList result = host.ApplyEffect(frames, effects, GetParam());

    EXPECT_EQ(drawer.calls, 1);
    EXPECT_EQ(drawer.framesSeen, &frames);
    EXPECT_EQ(drawer.modeSeen, GetParam());
    // The answer has two entries, so an overload that returned an empty list would fail here.
    EXPECT_EQ(result.size(), drawer.answer.size());
    EXPECT_TRUE(drawer.settingsSeen.effects == effects);
    ExpectDefaultState(drawer.settingsSeen);
}

// The overload for a single effect must turn it into a list of one and leave the package name at
// its default.
TEST_P(ApplyEffectDefaults, OneEffectReachesTheApplicationAsAOneEffectList)
{
    const SP<const IEffectSettings> effect = Acid(4);
    IDaxenDrawer& host = drawer;

    const IDaxenDrawer::ShapeFrameList result = host.ApplyEffect(frames, effect, GetParam());

    EXPECT_EQ(drawer.calls, 1);
    EXPECT_EQ(drawer.framesSeen, &frames);
    EXPECT_EQ(drawer.modeSeen, GetParam());
    EXPECT_EQ(result.size(), drawer.answer.size());
    const EffectsSettings& seen = drawer.settingsSeen.effects;
    // Ends the test if the list does not hold exactly one entry, before that entry is read.
    ASSERT_EQ(seen.effects.size(), 1u);
    // Both sides are dereferenced to compare the settings; comparing the pointers would compare
    // identity, which the next line expects to differ.
    EXPECT_TRUE(*seen.effects[0] == *effect);
    EXPECT_NE(seen.effects[0], effect) << "the list holds a clone";
    EXPECT_EQ(seen.package.packageName, EffectsSettings().package.packageName);
    ExpectDefaultState(drawer.settingsSeen);
}

// The CONVERTED run is the one that proves the mode is passed on, as the recorder already starts
// with UNCONVERTED.
INSTANTIATE_TEST_SUITE_P(Modes, ApplyEffectDefaults,
                         ::testing::Values(IDaxenDrawer::ApplyEffectMode::UNCONVERTED,
                                           IDaxenDrawer::ApplyEffectMode::CONVERTED));

} // namespace
