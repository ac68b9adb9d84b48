// The geometric effect settings: how crops, flips and transposes combine, the stored forms of
// transpose and resize, the cut's outline, and round trips through the session text.
#include "Applications/Daxen/CoreSettings/EffectsSettings/Catalogue.h"
#include "Applications/Daxen/Foundation/DaxenException.h"
#include "Applications/Daxen/Interfaces/IMaskContours.h"
#include "Platform/Conf/FormatCodecVideo.h"
#include "Platform/Proc/ImplNames.h"
#include "tests/Applications/Daxen/StoredForm.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <typeinfo>

using namespace Kelvor;
using namespace Kelvor::Daxen;

namespace {

// The object as it comes back from a session: written, through text, created by class id.
IEffectSettings::Ptr RoundTrip(const IEffectSettings& effect)
{
    // Going through text means that a value which does not survive the text form shows up as a
    // difference. The new object knows only the class id and the tree, so a field that is not
    // written comes back with whatever a newly created object holds.
    const Core::Property tree = DaxenTest::ThroughText(DaxenTest::Write(effect));
    IEffectSettings::Ptr read = IEffectSettings::CreateEffectSettings(effect.GetClassId());
    DaxenTest::Read(*read, tree);
    return read;
}

// Takes the EffectSettings base so that the crop, flip, transpose, resize and cut tests can share
// it. The values have to differ from those of a new object, otherwise ExpectSameBase would also
// pass when a field is lost between write and read.
void SetNonDefaultBase(EffectSettings& effect)
{
    effect.SetImplName("fastPath");
    effect.HelperSetting().undoSet = true;
    effect.HelperSetting().frameIndex = 7;
    effect.HelperSetting().maxWidth = 640;
}

// Compares the same four fields that SetNonDefaultBase fills, so the two functions have to change
// together. The name is asked through the interface. For resize that answer is FFMPEG on both
// sides, which is why the resize round trip also checks the name held in the EffectSettings base.
void ExpectSameBase(const IEffectSettings& read, const IEffectSettings& source)
{
    EXPECT_EQ(read.GetImplName(), source.GetImplName());
    EXPECT_EQ(read.GetHelperSettings().undoSet, source.GetHelperSettings().undoSet);
    EXPECT_EQ(read.GetHelperSettings().frameIndex, source.GetHelperSettings().frameIndex);
    EXPECT_EQ(read.GetHelperSettings().maxWidth, source.GetHelperSettings().maxWidth);
}

// ---- Crop ----

struct Rect {
    // As a first rectangle, x and y are offsets in the source picture. As a second one they count
    // from the corner of the first rectangle.
    unsigned x, y, width, height;
};

CropSettings Crop(const Rect& r)
{
    return CropSettings(Proc::SettingsEffectCrop(r.x, r.y, r.width, r.height));
}

Rect RectOf(const CropSettings& crop)
{
    const auto& p = crop.GetTypedSettings();
    return {p.GetX(), p.GetY(), p.GetWidth(), p.GetHeight()};
}

// The second rectangle is placed relative to the first one's corner and has to lie within its
// size. {10, 20, 100, 50} with {5, 5, 40, 30} gives x 10 + 5 = 15 and y 20 + 5 = 25, and keeps the
// second size, 40 by 30. Touching the edge is allowed, as 60 + 40 = 100 still fits a width of 100,
// while 70 + 40 = 110 does not.
TEST(CropSettings, CombinesTheSecondRectangleInsideTheFirst)
{
    // Used for sums that would wrap in 32 bits. MAX + 2 wraps to 1, which would pass as fitting
    // into 100. MAX - 5 + 10 wraps to 4, and there the second rectangle does fit the first one's
    // size, so the offset sum is the reason for the refusal.
    constexpr unsigned MAX = std::numeric_limits<unsigned>::max();
    struct Case {
        const char* name;
        Rect first, second;
        // When false, Add has to throw and combined is not looked at.
        bool fits;
        Rect combined;
    } const cases[] = {
        {"inside", {10, 20, 100, 50}, {5, 5, 40, 30}, true, {15, 25, 40, 30}},
        {"the whole first", {10, 20, 100, 50}, {0, 0, 100, 50}, true, {10, 20, 100, 50}},
        {"touching the far corner", {0, 0, 100, 50}, {60, 20, 40, 30}, true, {60, 20, 40, 30}},
        {"too wide", {10, 20, 100, 50}, {70, 0, 40, 30}, false, {}},
        {"too tall", {10, 20, 100, 50}, {0, 30, 40, 30}, false, {}},
        {"size sum beyond 32 bits", {0, 0, 100, 50}, {MAX, 0, 2, 1}, false, {}},
        {"offset sum beyond 32 bits", {MAX - 5, 0, 100, 50}, {10, 0, 10, 10}, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CropSettings crop = Crop(c.first);
        const CropSettings next = Crop(c.second);
        // The static type passed to Add is the interface, so the call cannot resolve to an
        // overload for CropSettings itself.
        const IEffectSettings& asInterface = next;
        if (c.fits) {
            crop.Add(asInterface);
            const Rect got = RectOf(crop);
            EXPECT_EQ(got.x, c.combined.x);
            EXPECT_EQ(got.y, c.combined.y);
            EXPECT_EQ(got.width, c.combined.width);
            EXPECT_EQ(got.height, c.combined.height);
        } else {
            EXPECT_THROW(crop.Add(asInterface), DaxenException);
            // Compared with a newly built crop, so a refusal that comes after x or y has already
            // been moved would be noticed.
            EXPECT_TRUE(crop == Crop(c.first)) << "a refused crop changes nothing";
        }
    }
}

TEST(CropSettings, IsAdditiveAndRefusesAnotherClass)
{
    CropSettings crop = Crop({1, 2, 3, 4});
    EXPECT_TRUE(crop.IsAdditive());
    // A wrong class shows as std::bad_cast, whereas a rectangle that does not fit shows as
    // DaxenException, so a caller can tell the two apart.
    EXPECT_THROW(crop.Add(FlipSettings()), std::bad_cast);
    EXPECT_TRUE(crop == Crop({1, 2, 3, 4}));
}

// ---- Flip ----

TEST(FlipSettings, CombinesEachDirectionByExclusiveOr)
{
    // h1 and v1 are the held flip, h2 and v2 the added one, h and v the result. Flipping twice in
    // one direction cancels out: in the first row horizontal is true with true, giving false, and
    // vertical is false with true, giving true.
    struct Case {
        bool h1, v1, h2, v2, h, v;
    } const cases[] = {
        {true, false, true, true, false, true},
        {true, true, true, true, false, false},
        {false, false, true, false, true, false},
        {false, true, false, false, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.h1 << c.v1 << "+" << c.h2 << c.v2);
        Proc::SettingsEffectFlip first;
        first.SetHorizontalFlip(c.h1);
        first.SetVerticalFlip(c.v1);
        Proc::SettingsEffectFlip second;
        second.SetHorizontalFlip(c.h2);
        second.SetVerticalFlip(c.v2);
        FlipSettings flip(first);
        flip.Add(static_cast<const IEffectSettings&>(FlipSettings(second)));
        EXPECT_EQ(flip.GetTypedSettings().GetHorizontalFlip(), c.h);
        EXPECT_EQ(flip.GetTypedSettings().GetVerticalFlip(), c.v);
    }
    EXPECT_TRUE(FlipSettings().IsAdditive());
}

// ---- Transpose ----

TransposeSettings Turns(int turns)
{
    // The number is handed on without being reduced first, as the cases below also pass -1, 4 and
    // the largest int.
    Proc::SettingsEffectTranspose p;
    p.SetQuarterTurns(turns);
    return TransposeSettings(p);
}

int TurnsOf(const TransposeSettings& t)
{
    return t.GetTypedSettings().GetQuarterTurns();
}

TEST(TransposeSettings, AddsPositiveQuarterTurnsWithinAWholeTurn)
{
    // The sum is taken modulo 4, so 3 + 2 = 5 gives 1, and adding 4 to 2 leaves 2. An added 0 or
    // -1 leaves the held turns alone. The largest int, 2147483647, is 3 modulo 4, so with 1 held
    // the result is 0. Adding it to 1 directly would overflow a signed int, so it has to be
    // reduced before the sum.
    struct Case {
        int held, added, expected;
    } const cases[] = {
        {3, 2, 1}, {1, 0, 1}, {1, -1, 1},
        {0, 3, 3}, {2, 4, 2}, {1, std::numeric_limits<int>::max(), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.held << " + " << c.added);
        TransposeSettings t = Turns(c.held);
        t.Add(static_cast<const IEffectSettings&>(Turns(c.added)));
        EXPECT_EQ(TurnsOf(t), c.expected);
    }
    EXPECT_TRUE(TransposeSettings().IsAdditive());
}

// The stored angle is divided by 90 with the remainder dropped, then taken within a whole turn:
// 359 gives 3, 89 gives 0, and 450 gives 5 and so 1. A negative angle gives no turns. The object
// starts with one turn, so 180 ending at 2 and not at 3 shows that reading replaces the turns and
// does not add to them.
TEST(TransposeSettings, ReadingAnAngleSetsTheTurns)
{
    struct Case {
        const char* name;
        bool stored;
        std::int64_t angle;
        int expected;
    } const cases[] = {
        {"135", true, 135, 1},         {"359", true, 359, 3},          {"89", true, 89, 0},
        {"-90", true, -90, 0},         {"180 replaces", true, 180, 2}, {"450 wraps", true, 450, 1},
        {"absent keeps", false, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Core::Property tree;
        // Indexing the tree for writing creates the key, so the absent case must not touch it.
        if (c.stored)
            tree["effectTransposeAngle"].SetInt64(c.angle);
        TransposeSettings t = Turns(1);
        DaxenTest::Read(t, tree);
        EXPECT_EQ(TurnsOf(t), c.expected);
    }
}

TEST(TransposeSettings, AnAngleBeyond32BitsIsRefused)
{
    Core::Property tree;
    // The low 32 bits of 1 << 33 are all zero, so a plain narrowing would read angle 0 and set no
    // turns, where the test expects the held 2 to remain.
    tree["effectTransposeAngle"].SetInt64(std::int64_t{1} << 33);
    // A valid name beside the refused angle shows whether the base is changed before the angle has
    // been checked. The name has to remain the default.
    tree["implName"].SetString("other");
    TransposeSettings t = Turns(2);
    EXPECT_THROW(DaxenTest::Read(t, tree), DaxenException);
    EXPECT_EQ(TurnsOf(t), 2);
    EXPECT_EQ(t.GetImplName(), Proc::ImplNames::DEFAULT);
}

TEST(TransposeSettings, RoundTripsItsTurnsAndBase)
{
    // The turns compared after the round trip are (turns + 4) % 4, which leaves 1, 2 and 3 as they
    // are and maps -1 to 3.
    for (int turns : {1, 2, 3, -1}) {
        SCOPED_TRACE(turns);
        TransposeSettings t = Turns(turns);
        SetNonDefaultBase(t);
        const Core::Property tree = DaxenTest::Write(t);
        // The keys are compared in order, with the two base keys ahead of the transpose's own
        // angle.
        EXPECT_EQ(DaxenTest::KeysOf(tree),
                  (std::vector<std::string>{"implName", "tagEffectSettingsHelper",
                                            "effectTransposeAngle"}));
        const IEffectSettings::Ptr read = RoundTrip(t);
        // -1 is three turns to the processing library, and is written as 270.
        EXPECT_EQ(TurnsOf(dynamic_cast<const TransposeSettings&>(*read)), (turns + 4) % 4);
        ExpectSameBase(*read, t);
    }
}

// ---- Resize ----

ResizeSettings FullResize(std::uint32_t frameSizeMode)
{
    // Shared source object of the resize tests. The crop margins 4 to 7 and the two size limits
    // differ from one another, so two swapped keys show after a round trip.
    ResizeSettings r;
    SetNonDefaultBase(r);
    Proc::SettingsResizer& p = r.GetTypedSettings();
    // This is the resizer's own name, held apart from the effect name "fastPath" that
    // SetNonDefaultBase puts into the base.
    p.SetImplName("bicubicScaler");
    p.SetCropLeft(4);
    p.SetCropRight(5);
    p.SetCropTop(6);
    p.SetCropBottom(7);
    p.SetFrameSizeMaxWidth(4000);
    p.SetFrameSizeMaxHeight(3000);
    p.SetFrameSizeMode(frameSizeMode);
    // Only its own mode's parameters are stored, so the others keep their defaults here.
    if (frameSizeMode == 3)
        p.SetScaleFactor(0.25);
    // Mode 2 also gets a size here, although a size is not written for it.
    // WritesSizeKeysOnlyForTheirMode needs this to show that the mode decides and not whether a
    // size is held, and the tests that read into a mode 2 object rely on its resize mode 5.
    if (frameSizeMode != 3) {
        p.SetMode(Proc::SettingsResizer::ResizeMode(5));
        p.SetWidth(1920);
        p.SetHeight(1080);
        p.SetAspectX(16);
        p.SetAspectY(9);
    }
    p.SetOddWidthAllowed(true);
    p.SetOddHeightAllowed(true);
    p.SetMethod(Proc::SettingsResizer::ResizeMethods(2));
    r.resolution = 300.0;
    // A negative unit shows that the sign survives the stored form.
    r.unitOfMeasure = -2;
    return r;
}

TEST(ResizeSettings, RoundTripsEveryFieldInBothSizeModes)
{
    // Mode 3 covers the scale factor, and mode 4 covers the explicit size with its resize mode and
    // aspect.
    for (std::uint32_t mode : {3u, 4u}) {
        SCOPED_TRACE(mode);
        const ResizeSettings source = FullResize(mode);
        const IEffectSettings::Ptr read = RoundTrip(source);
        const auto& resize = dynamic_cast<const ResizeSettings&>(*read);
        EXPECT_TRUE(resize == source);
        // The resizer's name and the effect's name are kept apart, and neither is lost.
        EXPECT_EQ(resize.GetTypedSettings().GetImplName(), "bicubicScaler");
        // The qualified call reaches the name held in the base, because GetImplName on the resize
        // settings themselves answers FFMPEG whatever name is held.
        EXPECT_EQ(resize.EffectSettings::GetImplName(), "fastPath");
        // Equality ignores the unit and tolerates a small resolution difference, so both are
        // checked separately.
        EXPECT_EQ(resize.unitOfMeasure, -2);
        EXPECT_EQ(resize.resolution, 300.0);
        ExpectSameBase(*read, source);
        EXPECT_EQ(read->GetImplName(), Proc::ImplNames::FFMPEG);
    }
}

TEST(ResizeSettings, AnOlderRecordGivesTheResizerItsNameFromImplName)
{
    // The tree holds implName but no separate name for the resizer. In that case the resizer takes
    // implName as its own, while the effect still reports FFMPEG.
    Core::Property tree;
    tree["implName"].SetString("legacy");
    ResizeSettings r;
    DaxenTest::Read(r, tree);
    EXPECT_EQ(r.GetTypedSettings().GetImplName(), "legacy");
    EXPECT_EQ(r.GetImplName(), Proc::ImplNames::FFMPEG);
}

TEST(ResizeSettings, WritesSizeKeysOnlyForTheirMode)
{
    const std::string scale = "scaleFactor";
    const std::string width = Conf::IFormatCodecVideo::TAG_WIDTH;
    // Mode 3 writes the scale factor, mode 4 the explicit size, and mode 2 neither of them.
    struct Case {
        std::uint32_t mode;
        bool hasScale, hasSize;
    } const cases[] = {{2, false, false}, {3, true, false}, {4, false, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        const Core::Property tree = DaxenTest::Write(FullResize(c.mode));
        EXPECT_EQ(tree.HasChild(scale), c.hasScale);
        EXPECT_EQ(tree.HasChild(width), c.hasSize);
        EXPECT_EQ(tree.HasChild("resizeMode"), c.hasSize);
        EXPECT_EQ(tree.HasChild(Conf::IFormatCodecVideo::TAG_ASPECTY), c.hasSize);
    }
}

TEST(ResizeSettings, ReadingRulesOfSingleKeys)
{
    ResizeSettings r = FullResize(3);
    Core::Property tree;
    // Left and top get odd values to show the rounding down: 7 becomes 6 and 9 becomes 8. Both
    // results differ from the held 4 and 6, so they can only come from this read.
    tree["cropLeft"].SetInt64(7);
    tree["cropTop"].SetInt64(9);
    tree["cropRight"].SetInt64(7);
    tree["cropBottom"].SetInt64(9);
    tree["frameSize"].SetInt64(3);
    DaxenTest::Read(r, tree);
    const Proc::SettingsResizer& p = r.GetTypedSettings();
    // Left and top offsets are kept even; right and bottom margins as stored.
    EXPECT_EQ(p.GetCropLeft(), 6u);
    EXPECT_EQ(p.GetCropTop(), 8u);
    EXPECT_EQ(p.GetCropRight(), 7u);
    EXPECT_EQ(p.GetCropBottom(), 9u);
    EXPECT_EQ(p.GetScaleFactor(), 0.25) << "absent scale factor keeps the held one";
    EXPECT_EQ(p.GetFrameSizeMaxWidth(), 4000u) << "absent limits keep the held ones";
    EXPECT_EQ(r.resolution, 300.0);
}

TEST(ResizeSettings, ExplicitSizeWithoutResizeModeKeepsTheHeldMode)
{
    // The held object has resize mode 5, width 1920 and aspect 16 by 9. The tree selects an
    // explicit size but names neither a resize mode nor a width. The two are treated differently:
    // the mode stays at 5 while the width drops to 0.
    ResizeSettings r = FullResize(2);
    Core::Property tree;
    tree["frameSize"].SetInt64(4);
    // Reading an explicit size refuses an aspect X of 0, as AFailedReadLeavesTheObjectAsItWas
    // shows, so the tree states the aspect.
    tree[Conf::IFormatCodecVideo::TAG_ASPECTX].SetInt64(4);
    tree[Conf::IFormatCodecVideo::TAG_ASPECTY].SetInt64(3);
    DaxenTest::Read(r, tree);
    const Proc::SettingsResizer& p = r.GetTypedSettings();
    EXPECT_EQ(static_cast<std::uint32_t>(p.GetMode()), 5u);
    EXPECT_EQ(p.GetWidth(), 0u) << "an explicit size reads an absent width as 0";
    EXPECT_EQ(p.GetAspectX(), 4u);
    EXPECT_EQ(p.GetAspectY(), 3u);
}

TEST(ResizeSettings, AFailedReadLeavesTheObjectAsItWas)
{
    struct Case {
        const char* name;
        std::string key;
        std::int64_t value;
        // Null where the exception type alone is checked.
        const char* description;
    } const cases[] = {
        {"aspect 0", Conf::IFormatCodecVideo::TAG_ASPECTX, 0, "Aspect is not specified"},
        {"negative width", Conf::IFormatCodecVideo::TAG_WIDTH, -1, nullptr},
        {"crop beyond 32 bits", "cropRight", std::int64_t{1} << 32, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The tree starts as a valid mode 4 record, so the one key replaced below is what makes
        // the read fail.
        Core::Property tree = DaxenTest::Write(FullResize(4));
        // This limit and the name below are valid and differ from what r holds, so a read that
        // stores values as it goes would leave 10 or "changed" behind.
        tree["frameSizeMaxWidth"].SetInt64(10);
        tree["implName"].SetString("changed");
        // Has to come after the write above, which may already have stored this key with a valid
        // value.
        tree[c.key].SetInt64(c.value);
        ResizeSettings r = FullResize(2);
        try {
            DaxenTest::Read(r, tree);
            // A try block is used in place of EXPECT_THROW because the description attached to the
            // exception is examined afterwards.
            ADD_FAILURE() << "the read was accepted";
        } catch (const DaxenException& error) {
            if (c.description) {
                // Boost returns a null pointer when no such information is attached, so the
                // pointer is asserted before it is dereferenced.
                const std::string* description = boost::get_error_info<TagDescription>(error);
                ASSERT_NE(description, nullptr);
                EXPECT_EQ(*description, c.description);
            }
        }
        EXPECT_TRUE(r == FullResize(2));
        // The tree says mode 4 and r holds mode 2, so a mode taken over too early would show here.
        EXPECT_EQ(r.GetTypedSettings().GetFrameSizeMode(), 2u);
        EXPECT_EQ(r.GetTypedSettings().GetFrameSizeMaxWidth(), 4000u);
        EXPECT_EQ(r.EffectSettings::GetImplName(), "fastPath");
    }
}

TEST(ResizeSettings, EqualityAllowsASmallResolutionDifferenceAndIgnoresTheUnit)
{
    // NaN differs from itself, so two objects with a NaN resolution are not equal. Among the
    // ordinary values a difference of 0.000005 counts as equal and 0.00002 does not. Both orders
    // are tried, so the sign of the difference must not matter.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        double a, b;
        std::int32_t unitA, unitB;
        bool equal;
    } const cases[] = {
        {300.0, 300.000005, 0, 0, true}, {300.000005, 300.0, 0, 0, true},
        {300.0, 300.00002, 0, 0, false}, {300.00002, 300.0, 0, 0, false},
        {300.0, 300.0, 1, 2, true},      {nan, nan, 0, 0, false},
        {-1.0, -1.0, 0, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.a << " vs " << c.b);
        ResizeSettings a;
        ResizeSettings b;
        a.resolution = c.a;
        b.resolution = c.b;
        a.unitOfMeasure = c.unitA;
        b.unitOfMeasure = c.unitB;
        EXPECT_EQ(a == static_cast<const IEffectSettings&>(b), c.equal);
    }
    ResizeSettings other;
    // A difference in the processing settings alone is enough to make two objects unequal.
    other.GetTypedSettings().SetWidth(5);
    EXPECT_FALSE(ResizeSettings() == other);
}

TEST(ResizeSettings, ChangingTheProcessingSettingsKeepsTheRequest)
{
    ResizeSettings r;
    r.resolution = 150.0;
    r.unitOfMeasure = 3;
    // A new object has resolution -1, so the 150 expected below cannot be the result of a reset.
    EXPECT_EQ(dynamic_cast<const ResizeSettings&>(*ResizeSettings::CreateBase()).resolution, -1.0);
    // Resolution and unit are members of ResizeSettings and not of the processing settings passed
    // here, so they have to stay. The temporary that FullResize returns lives until the end of
    // this statement, which keeps the reference valid during the call.
    r.SetEffectSettings(FullResize(4).GetTypedSettings());
    EXPECT_EQ(r.resolution, 150.0);
    EXPECT_EQ(r.unitOfMeasure, 3);
    EXPECT_EQ(r.GetTypedSettings().GetWidth(), 1920u);
}

// ---- Crop and flip through the session text ----

TEST(ReflectedGeometry, CropAndFlipRoundTripEveryField)
{
    // 3000000000 is above the largest signed 32-bit value, 2147483647, so a width that passes
    // through a signed int would not come back.
    CropSettings crop = Crop({1, 2, 3000000000u, 4});
    SetNonDefaultBase(crop);
    const IEffectSettings::Ptr readCrop = RoundTrip(crop);
    EXPECT_TRUE(*readCrop == crop);
    EXPECT_EQ(RectOf(dynamic_cast<const CropSettings&>(*readCrop)).width, 3000000000u);
    ExpectSameBase(*readCrop, crop);

    Proc::SettingsEffectFlip p;
    p.SetHorizontalFlip(true);
    p.SetVerticalFlip(true);
    FlipSettings flip(p);
    SetNonDefaultBase(flip);
    const IEffectSettings::Ptr readFlip = RoundTrip(flip);
    EXPECT_TRUE(*readFlip == flip);
    // Guards against an equality that would accept a flip which had lost both of its flags.
    EXPECT_FALSE(*readFlip == FlipSettings());
    ExpectSameBase(*readFlip, flip);
}

// ---- Cut ----

class FakeContours : public IMaskContours, public RefCountImpl {
public:
    // The cut tests need an outline object only for its address and its reference count, so the
    // methods of this class do nothing or return fixed values.
    void SetMask(const SP<Proc::IDataVideo>&, const Proc::CropInfo&) override {}
    void Shift(const Proc::Geometry::Point<int>&) override {}
    const Contours& GetMaskContours(int, unsigned char, unsigned char) const override
    {
        return m_contours;
    }
    SP<Proc::IDataVideo> GetFrame() const override { return {}; }
    bool GetIsVisible() const override { return true; }
    bool GetIsInside(const Proc::Geometry::Point<int>&) const override { return false; }
    Proc::Geometry::Point<int> CheckShift(const Proc::Geometry::Point<int>& d) const override
    {
        return d;
    }
    SP<Proc::IDataVideo> Cut(const SP<const Proc::IDataVideo>&) const override { return {}; }

private:
    Contours m_contours;
};

TEST(CutSettings, HoldsAndSharesItsOutline)
{
    EXPECT_EQ(dynamic_cast<const CutSettings&>(*CutSettings::CreateBase()).GetMaskContours(),
              nullptr);
    // The local pointer is the first reference. The cut adds the second and its clone the third,
    // which shows that cloning shares the outline and does not copy it.
    const SP<FakeContours> contours = MakeSP<FakeContours>();
    const IEffectSettings::Ptr cut = CutSettings::Create(contours);
    EXPECT_EQ(contours->GetRefCount(), 2);
    const IEffectSettings::Ptr clone = cut->Clone();
    EXPECT_EQ(dynamic_cast<const CutSettings&>(*clone).GetMaskContours(), contours.get());
    EXPECT_EQ(contours->GetRefCount(), 3);
    EXPECT_EQ(cut->GetClassId(), "effectSettingsCutStub");
    EXPECT_TRUE(*cut == *CutSettings::CreateBase()) << "outlines are not compared";
    EXPECT_FALSE(*cut == FlipSettings());
    // Settings of another class are refused by a failed cast.
    EXPECT_THROW(const_cast<IEffectSettings&>(*cut).SetEffectSettings(TileSettingsStub()),
                 std::bad_cast);
}

TEST(CutSettings, StoresOnlyTheBaseAndReadsBackWithoutAnOutline)
{
    CutSettings cut(MakeSP<FakeContours>());
    SetNonDefaultBase(cut);
    const Core::Property tree = DaxenTest::Write(cut);
    // The outline leaves no trace in the stored form. A cut read from a session therefore has a
    // null outline, and code that uses it has to expect that.
    EXPECT_EQ(DaxenTest::KeysOf(tree),
              (std::vector<std::string>{"implName", "tagEffectSettingsHelper"}));
    const IEffectSettings::Ptr read = RoundTrip(cut);
    EXPECT_EQ(dynamic_cast<const CutSettings&>(*read).GetMaskContours(), nullptr);
    ExpectSameBase(*read, cut);
}

TEST(CutSettingsStub, IsEqualToAnyStubAndRefusesOtherClasses)
{
    const CutSettingsStub stub;
    EXPECT_EQ(stub.GetClassId(), "effectSettingsCutStub");
    EXPECT_TRUE(stub.IsEqualTo(*stub.Clone()));
    // IsEqualTo throws for another class, in contrast to operator== in HoldsAndSharesItsOutline,
    // which answers false for a flip.
    EXPECT_THROW(stub.IsEqualTo(TileSettingsStub()), std::bad_cast);
}

} // namespace
