// Values a host sets on shape items and on the steps it adds: each extreme value is either
// refused where the host sets it (the setter, or the command that stores it) or comes back whole
// from a saved and resumed session. Nothing the engine stores may make its own reader drop the
// session.
#include "Applications/Daxen/CoreSettings/CustomFrameSettings.h"
#include "Applications/Daxen/CoreSettings/MaskInfo.h"
#include "Applications/Daxen/CoreSettings/SettingsCore.h"
#include "Applications/Daxen/CoreSettings/ShapeInfo/ArrowInfo.h"
#include "Applications/Daxen/CoreSettings/ShapeInfo/BalloonInfo.h"
#include "Applications/Daxen/CoreSettings/ShapeInfo/BorderInfo.h"
#include "Applications/Daxen/CoreSettings/ShapeInfo/CollageInfo.h"
#include "Applications/Daxen/CoreSettings/ShapeInfo/EllipseInfo.h"
#include "Applications/Daxen/CoreSettings/ShapeInfo/ForegroundInfo.h"
#include "Applications/Daxen/CoreSettings/ShapeInfo/GroupInfo.h"
#include "Applications/Daxen/CoreSettings/ShapeInfo/LassoInfo.h"
#include "Applications/Daxen/CoreSettings/ShapeInfo/LineInfo.h"
#include "Applications/Daxen/CoreSettings/ShapeInfo/MarkerInfo.h"
#include "Applications/Daxen/CoreSettings/ShapeInfo/PixmapInfo.h"
#include "Applications/Daxen/CoreSettings/ShapeInfo/RectangleInfo.h"
#include "Applications/Daxen/CoreSettings/ShapeInfo/ShapedArrowInfo.h"
#include "Applications/Daxen/CoreSettings/ShapeInfo/TextInfo.h"
#include "Applications/Daxen/CoreSettings/ShapeInfo/TranscalableImageInfo.h"
#include "Applications/Daxen/Foundation/DaxenException.h"
#include "Applications/Daxen/Interfaces/IEffectSettings.h"
#include "Platform/Proc/EffectSettings/TableSettings.h"
#include "tests/Applications/Daxen/Core/EngineFixture.h"
#include "tests/Applications/Daxen/StoredForm.h"
#include "tests/Support/Frames.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <limits>
#include <sstream>

using namespace Kelvor;
using namespace Kelvor::Daxen;
using namespace Kelvor::Testing;

namespace {

using Limits = std::numeric_limits<double>;

// Two table-driven tests, one for shape items and one for history steps, write each number of a
// list through a setter and hand the result to the engine. A DaxenException counts as a refusal
// and the number is skipped. Whatever was accepted is turned into text, saved, and compared with
// the text from a second engine that resumes the session after the first is gone. Comparing text
// also works for NaN, which is never equal to itself.
const std::vector<double> DOUBLES = {Limits::quiet_NaN(),
                                     Limits::infinity(),
                                     -Limits::infinity(),
                                     Limits::max(),
                                     -Limits::max(),
                                     Limits::denorm_min(),
                                     -0.0};
// Both ends of the 32-bit range and -1, kept as doubles so that one setter signature serves all
// rows. A double holds every 32-bit integer exactly, so nothing is rounded on the way.
const std::vector<double> INTS = {double(std::numeric_limits<std::int32_t>::min()), -1.0,
                                  double(std::numeric_limits<std::int32_t>::max())};
// Both ends of the unsigned 32-bit range, 0 and 4294967295.
const std::vector<double> UNSIGNED = {0.0, double(std::numeric_limits<std::uint32_t>::max())};

std::int32_t Int(double value)
{
    // Valid only for numbers that fit 32 bits, since converting NaN, an infinity or a larger
    // double is undefined. Rows that use Int must therefore not be paired with DOUBLES.
    return static_cast<std::int32_t>(value);
}

struct Case {
    const char* name;
    // Called anew for each value, so one value leaves no trace in the item that carries the next.
    std::function<SP<ShapeInfoBase>()> make;
    // Takes a double whatever the real type is; a row for an integer value converts it itself.
    std::function<void(ShapeInfoBase&, double)> set;
    // A reference, so it has to name a list that outlives the tables. The lists stand above the
    // tables because objects in one file are initialised in order.
    const std::vector<double>& values;
};

template <class Kind>
std::function<SP<ShapeInfoBase>()> Make()
{
    // What is returned is a factory and not an item, so building the table creates no shapes.
    return [] { return SP<ShapeInfoBase>(Kind::Create(IToolsId::NONE)); };
}

// A group holding an arrow: the group's own values and its child's.
SP<ShapeInfoBase> MakeGroup()
{
    const SP<GroupInfo> group = GroupInfo::Create(IToolsId::NONE);
    // This child has index 0, which the GroupChildAngle row uses to reach it.
    group->GetRenderingType().AddItem(*ArrowInfo::Create(IToolsId::SHAPE_ARROW));
    return group;
}

template <class Kind>
auto& Rendering(ShapeInfoBase& item)
{
    // A row whose Kind does not match the item it makes ends in std::bad_cast. The tests catch
    // only DaxenException, so such a mistake fails the test and is not taken for a refusal.
    return dynamic_cast<Kind&>(item).GetRenderingType();
}

// The suite below runs once per row, so a new setter is covered by adding a row here. The list
// must suit the setter's type: DOUBLES for floating-point values, INTS wherever Int is used and
// UNSIGNED for the casts to an unsigned type. Rows check nothing themselves; whether the setter or
// the later SetShape refuses is left open.
const Case CASES[] = {
    // The issue's own case: a group whose position turns by NaN.
    {"GroupAngle", MakeGroup, [](ShapeInfoBase& s, double v) { s.Position().SetAngle(v); },
     DOUBLES},
    {"GroupX", MakeGroup, [](ShapeInfoBase& s, double v) { s.Position().SetX(v); }, DOUBLES},
    {"GroupY", MakeGroup, [](ShapeInfoBase& s, double v) { s.Position().SetY(v); }, DOUBLES},
    {"GroupChildAngle", MakeGroup,
     [](ShapeInfoBase& s, double v) { Rendering<GroupInfo>(s).GetItem(0).Position().SetAngle(v); },
     DOUBLES},
    {"ZValue", Make<ArrowInfo>(), [](ShapeInfoBase& s, double v) { s.SetZValue(v); }, DOUBLES},
    {"Index", Make<ArrowInfo>(), [](ShapeInfoBase& s, double v) { s.SetIndex(Int(v)); }, INTS},
    {"ChangeType", Make<ArrowInfo>(), [](ShapeInfoBase& s, double v) { s.SetChangeType(Int(v)); },
     INTS},
    {"ProjectionFactor", Make<EllipseInfo>(),
     [](ShapeInfoBase& s, double v) { Rendering<EllipseInfo>(s).SetProjectionFactor(v); }, DOUBLES},
    {"ScaleX", Make<EllipseInfo>(),
     [](ShapeInfoBase& s, double v) { Rendering<EllipseInfo>(s).Scale().SetX(v); }, DOUBLES},
    {"ScaleY", Make<EllipseInfo>(),
     [](ShapeInfoBase& s, double v) { Rendering<EllipseInfo>(s).Scale().SetY(v); }, DOUBLES},
    {"ShearX", Make<EllipseInfo>(),
     [](ShapeInfoBase& s, double v) { Rendering<EllipseInfo>(s).Shear().SetX(v); }, DOUBLES},
    {"ProjectionY", Make<EllipseInfo>(),
     [](ShapeInfoBase& s, double v) { Rendering<EllipseInfo>(s).Projection().SetY(v); }, DOUBLES},
    {"LineLength", Make<LineInfo>(),
     [](ShapeInfoBase& s, double v) { Rendering<LineInfo>(s).SetLength(v); }, DOUBLES},
    {"LineOutlineThickness", Make<LineInfo>(),
     [](ShapeInfoBase& s, double v) { Rendering<LineInfo>(s).SetOutlineThickness(v); }, DOUBLES},
    {"LineThickness", Make<LineInfo>(),
     [](ShapeInfoBase& s, double v) {
         // Defined only because UNSIGNED holds nothing negative and nothing beyond 32 bits; the
         // same goes for the ImageIndex row.
         Rendering<LineInfo>(s).SetThickness(static_cast<std::uint32_t>(v));
     },
     UNSIGNED},
    {"LineStyle", Make<LineInfo>(),
     [](ShapeInfoBase& s, double v) { Rendering<LineInfo>(s).SetStyle(Int(v)); }, INTS},
    {"ArrowHead", Make<ArrowInfo>(),
     [](ShapeInfoBase& s, double v) { Rendering<ArrowInfo>(s).SetHeadKind(Int(v)); }, INTS},
    {"ShapedArrowShape", Make<ShapedArrowInfo>(),
     [](ShapeInfoBase& s, double v) { Rendering<ShapedArrowInfo>(s).SetArrowShape(Int(v)); }, INTS},
    {"RectangleWidth", Make<RectangleInfo>(),
     [](ShapeInfoBase& s, double v) { Rendering<RectangleInfo>(s).SetWidth(v); }, DOUBLES},
    {"RectangleRadius", Make<RectangleInfo>(),
     [](ShapeInfoBase& s, double v) { Rendering<RectangleInfo>(s).SetRadius(v); }, DOUBLES},
    {"BalloonHeight", Make<BalloonInfo>(),
     [](ShapeInfoBase& s, double v) { Rendering<BalloonInfo>(s).SetHeight(v); }, DOUBLES},
    {"MarkerWidth", Make<MarkerInfo>(),
     [](ShapeInfoBase& s, double v) { Rendering<MarkerInfo>(s).SetWidth(v); }, DOUBLES},
    {"BorderRadius", Make<BorderInfo>(),
     [](ShapeInfoBase& s, double v) { Rendering<BorderInfo>(s).SetRadius(v); }, DOUBLES},
    {"BorderWidthExtra", Make<BorderInfo>(),
     [](ShapeInfoBase& s, double v) { Rendering<BorderInfo>(s).SetWidthExtra(v); }, DOUBLES},
    {"CollageWidth", Make<CollageInfo>(),
     [](ShapeInfoBase& s, double v) { Rendering<CollageInfo>(s).SetWidth(v); }, DOUBLES},
    {"CollageRows", Make<CollageInfo>(),
     [](ShapeInfoBase& s, double v) { Rendering<CollageInfo>(s).Grid().rows = Int(v); }, INTS},
    {"CollageCellWidth", Make<CollageInfo>(),
     [](ShapeInfoBase& s, double v) { Rendering<CollageInfo>(s).Grid().cellWidth = Int(v); }, INTS},
    {"CollageCell", Make<CollageInfo>(),
     [](ShapeInfoBase& s, double v) {
         // Replaces the whole list by one cell, with the tested value first and a plain 0 second,
         // so a refusal can be put down to the first number.
         Rendering<CollageInfo>(s).Grid().cells = {{Int(v), 0}};
     },
     INTS},
    {"PixmapRoundingRadius", Make<PixmapInfo>(),
     [](ShapeInfoBase& s, double v) { Rendering<PixmapInfo>(s).SetRoundingRadius(v); }, DOUBLES},
    {"PixmapShadowIntensity", Make<PixmapInfo>(),
     [](ShapeInfoBase& s, double v) { Rendering<PixmapInfo>(s).SetShadowIntensity(v); }, DOUBLES},
    {"PixmapShadowOffsetX", Make<PixmapInfo>(),
     [](ShapeInfoBase& s, double v) { Rendering<PixmapInfo>(s).SetShadowOffsetX(Int(v)); }, INTS},
    {"TextOutlineSize", Make<TextInfo>(),
     [](ShapeInfoBase& s, double v) { Rendering<TextInfo>(s).SetOutlineSize(v); }, DOUBLES},
    {"TextDashPattern", Make<TextInfo>(),
     [](ShapeInfoBase& s, double v) {
         // The first entry is an ordinary 1.0, so the extreme value has to be noticed further
         // along the list.
         Rendering<TextInfo>(s).SetOutlineDashPattern({1.0, v});
     },
     DOUBLES},
    {"TextBorderSize", Make<TextInfo>(),
     [](ShapeInfoBase& s, double v) { Rendering<TextInfo>(s).SetBorderSize(v); }, DOUBLES},
    {"TextDirection", Make<TextInfo>(),
     [](ShapeInfoBase& s, double v) { Rendering<TextInfo>(s).SetDirection(v); }, DOUBLES},
    {"TextDeformationStrength", Make<TextInfo>(),
     [](ShapeInfoBase& s, double v) { Rendering<TextInfo>(s).SetDeformationStrength(v); }, DOUBLES},
    {"TextFontSize", Make<TextInfo>(),
     [](ShapeInfoBase& s, double v) { Rendering<TextInfo>(s).SetFontSize(Int(v)); }, INTS},
    {"TextAlignment", Make<TextInfo>(),
     [](ShapeInfoBase& s, double v) { Rendering<TextInfo>(s).SetTextAlignment(Int(v)); }, INTS},
    // The laid-out size is never stored: any value is taken.
    {"TextPixelWidth", Make<TextInfo>(),
     [](ShapeInfoBase& s, double v) { Rendering<TextInfo>(s).SetPixelWidth(v); }, DOUBLES},
    {"ImageScale", Make<TranscalableImageInfo>(),
     [](ShapeInfoBase& s, double v) { Rendering<TranscalableImageInfo>(s).SetImageScale(v); },
     DOUBLES},
    {"ImageCentre", Make<TranscalableImageInfo>(),
     [](ShapeInfoBase& s, double v) {
         // Only the first coordinate is extreme; 0.25 is an ordinary partner for it.
         Rendering<TranscalableImageInfo>(s).SetImageCenterPoint({v, 0.25});
     },
     DOUBLES},
    {"ImageIndex", Make<TranscalableImageInfo>(),
     [](ShapeInfoBase& s, double v) {
         Rendering<TranscalableImageInfo>(s).SetImageIndex(static_cast<std::uint32_t>(v));
     },
     UNSIGNED},
    {"ForegroundMorph", Make<ForegroundInfo>(),
     [](ShapeInfoBase& s, double v) { Rendering<ForegroundInfo>(s).SetMorph(Int(v)); }, INTS},
    {"LassoPoint", Make<LassoInfo>(),
     [](ShapeInfoBase& s, double v) {
         LassoInfoDetails::Lasso lasso;
         // The complement sends a value to the other side of the range: the minimum becomes the
         // maximum, the maximum the minimum, and -1 becomes 0. One point thus carries both limits
         // at once, and the second point puts the value in the other coordinate.
         lasso.points = {{Int(v), ~Int(v), true}, {0, Int(v), false}};
         // Assigning a list of one replaces any lassos the new item might hold.
         Rendering<LassoInfo>(s).Lassos() = {lasso};
     },
     INTS},
    {"LassoActivePoint", Make<LassoInfo>(),
     [](ShapeInfoBase& s, double v) { Rendering<LassoInfo>(s).SetActivePoint(Int(v)); }, INTS},
};

// The stored form of every active shape item, in order, as text.
std::string StoredShapes(const IDaxen& engine)
{
    // The serializer node is created over this tree, so what the loop writes ends up here and the
    // text is made from it.
    Core::Property tree;
    const SP<Quessa::ISerializer> node = Quessa::SerializerProperty::Create(tree);
    const SP<Quessa::ISerializerArray> items = node->CreateArray("Shapes");
    // Items are written in the order the engine gives them, so a changed order after a resume
    // shows up as a difference too.
    for (const ShapeInfo& shape : engine.GetShapeActiveItems(ShapeType::ALL))
        items->AddItem()->WriteObject("Shape", shape);
    return Core::PropertySerializer::ToText(tree, true);
}

// Adds the table row to the engine fixture; each row becomes a test of its own, with its own
// fixture.
class DaxenStoredValues : public EngineTest, public ::testing::WithParamInterface<Case> {};

TEST_P(DaxenStoredValues, AnExtremeValueIsRefusedWhereSetOrResumedWhole)
{
    const Case& test = GetParam();
    // Gathers the accepted values for the failure messages, since one session holds them all.
    std::ostringstream accepted;
    // Declared outside the block because it is compared after the engine that filled it has gone.
    std::string stored;
    unsigned step = 0;
    {
        // One engine takes the whole list, so a DOUBLES row can store up to seven items in a
        // single session.
        const SP<IDaxen> engine = Create();
        for (const double value : test.values) {
            const SP<ShapeInfoBase> item = test.make();
            try {
                test.set(*item, value);
                // Inside the same try as the setter, because a value may pass the setter and be
                // refused only when the item is stored.
                engine->SetShape(ShapeInfo(*item), nullptr);
            } catch (const DaxenException&) {
                // Refused where the host set it: nothing of it is stored.
                continue;
            }
            // Reached only when neither call threw, so the list names exactly the stored values.
            accepted << value << ' ';
        }
        // Taken from the live engine before the save, so it shows what was stored and not what the
        // file made of it.
        stored = StoredShapes(*engine);
        step = engine->GetCurrentIndex();
        engine->GetIOEngine().SaveSession();
    }
    // The message is evaluated only when the check fails, so front() is not called on an empty
    // list when all went well.
    EXPECT_TRUE(core.ThrowEvents().empty()) << core.Actions().front();

    // Created after the first engine's block has ended, so its items can come only from the saved
    // session.
    const SP<IDaxen> resumed = Create();
    EXPECT_EQ(resumed->GetCurrentIndex(), step)
        << "the session with " << test.name << " = " << accepted.str() << "did not resume";
    // If every value was refused, both texts describe an empty list and must still agree.
    EXPECT_EQ(StoredShapes(*resumed), stored) << test.name << " = " << accepted.str();
}

INSTANTIATE_TEST_SUITE_P(EveryShapeSetter, DaxenStoredValues, ::testing::ValuesIn(CASES),
                         [](const ::testing::TestParamInfo<Case>& info) {
                             // The row's name becomes part of the test's name, so GoogleTest needs
                             // it to be unique and made of letters, digits and underscores only.
                             return std::string(info.param.name);
                         });

// A step the host adds, with one value of its settings changed.
struct StepCase {
    const char* name;
    // Changes the settings before they are added. Every step starts from a default SettingsCore,
    // so no factory is needed as there is for shapes.
    std::function<void(SettingsCore&, double)> set;
    const std::vector<double>& values;
};

// Plain numbers that the row casts to PixFmt; both fit the range Int can convert.
const std::vector<double> PIXEL_FORMATS = {-1.0, 9999.0};

const StepCase STEP_CASES[] = {
    {"Resolution", [](SettingsCore& s, double v) { s.passThrough.resolution = v; }, DOUBLES},
    {"CustomFrameWidth",
     [](SettingsCore& s, double v) {
         // A new object is put in before the write, so the row does not depend on what default
         // settings hold here.
         s.customFrame = MakeSP<CustomFrameSettings>();
         // The height stays at 10, so only the width is extreme.
         s.customFrame->frameInfo = Conf::FrameInfo(Int(v), 10, 1, 1);
     },
     INTS},
    {"CustomFramePixelFormat",
     [](SettingsCore& s, double v) {
         s.customFrame = MakeSP<CustomFrameSettings>();
         s.customFrame->pixFmt = static_cast<PixFmt>(Int(v));
     },
     PIXEL_FORMATS},
    {"ApplyMode",
     [](SettingsCore& s, double v) {
         const SP<IEffectSettings> effect =
             IEffectSettings::CreateEffectSettings(Proc::SettingsEffectSepia::CLASS_ID);
         // The cast turns any number into the enum type without checking it, so the engine has to
         // deal with values such as -1 itself.
         effect->HelperSetting().applyMode = static_cast<HelperSettings::ApplySettings>(Int(v));
         // Replaces the list, so the step carries this one effect and nothing else.
         s.effects.effects = {effect};
     },
     INTS},
};

// The stored form of the current step's settings, as text.
std::string StoredStep(const IDaxen& engine)
{
    // The largest unsigned value asks for the step in force, as it does in the shape queries.
    return Core::PropertySerializer::ToText(DaxenTest::Write(engine.GetSettings(0xFFFFFFFF)), true);
}

// The same pairing of engine fixture and table row as above, with rows of the step table.
class DaxenStoredStepValues : public EngineTest, public ::testing::WithParamInterface<StepCase> {};

TEST_P(DaxenStoredStepValues, AnExtremeValueIsRefusedWhereAddedOrResumedWhole)
{
    const StepCase& test = GetParam();
    for (const double value : test.values) {
        // Each value gets a session of its own here, unlike the shape test. Without the removal,
        // the new engine would resume the session left by the previous value instead of starting
        // at index 0.
        SessionFile().remove();
        std::string stored;
        unsigned step = 0;
        {
            const SP<IDaxen> engine = Create();
            SettingsCore settings;
            test.set(settings, value);
            try {
                // Settings are judged as a whole when the step is added, so this call is the only
                // one in the try.
                engine->Add(settings, PatternFrame(PIX_FMT_BGRA, WIDTH, HEIGHT, 1), nullptr,
                            MaskInfo());
            } catch (const DaxenException&) {
                EXPECT_EQ(engine->GetCurrentIndex(), 0u) << "a refused step is not added";
                // Leaves the block without a save, so a refused value has nothing to resume.
                continue;
            }
            stored = StoredStep(*engine);
            step = engine->GetCurrentIndex();
            engine->GetIOEngine().SaveSession();
        }
        const SP<IDaxen> resumed = Create();
        // An accepted step moves the index from 0 to 1. An engine that dropped the session would
        // stand at 0 again, and this check would tell.
        EXPECT_EQ(resumed->GetCurrentIndex(), step)
            << "the session with " << test.name << " = " << value << " did not resume";
        EXPECT_EQ(StoredStep(*resumed), stored) << test.name << " = " << value;
    }
    // Stands after the loop, so it covers the saves and resumes of all the values together.
    EXPECT_TRUE(core.ThrowEvents().empty()) << core.Actions().front();
}

INSTANTIATE_TEST_SUITE_P(EveryStepValue, DaxenStoredStepValues, ::testing::ValuesIn(STEP_CASES),
                         [](const ::testing::TestParamInfo<StepCase>& info) {
                             return std::string(info.param.name);
                         });

} // namespace

namespace {

// The custom frame the host sets is stored with the step it makes, so the same holds for it.
TEST_F(DaxenStoredStepValues, ACustomFrameOfANegativeSizeIsRefusedWhereSet)
{
    // This test runs once and has no table row, so it must not call GetParam and loops over its
    // own values: two formats by two widths, four sessions in all.
    for (const PixFmt format : {PIX_FMT_BGRA, static_cast<PixFmt>(9999)}) {
        // Pairing each width with both formats covers a bad size alone, a bad format alone, both
        // together and neither.
        for (const int width : {-1, 16}) {
            SessionFile().remove();
            std::string stored;
            {
                const SP<IDaxen> engine = Create();
                const auto frame =
                    MakeSP<CustomFrameSettings>(format, Conf::FrameInfo(width, 16, 1, 1),
                                                Proc::Color(0, 0, 0, 255), "frame", "");
                try {
                    // SetCustomFrame makes the step itself, so no Add is needed before the step
                    // can be read back.
                    engine->SetCustomFrame(frame, {});
                } catch (const DaxenException&) {
                    EXPECT_FALSE(engine->IsUndoEnabled()) << "a refused frame adds no step";
                    continue;
                }
                // Read before the save, while the engine still holds the step as the host made it.
                stored = StoredStep(*engine);
                engine->GetIOEngine().SaveSession();
            }
            // The writing engine has gone by now. The temporary one resumes the session and lives
            // until the end of this statement, long enough for its step to be read.
            EXPECT_EQ(StoredStep(*Create()), stored) << "width " << width << ", format " << format;
        }
    }
}

} // namespace
