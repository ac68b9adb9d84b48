// The stand-in background removal: the cut-out of the object the mask marks, its alpha from the
// mask, and the centre it reports.
#include "EffectTestSupport.h"

#include "Platform/Proc/Effect.h"
#include "Platform/Proc/EffectSettings/All.h"

#include <gtest/gtest.h>

using namespace EffectTest;
using namespace Kelvor::Proc;

namespace {

// One run's picture with the reported centre, given as fractions of the source picture's width and
// height rather than in pixels.
struct CutOut {
    SP<IDataVideo> result;
    double x = 0, y = 0;
};

// The effect reports the centre through its own settings, so they are read after Process and from
// the same object. The numbers are copied out before the effect goes away. An EffectException
// passes through to the caller, which the refusal test relies on.
CutOut Remove(const DataVideoList& inputs)
{
    const auto effect = Factory()->CreateVarInputEffect(SettingsEffectRemoveBackground::CLASS_ID,
                                                        ImplNames::DEFAULT);
    effect->SetSettings(SettingsEffectRemoveBackground());
    CutOut run;
    run.result = effect->Process(inputs);
    const auto& reported =
        dynamic_cast<const SettingsEffectRemoveBackground&>(effect->GetSettings());
    run.x = reported.GetPositionX();
    run.y = reported.GetPositionY();
    return run;
}

} // namespace

TEST(RemoveBackground, CutsTheMarkedObjectWithTheMaskAsAlphaAndReportsItsCentre)
{
    const SP<IDataVideo> picture = PatternFrame(PIX_FMT_BGR24, 6, 4);
    const Bytes before = PixelsOf(picture);
    // Object marks of the selection tools (found, object, refine edge) and the plain selection
    // count; the background mark 91 does not.
    SP<IDataVideo> mask = Mask(6, 4, {"......", ".#..#.", "..#...", "......"});
    *mask->GetPlane(0).GetOffsetPtr(3, 1) = 91;
    *mask->GetPlane(0).GetOffsetPtr(2, 1) = 89;
    // The third input has another size, 9 x 9, and must neither be refused nor change the result.
    const CutOut run = Remove({picture, mask, PatternFrame(PIX_FMT_BGR24, 9, 9)});

    ASSERT_EQ(run.result->GetPixelFormat(), PIX_FMT_BGRA);
    EXPECT_EQ(run.result->GetFrameInfo().width, 4) << "columns 1 to 4";
    EXPECT_EQ(run.result->GetFrameInfo().height, 2) << "rows 1 and 2";
    // Collects the alphas row by row, in the order of the expected list below.
    const Bytes alphas = [&] {
        Bytes values;
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 4; ++x)
                values.push_back(ColorAt(run.result, x, y).A());
        return values;
    }();
    // The first row is mask row 1, columns 1 to 4: marked, 89, 91, marked. The 91 lies inside the
    // box but gives alpha 0. In the second row just column 2 is marked.
    EXPECT_EQ(alphas, (Bytes{255, 255, 0, 255, 0, 255, 0, 0}));
    // Cut-out pixel (0, 0) is picture pixel (1, 1), the top left corner of the box.
    const Color original = ColorAt(picture, 1, 1);
    EXPECT_EQ(ColorAt(run.result, 0, 0), Color(original.R(), original.G(), original.B(), 255));
    // The box spans columns 1 up to 5 and rows 1 up to 3, ends excluded, so its centre is (3, 2)
    // in a 6 x 4 picture.
    EXPECT_DOUBLE_EQ(run.x, 3.0 / 6);
    EXPECT_DOUBLE_EQ(run.y, 2.0 / 4);
    EXPECT_EQ(PixelsOf(picture), before) << "the picture is only read";
}

TEST(RemoveBackground, KeepsThePicturesOwnTransparency)
{
    const SP<IDataVideo> picture = DataVideoFF::Create(PIX_FMT_BGRA, Conf::FrameInfo(2, 1));
    picture->Fill(Color(1, 2, 3, 40));
    const CutOut run = Remove({picture, Mask(2, 1, {"##"})});
    // The mask marks both pixels, yet the alpha stays 40: a full mark does not make a translucent
    // picture opaque.
    EXPECT_EQ(ColorAt(run.result, 1, 0), Color(1, 2, 3, 40));
}

TEST(RemoveBackground, RefusesMasksThatCannotDescribeTheObject)
{
    const SP<IDataVideo> picture = PatternFrame(PIX_FMT_BGR24, 3, 2);
    // Each case breaks one condition: the last has the right size but the wrong pixel format, the
    // one before it marks an object but does not match the picture's width.
    const struct Case {
        const char* name;
        DataVideoList inputs;
    } cases[] = {
        {"no mask", {picture}},
        {"nothing marked", {picture, Mask(3, 2)}},
        {"another size", {picture, Mask(2, 2, {"##"})}},
        {"not a plane", {picture, PatternFrame(PIX_FMT_BGR24, 3, 2)}},
    };
    for (const Case& c : cases)
        EXPECT_THROW(Remove(c.inputs), EffectException) << c.name;
}
