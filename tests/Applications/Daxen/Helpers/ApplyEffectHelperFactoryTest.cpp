// The helper factory: which helper each class id gets and which apply bits it adds.
#include "Applications/Daxen/Helpers/ApplyEffectHelperFactory.h"
#include "Applications/Daxen/Helpers/AlphaHelper.h"
#include "Applications/Daxen/Helpers/ApplyEffectCopySettingsHelper.h"
#include "Applications/Daxen/Helpers/ApplyEffectHelper.h"
#include "Applications/Daxen/Helpers/BlendHelper.h"
#include "Applications/Daxen/Helpers/BlurBokeHelper.h"
#include "Applications/Daxen/Helpers/CropHelper.h"
#include "Applications/Daxen/Helpers/DenoiseOvercompleteWaveletHelper.h"
#include "Applications/Daxen/Helpers/InpaintHelper.h"
#include "Applications/Daxen/Helpers/PopArtHelper.h"
#include "Applications/Daxen/Helpers/RemoveBackgroundHelper.h"
#include "Applications/Daxen/Helpers/ResizeHelper.h"
#include "Applications/Daxen/Helpers/SegmentationHelper.h"
#include "Applications/Daxen/Helpers/ShapeCropHelper.h"
#include "Applications/Daxen/Helpers/TransposeHelper.h"
#include "tests/Applications/Daxen/Helpers/HelperTestSupport.h"

#include <set>
#include <typeindex>

namespace DaxenTest {
namespace {

using Helpers::ApplyEffectHelperFactory;
using Helpers::IApplyEffectHelper;

// Negative, so it cannot be mistaken for the apply values in the table below, where 0 is a real
// value.
constexpr int NONE = -1; // the row's helper has no apply value of its own

// The id is held by reference, so a row must be built from a string that outlives it, as the
// static class ids do. std::type_index wraps the type information because std::type_info itself
// cannot be copied into a row.
struct Case {
    const std::string& classId;
    std::type_index helper;
    int applySettings;
};

// The rows in table order, as the factory must hold them.
const std::vector<Case>& ExpectedRows()
{
    // Built on the first call and shared by later ones. The apply values are bit sums: 18 is 0x10
    // | 0x02, while 16 is 0x10 alone. A new factory row needs an entry at the same position here,
    // since the order is compared too.
    static const std::vector<Case> rows{
        {IApplyEffectHelper::ALPHA_HELPER, typeid(Helpers::AlphaHelper), NONE},
        {Proc::SettingsEffectBlurBokeh::CLASS_ID, typeid(Helpers::BlurBokeHelper), 0},
        {Proc::SettingsEffectCrop::CLASS_ID, typeid(Helpers::CropHelper), 18},
        {Proc::SettingsEffectDeepAdjuster::CLASS_ID, typeid(Helpers::ApplyEffectCopySettingsHelper),
         16},
        {Proc::SettingsEffectDeepAligner::CLASS_ID, typeid(Helpers::ApplyEffectCopySettingsHelper),
         16},
        {Proc::SettingsEffectDenoiseOvercompleteWavelet::CLASS_ID,
         typeid(Helpers::DenoiseOvercompleteWaveletHelper), 18},
        {Proc::SettingsEffectEmpty::CLASS_ID, typeid(Helpers::AlphaHelper), NONE},
        {Proc::SettingsEffectFaceDetection::CLASS_ID,
         typeid(Helpers::ApplyEffectCopySettingsHelper), 16},
        {Proc::SettingsEffectImageBlender::CLASS_ID, typeid(Helpers::BlendHelper), 0},
        {Proc::SettingsEffectInpaint::CLASS_ID, typeid(Helpers::InpaintHelper), 0},
        {Proc::SettingsEffectPopArt::CLASS_ID, typeid(Helpers::PopArtHelper), 18},
        {Proc::SettingsEffectRemoveBackground::CLASS_ID, typeid(Helpers::RemoveBackgroundHelper),
         16},
        {Proc::SettingsEffectSegmentation::CLASS_ID, typeid(Helpers::SegmentationHelper), 16},
        {Proc::SettingsEffectTranspose::CLASS_ID, typeid(Helpers::TransposeHelper), 18},
        {Proc::SettingsResizer::CLASS_ID, typeid(Helpers::ResizeHelper), 18},
        {Proc::SettingsColorspaceConverter::CLASS_ID, typeid(Helpers::ApplyEffectHelper), 18},
        {Proc::SettingsEffectAlphaExtractor::CLASS_ID, typeid(Helpers::ApplyEffectHelper), 16},
        {Proc::SettingsEffectFlip::CLASS_ID, typeid(Helpers::ApplyEffectHelper), 18},
        {Proc::SettingsEffectRotate::CLASS_ID, typeid(Helpers::ShapeCropHelper), 18},
    };
    return rows;
}

// The pointer form of dynamic_cast gives null for a helper that does not derive from
// ApplyEffectHelper, and that null becomes NONE. A row with a number therefore also demands that
// its helper class derives from the general one.
int ApplyValueOf(const SP<IApplyEffectHelper>& helper)
{
    const auto* general = dynamic_cast<const Helpers::ApplyEffectHelper*>(helper.get());
    return general ? int(general->GetApplySettings()) : NONE;
}

// Members are built in the order they are declared, and the factory's initialiser uses both the
// timer and the undo store, so it has to stay last. GoogleTest makes a new fixture for each test,
// so no factory state carries over.
class ApplyEffectHelperFactoryTest : public ::testing::Test {
protected:
    SP<Core::PerformanceTimer> timer = Core::PerformanceTimer::Create();
    SP<IDaxenUndo> undo = MakeSP<FakeUndo>();
    ApplyEffectHelperFactory factory{*timer, undo};
};

TEST_F(ApplyEffectHelperFactoryTest, EachRowYieldsItsHelperWithItsApplyValue)
{
    for (const Case& row : ExpectedRows()) {
        SCOPED_TRACE(row.classId);
        const SP<IApplyEffectHelper> helper = factory.Create(row.classId);
        ASSERT_TRUE(helper);
        // typeid on the dereferenced pointer gives the dynamic type, and the comparison is exact:
        // a class derived from the expected helper would fail here, although a dynamic_cast would
        // accept it.
        EXPECT_EQ(std::type_index(typeid(*helper)), row.helper);
        EXPECT_EQ(ApplyValueOf(helper), row.applySettings);
        // One reference means that the caller is the sole owner. A factory that cached its helpers
        // and handed out the same one twice would show a higher count.
        EXPECT_EQ(helper->GetRefCount(), 1);
    }
}

TEST_F(ApplyEffectHelperFactoryTest, TableHoldsExactlyTheRowsInOrder)
{
    std::size_t count = 0;
    const ApplyEffectHelperFactory::Row* rows = ApplyEffectHelperFactory::GetRows(count);
    // Has to stop the test on a mismatch, because the loop uses one index for both tables and
    // could otherwise read past the shorter one.
    ASSERT_EQ(count, ExpectedRows().size());
    std::set<std::string> seen;
    for (std::size_t i = 0; i < count; ++i) {
        EXPECT_EQ(*rows[i].classId, ExpectedRows()[i].classId) << "row " << i + 1;
        // insert() reports false in second when the id was already there, so a repeated id is
        // caught even if the expected table had the same repetition.
        EXPECT_TRUE(seen.insert(*rows[i].classId).second) << "repeated " << *rows[i].classId;
    }
}

TEST_F(ApplyEffectHelperFactoryTest, UnlistedAndEmptyIdsGetTheGeneralHelperWithMask)
{
    // The third id is a listed one with a letter added, so a lookup that matched by prefix would
    // wrongly give the crop helper. The braces copy the strings into an array that lives until the
    // loop ends, which keeps the reference valid.
    for (const std::string& id :
         {std::string("NoSuchEffect"), std::string(), Proc::SettingsEffectCrop::CLASS_ID + "x"}) {
        SCOPED_TRACE(id);
        const auto helper = factory.Create(id);
        EXPECT_EQ(std::type_index(typeid(*helper)),
                  std::type_index(typeid(Helpers::ApplyEffectHelper)));
        const auto effect = MakeEffect(Proc::SettingsEffectSepia::CLASS_ID);
        SettingsCore core;
        // The fallback helper's bits are not read from the helper but from the effect it prepares.
        // The effect is new in each round, so the mode found afterwards comes from this call.
        helper->PrepareEffect({nullptr, nullptr}, effect, core);
        EXPECT_EQ(effect->GetHelperSettings().applyMode, HelperSettings::APPLY_WITH_MASK);
    }
}

TEST_F(ApplyEffectHelperFactoryTest, AlphaRowsLeaveTheApplicationUntouched)
{
    // Both ids lead to the same helper class through separate table rows, so each is taken through
    // the full sequence: prepare the effect, prepare the frames, postprocess.
    for (const std::string& id :
         {IApplyEffectHelper::ALPHA_HELPER, Proc::SettingsEffectEmpty::CLASS_ID}) {
        SCOPED_TRACE(id);
        const auto helper = factory.Create(id);
        const auto effect = MakeEffect(Proc::SettingsEffectSepia::CLASS_ID);
        SettingsCore core;
        const double resolution = core.passThrough.resolution;
        auto frame = MakeFrame(PIX_FMT_BGRA, 4, 4, 7);
        // A second pointer to the same frame. The helper gets both the list and the variable frame
        // to work on and could replace the pointer in either, so the checks below compare identity
        // with this one.
        const SP<Proc::IDataVideo> original = frame;
        IDaxenDrawer::IDataVideoList frames{frame, nullptr};
        helper->PrepareEffect(frames, effect, core);
        helper->PrepareFrames(frames, effect, core);
        helper->Postprocess(frame);
        // A new effect starts with no apply bits, and this helper must not add one, unlike the
        // fallback for unknown ids.
        EXPECT_EQ(effect->GetHelperSettings().applyMode, HelperSettings::ApplySettings(0));
        EXPECT_EQ(frames[0], original);
        EXPECT_EQ(frame, original);
        EXPECT_EQ(core.passThrough.resolution, resolution);
    }
}

} // namespace
} // namespace DaxenTest
