/*
 * Checks the record shared by the shape kinds and the geometry they use. The stored form leaves
 * out values within tolerance of their defaults, reads keep what is missing, and comparison treats
 * colours exactly and numbers with the same kind of tolerance. The geometry functions are static
 * and work on sizes given as fractions of the frame: they change width, height, angle and stroke
 * through references when a frame is resized or cropped. The last tests cover mirrored alignment
 * and the removal of concrete items.
 */
#include "Applications/Daxen/CoreSettings/ShapeInfo/RenderingTypeBase.h"
#include "Applications/Daxen/CoreSettings/ShapeInfo/AlignmentValue.h"
#include "Applications/Daxen/CoreSettings/ShapeInfo/BorderInfo.h"
#include "Applications/Daxen/CoreSettings/ShapeInfo/LineInfo.h"
#include "Applications/Daxen/Foundation/DaxenException.h"
#include "tests/Applications/Daxen/CoreSettings/ShapeInfo/ShapeTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace Kelvor;
using Daxen::IRenderingType;
using Daxen::PositionType;
using Daxen::RenderingTypeBase;
using DaxenTest::StoredText;

TEST(RenderingTypeBaseStoredForm, WritesDefaultsOnlyWhenTheFlagAsks)
{
    const RenderingTypeBase fresh;
    // With the flag off, a record at its defaults writes nothing, and a reader therefore has to
    // start from those same defaults.
    EXPECT_EQ(StoredText(fresh, false), "{}");
    // A default pair is written as an empty child: the pairs do not look at the flag.
    EXPECT_EQ(StoredText(fresh, true),
              R"({"Color":4294967295,"OutlineColor":0,"ProjectionFactor":1.0,)"
              R"("Scale":{},"Projection":{},"Shear":{}})");
}

TEST(RenderingTypeBaseStoredForm, WritesEachValueThatLeavesItsTolerance)
{
    struct Case {
        const char* name;
        std::function<void(RenderingTypeBase&)> change;
        const char* text;
    };
    // Numbers 0.000005 away from their default are dropped and those 0.0001 away are written.
    // Reset is not the default state: it makes both colours opaque black, 4278190080 or
    // 0xFF000000, so both are written. The outline (1, 2, 3, 4) becomes 0x04030201, which is
    // 67305985, with red in the lowest byte and alpha in the highest.
    const Case cases[] = {
        {"reset", [](RenderingTypeBase& r) { r.Reset(); },
         R"({"Color":4278190080,"OutlineColor":4278190080})"},
        {"scale", [](RenderingTypeBase& r) { r.Scale() = Daxen::ScaleType(1.000005, 2.0); },
         R"({"Scale":{"ScaleY":2.0}})"},
        {"shear", [](RenderingTypeBase& r) { r.Shear().SetY(0.3); }, R"({"Shear":{"ShearY":0.3}})"},
        {"projection", [](RenderingTypeBase& r) { r.Projection().SetX(-0.25); },
         R"({"Projection":{"ProjectionX":-0.25}})"},
        {"projection factor inside", [](RenderingTypeBase& r) { r.SetProjectionFactor(0.999995); },
         "{}"},
        {"projection factor outside", [](RenderingTypeBase& r) { r.SetProjectionFactor(0.9999); },
         R"({"ProjectionFactor":0.9999})"},
        {"outline", [](RenderingTypeBase& r) { r.SetOutlineColor(Proc::Color(1, 2, 3, 4)); },
         R"({"OutlineColor":67305985})"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new record for each case, so the text shows the effect of one change alone.
        RenderingTypeBase record;
        c.change(record);
        EXPECT_EQ(StoredText(record), c.text);
    }
}

TEST(RenderingTypeBaseStoredForm, DefaultColoursAreTheNamedColoursOfTheConstructor)
{
    // The argument is a transparency, not an opacity: 0.0 gives an alpha of 255 and 1.0 gives an
    // alpha of 0.
    EXPECT_EQ(RenderingTypeBase::DEFAULT_COLOR, Proc::Color::White(0.0));
    EXPECT_EQ(RenderingTypeBase::DEFAULT_OUTLINE_COLOR, Proc::Color::Black(1.0));
    // Solid white with no outline.
    EXPECT_EQ(RenderingTypeBase::DEFAULT_COLOR, Proc::Color(255, 255, 255, 255));
    EXPECT_EQ(RenderingTypeBase::DEFAULT_OUTLINE_COLOR, Proc::Color(0, 0, 0, 0));
    EXPECT_EQ(RenderingTypeBase().GetColor(), RenderingTypeBase::DEFAULT_COLOR);
}

TEST(RenderingTypeBaseStoredForm, ReadsColoursFromTheLowWordAndKeepsWhatIsMissing)
{
    RenderingTypeBase record;
    record.SetOutlineColor(Proc::Color(9, 9, 9, 9));
    // 8585464832 is 0x1FFBBCC00, wider than 32 bits. The bit above the low word is dropped and
    // 0xFFBBCC00 remains, so an oversized colour is cut down and not refused.
    DaxenTest::ReadText(record, R"({"Color":8585464832,"Shear":{"ShearX":0.5}})");
    EXPECT_EQ(record.GetColor(), Proc::Color::FromRGBA(0xFFBBCC00u));
    EXPECT_EQ(record.GetOutlineColor(), Proc::Color(9, 9, 9, 9));
    EXPECT_EQ(record.GetShear().GetX(), 0.5);
    EXPECT_EQ(record.GetShear().GetY(), 0.0);

    RenderingTypeBase written;
    // Reset makes the outline opaque black, which differs from the transparent default, so the
    // outline has to pass through the text as well.
    written.Reset();
    written.SetColor(Proc::Color(10, 20, 30, 40));
    written.Scale() = Daxen::ScaleType(0.5, 3.0);
    written.Projection() = Daxen::ProjectionType(0.1, -0.1);
    written.SetProjectionFactor(2.0);
    RenderingTypeBase read;
    DaxenTest::Read(read, DaxenTest::ThroughText(DaxenTest::Write(written)));
    EXPECT_EQ(read, written);
}

TEST(RenderingTypeBaseStoredForm, RefusesNonFiniteNumbersAndKeepsTheRecord)
{
    // Non-finite numbers are stored as an object with an @double key. The valid colour of 255
    // comes first in both records, and it must not stay in the record once the number is refused.
    for (const char* text : {R"({"Color":255,"ProjectionFactor":{"@double":"nan"}})",
                             R"({"Color":255,"Scale":{"ScaleX":{"@double":"-inf"}}})"}) {
        SCOPED_TRACE(text);
        RenderingTypeBase record;
        EXPECT_THROW(DaxenTest::ReadText(record, text), Daxen::DaxenException);
        EXPECT_EQ(record, RenderingTypeBase());
    }
}

TEST(RenderingTypeBaseCompare, ColoursExactlyAndTheSevenNumbersWithinTheTolerance)
{
    RenderingTypeBase a;
    RenderingTypeBase b;
    // Both differences are 0.000005 and stay inside the tolerance, while the shear of 0.00002
    // below lies outside it.
    b.Scale().SetX(1.000005);
    b.Projection().SetY(-0.000005);
    EXPECT_EQ(a, b);
    b.Shear().SetX(0.00002);
    EXPECT_NE(a, b);
    EXPECT_FALSE(a.IsEqualSize(b));

    RenderingTypeBase coloured;
    coloured.SetColor(Proc::Color(1, 1, 1, 1));
    EXPECT_NE(a, coloured);
    // IsEqualSize looks at the numbers and ignores the colours, so a recoloured record still
    // counts as the same size.
    EXPECT_TRUE(a.IsEqualSize(coloured));
}

TEST(RenderingTypeGeometry, TransposeAspectRescalesOnlyForQuarterTurns)
{
    const Conf::FrameInfo frame(400, 300);
    // The result is -1 when nothing needs rescaling. One or three quarter turns swap the sides of
    // the 400 by 300 frame, which gives 300 / 400 = 0.75.
    const double expected[] = {-1.0, 0.75, -1.0, 0.75};
    for (int turns = 0; turns < 4; ++turns)
        EXPECT_EQ(IRenderingType::GetTransposeAspect(frame, DaxenTest::QuarterTurns(turns)),
                  expected[turns])
            << turns;
    // A frame without area has no aspect to rescale by.
    EXPECT_EQ(
        IRenderingType::GetTransposeAspect(Conf::FrameInfo(0, 300), DaxenTest::QuarterTurns(1)),
        -1.0);
}

TEST(RenderingTypeGeometry, ResizeScalesAlongTheItemsAxesAndAdjustsTheAngle)
{
    struct Case {
        const char* name;
        Conf::FrameInfo oldFrame, newFrame;
        double width, height, angle;
        unsigned int stroke;
        double newWidth, newHeight, newAngle;
        unsigned int newStroke;
    };
    // Doubling the width of the frame turns a slope of 1 into 0.5, so a 45 degree item ends at
    // about 26.57 degrees.
    const double slanted = std::atan(0.5) * 180.0 / 3.141592653589793;
    // Slanted line: its 50 pixels at 45 degrees stretch to 50 * sqrt(2.5), about 79.06, which is
    // 0.395 of the new width. Its height grows by 2 / sqrt(2.5), about 1.26, so the area doubles
    // with the frame. The upright item keeps its 50 pixels, now a quarter of 200. A stroke of 9
    // halves to 4.5 and rounds up to 5, zero becomes 1, and a tripled 4000000000 is held at the
    // largest value. A frame without area changes nothing.
    const Case cases[] = {
        {"wide frame, level", {100, 100}, {200, 100}, 0.5, 0.5, 0.0, 3, 0.5, 0.5, 0.0, 3},
        {"zero stroke", {100, 100}, {200, 100}, 0.5, 0.5, 0.0, 0, 0.5, 0.5, 0.0, 1},
        {"upright item", {100, 100}, {200, 100}, 0.5, 0.5, 90.0, 3, 0.25, 1.0, 90.0, 3},
        {"slanted line",
         {100, 100},
         {200, 100},
         0.5,
         0.1,
         45.0,
         4,
         50.0 * std::sqrt(2.5) / 200.0,
         0.1 * 2.0 / std::sqrt(2.5),
         slanted,
         5},
        {"slanted the other way",
         {100, 100},
         {200, 100},
         0.5,
         0.1,
         -45.0,
         4,
         50.0 * std::sqrt(2.5) / 200.0,
         0.1 * 2.0 / std::sqrt(2.5),
         -slanted,
         5},
        {"uniform shrink", {400, 300}, {200, 150}, 0.3, 0.2, 30.0, 9, 0.3, 0.2, 30.0, 5},
        {"huge stroke stays in range",
         {100, 100},
         {300, 300},
         0.1,
         0.1,
         0.0,
         4000000000u,
         0.1,
         0.1,
         0.0,
         std::numeric_limits<unsigned int>::max()},
        {"frame without area", {0, 100}, {200, 100}, 0.5, 0.5, 10.0, 3, 0.5, 0.5, 10.0, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        double width = c.width;
        double height = c.height;
        // The point is a fraction of the frame, so it must stay at (0.2, 0.7) whatever the new
        // size is. Just the angle may change.
        PositionType position(0.2, 0.7);
        position.SetAngle(c.angle);
        unsigned int stroke = c.stroke;
        IRenderingType::ResizeImpl(c.oldFrame, c.newFrame, width, height, position, stroke);
        EXPECT_NEAR(width, c.newWidth, 1e-12);
        EXPECT_NEAR(height, c.newHeight, 1e-12);
        EXPECT_NEAR(position.GetAngle(), c.newAngle, 1e-9);
        EXPECT_EQ(stroke, c.newStroke);
        EXPECT_EQ(position.GetPoint(), Proc::Geometry::Point<double>(0.2, 0.7));
    }
}

TEST(RenderingTypeGeometry, CropRescalesToTheKeptRectangle)
{
    double width = 0.25;
    double height = 0.25;
    // The item covers 100 by 75 pixels of the frame. In a kept rectangle of 200 by 100 that is 0.5
    // and 0.75, and the rectangle's offset plays no part.
    IRenderingType::CropImpl({400, 300}, {10, 20, 200, 100}, width, height);
    EXPECT_DOUBLE_EQ(width, 0.5);
    EXPECT_DOUBLE_EQ(height, 0.75);
    // An empty rectangle would mean dividing by zero, so the call leaves both values as the first
    // crop set them.
    IRenderingType::CropImpl({400, 300}, {10, 20, 0, 0}, width, height);
    EXPECT_DOUBLE_EQ(width, 0.5);
    EXPECT_DOUBLE_EQ(height, 0.75);
}

TEST(RenderingTypeAlignment, InvertMirrorsLeadingAndTrailing)
{
    using Daxen::AlignmentValue;
    // Indexed by the alignment's number: 1 and 3 change places, 0 and 2 stay, and 4 turns into 0,
    // so inverting twice does not restore it.
    const int expected[] = {0, 3, 2, 1, 0};
    for (int a = 0; a <= 4; ++a)
        EXPECT_EQ(static_cast<int>(Daxen::Invert(AlignmentValue(a))), expected[a]) << a;
}

TEST(RenderingTypeRemove, HidesAndUnsavesAndClearsTheToolOnlyWhereTheKindAllows)
{
    struct Case {
        const char* name;
        Daxen::ShapeInfoBase::Ptr item;
        bool clearTool;
        Daxen::IToolsId::Value toolAfter;
    };
    // The border is asked to clear its tool and keeps it, while the line obeys the flag. The
    // result thus depends on the kind of item as well as on the argument.
    const Case cases[] = {
        {"line, clearing", Daxen::LineInfo::Create(Daxen::IToolsId::NONE), true,
         Daxen::IToolsId::NONE},
        {"line, keeping", Daxen::LineInfo::Create(Daxen::IToolsId::NONE), false,
         Daxen::IToolsId::TILTSHIFT_BIGAIM},
        {"border", Daxen::BorderInfo::Create(Daxen::IToolsId::NONE), true,
         Daxen::IToolsId::TILTSHIFT_BIGAIM},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The items are created with NONE, so another tool and the saved mark have to be set first
        // for Remove to have something to change.
        c.item->SetCurrentTool(Daxen::IToolsId::TILTSHIFT_BIGAIM);
        c.item->SetSaved(true);
        c.item->Remove(c.clearTool);
        EXPECT_FALSE(c.item->IsVisible());
        EXPECT_FALSE(c.item->IsSaved());
        EXPECT_EQ(c.item->GetCurrentToolID(), c.toolAfter);
        // Clearing the tool also restores the preserve flag of NONE.
        EXPECT_EQ(c.item->GetPreserveToolIdOnUndo(), c.toolAfter == Daxen::IToolsId::NONE);
    }
}
