// The face, eye, contour and rectangle layouts and the record-to-text helper, through the
// session text form.
#include "Applications/Daxen/Interfaces/SerializerHelper.h"

#include "Applications/Daxen/Foundation/DaxenException.h"
#include "Platform/Core/PropertySerializer.h"
#include "tests/Applications/Daxen/StoredForm.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <limits>

using namespace Kelvor;
using Kelvor::Daxen::CoreUtil::SerializerHelper;
using Proc::FacePoint;

namespace {

// A record that writes whatever its function writes, to drive one layout as a whole record.
class Record : public Quessa::ISerializable {
public:
    // The function is moved in and owned by the record, but whatever it captured by reference must
    // outlive the record.
    explicit Record(std::function<void(const SP<Quessa::ISerializer>&)> write)
        : m_write(std::move(write))
    {
    }
    void Serialize(SP<Quessa::ISerializer> serializer) const override { m_write(serializer); }
    // Reading does nothing because the tests read a layout straight into its value through
    // ReadLayout.
    void Deserialize(SP<const Quessa::ISerializer>) override {}

private:
    std::function<void(const SP<Quessa::ISerializer>&)> m_write;
};

// The tree returned has been through the text form, so the tests see what survives storage and not
// just what was written. The record is a temporary used within this one expression, so capturing
// value by reference is enough.
template <class T>
Core::Property WriteLayout(const T& value)
{
    return DaxenTest::ThroughText(DaxenTest::Write(Record(
        [&](const SP<Quessa::ISerializer>& node) { SerializerHelper::Serialize(node, value); })));
}

// The value is both input and output: some layouts keep what it already holds where a key is
// absent, so callers fill it first to tell kept from reset.
template <class T>
void ReadLayout(const Core::Property& tree, T& value)
{
    SerializerHelper::Deserialize(Quessa::SerializerProperty::Create(tree), value);
}

// Hand-written text can leave keys out or hold numbers that the writer could not produce from a
// value.
template <class T>
void ReadLayoutText(const std::string& text, T& value)
{
    ReadLayout(Core::PropertySerializer::FromText(text), value);
}

Proc::FaceItemBase Points(std::vector<FacePoint> points)
{
    return Proc::FaceItemBase(points);
}

// Every part distinct and the frame not the bounding box, so a swapped or dropped part shows.
Proc::Face SampleFace()
{
    // The right pupil takes both ends of the int range, so the round trip also covers the extreme
    // coordinates.
    const int big = std::numeric_limits<int>::max();
    const int small = std::numeric_limits<int>::min();
    // The outline spans only x -5 to 3 and y 2 to 6, far from the frame given last, so a frame
    // recomputed from it on reading would not match.
    return Proc::Face(Proc::Outline({{1, 2}, {3, 4}, {-5, 6}}),
                      Proc::Eyebrows(Points({{7, 8}}), Points({{9, 10}, {11, 12}})),
                      Proc::Nose(Points({{13, 14}}), Points({{15, 16}, {17, 18}})),
                      Proc::Eyes(Proc::Eye(Points({{19, 20}}), FacePoint(21, 22)),
                                 Proc::Eye(Points({{23, 24}, {25, 26}}), FacePoint(big, small))),
                      Proc::Mouth(Points({{27, 28}}), Points({})),
                      Proc::Face::Frame(FacePoint(-100, -200), FacePoint(300, 400)));
}

TEST(SerializerHelperLayouts, AFaceRoundTripsThroughText)
{
    const Proc::Face written = SampleFace();
    Proc::Face read(Proc::Outline({{99, 99}}), {}, {}, {}, {});
    ReadLayout(WriteLayout(written), read);
    EXPECT_EQ(read, written);
    // The frame and the right pupil are also compared on their own, so the test does not depend on
    // the face's equality covering them.
    EXPECT_EQ(read.GetFrame(), written.GetFrame());
    EXPECT_EQ(read.GetEyes().GetRight().GetPupil(), written.GetEyes().GetRight().GetPupil());
}

TEST(SerializerHelperLayouts, TheFaceLayoutHasItsKeysInOrder)
{
    const Core::Property tree = WriteLayout(SampleFace());
    EXPECT_EQ(DaxenTest::KeysOf(tree),
              (std::vector<std::string>{"OUTLINE", "EYEBROWS", "NOSE", "EYES", "MOUTH", "FRAME"}));
    EXPECT_EQ(DaxenTest::KeysOf(*tree.Find("EYES")->Find("LEFT")),
              (std::vector<std::string>{"CONTOUR", "PUPIL"}));
    EXPECT_EQ(DaxenTest::KeysOf(*tree.Find("FRAME")),
              (std::vector<std::string>{"TOP_LEFT", "BOTTOM_RIGHT"}));
    EXPECT_EQ(tree.Find("FRAME")->Find("TOP_LEFT")->Find("X")->GetInt64(), -100);
    // The sample's inner mouth has no points. It must still appear as an array with no children,
    // not be left out.
    const Core::Property& inner = *tree.Find("MOUTH")->Find("INNER")->Find("CONTOUR");
    EXPECT_TRUE(inner.IsArray());
    EXPECT_EQ(inner.GetChildCount(), 0u);
}

TEST(SerializerHelperLayouts, AFaceIsReadWithoutLookingAtTheFaceHeldBefore)
{
    // The face starts full, and the text stores only an outline. Every other part must fall back
    // to its default, unlike an eye read alone, which keeps its pupil.
    Proc::Face read = SampleFace();
    ReadLayoutText(R"({"OUTLINE": {"CONTOUR": [{"X": 4, "Y": 5}]}})", read);
    // The constructor makes the absent (zero) frame the bounding box of the one point.
    const Proc::Face expected(Proc::Outline({{4, 5}}), {}, {}, {}, {});
    EXPECT_EQ(read, expected);
    EXPECT_EQ(read.GetEyes().GetLeft().GetPupil(), Proc::Eye::NO_PUPIL);
    EXPECT_EQ(read.GetEyes().GetRight().GetPupil(), Proc::Eye::NO_PUPIL);

    // With no outline there is no point to bound, so the frame stays at its default.
    ReadLayoutText("{}", read);
    EXPECT_EQ(read, Proc::Face());
    EXPECT_EQ(read.GetFrame(), Proc::Face::Frame());
}

TEST(SerializerHelperLayouts, ReadingFromNoNodeGivesDefaultsAndWritingIntoNoneIsRefused)
{
    Proc::Face face = SampleFace();
    // The three layouts treat a null node differently: a face resets to its default, a contour
    // loses its points and a rectangle keeps all four sides.
    SerializerHelper::Deserialize(SP<const Quessa::ISerializer>(), face);
    EXPECT_EQ(face, Proc::Face());
    Proc::FaceItemBase contour = Points({{1, 1}});
    SerializerHelper::Deserialize(SP<const Quessa::ISerializer>(), contour);
    EXPECT_TRUE(contour.GetPoints().empty());
    Proc::CropInfo rect(1, 2, 3, 4);
    SerializerHelper::Deserialize(SP<const Quessa::ISerializer>(), rect);
    EXPECT_EQ(rect, Proc::CropInfo(1, 2, 3, 4));

    EXPECT_THROW(SerializerHelper::Serialize(SP<Quessa::ISerializer>(), SampleFace()),
                 Daxen::DaxenException);
}

TEST(SerializerHelperLayouts, ContoursReadFromTheirArray)
{
    struct Case {
        const char* text;
        std::vector<FacePoint> expected;
    };
    // A missing array reads like an empty one, and a missing coordinate reads as 0, so {"X": 3}
    // gives (3, 0).
    const Case cases[] = {
        {R"({"CONTOUR": []})", {}},
        {"{}", {}},
        {R"({"CONTOUR": [{"X": 3}, {"Y": -4}, {}]})", {{3, 0}, {0, -4}, {0, 0}}},
        {R"({"CONTOUR": [{"X": -2147483648, "Y": 2147483647}]})", {{INT32_MIN, INT32_MAX}}},
    };
    for (const Case& c : cases) {
        // The contour starts with two points, so a read that appended to them or left them in
        // place would fail.
        Proc::FaceItemBase contour = Points({{7, 7}, {8, 8}});
        ReadLayoutText(c.text, contour);
        EXPECT_EQ(contour.GetPoints(), c.expected) << c.text;
    }
}

TEST(SerializerHelperLayouts, AnEmptyContourIsWrittenAsAnEmptyArray)
{
    const Core::Property tree = WriteLayout(Proc::FaceItemBase());
    // The key must be written even without points. Reading treats absent and empty alike, so only
    // the tree can show the difference.
    ASSERT_NE(tree.Find("CONTOUR"), nullptr);
    EXPECT_TRUE(tree.Find("CONTOUR")->IsArray());
    EXPECT_EQ(tree.Find("CONTOUR")->GetChildCount(), 0u);
}

TEST(SerializerHelperLayouts, ACoordinateBeyond32BitsIsRefusedAndChangesNothing)
{
    // The first two values lie one step outside the 32-bit range. The third is 2^32, which would
    // become 0 if cut to 32 bits. It also comes without a contour, which on a successful read
    // would clear the points.
    const char* const texts[] = {
        R"({"CONTOUR": [{"X": 2147483648}]})",
        R"({"CONTOUR": [{"X": 1, "Y": -2147483649}]})",
        R"({"PUPIL": {"X": 4294967296}})",
    };
    for (const char* text : texts) {
        Proc::Eye eye(Points({{1, 2}}), FacePoint(3, 4));
        EXPECT_THROW(ReadLayoutText(text, eye), Daxen::DaxenException) << text;
        EXPECT_EQ(eye, Proc::Eye(Points({{1, 2}}), FacePoint(3, 4))) << text;
    }
}

TEST(SerializerHelperLayouts, AnEyeRoundTripsAndKeepsItsPupilWhereNoneIsStored)
{
    const Proc::Eye written(Points({{1, -1}, {2, -2}}), FacePoint(-7, 9));
    Proc::Eye read;
    ReadLayout(WriteLayout(written), read);
    EXPECT_EQ(read, written);

    Proc::Eye kept(Points({{5, 5}}), FacePoint(6, 6));
    ReadLayoutText(R"({"CONTOUR": [{"X": 1, "Y": 2}]})", kept);
    EXPECT_EQ(kept, Proc::Eye(Points({{1, 2}}), FacePoint(6, 6)));

    // The absent contour empties the points, while the pupil keeps each coordinate that is not
    // stored: (6, 6) becomes (6, 11).
    ReadLayoutText(R"({"PUPIL": {"Y": 11}})", kept);
    EXPECT_EQ(kept, Proc::Eye(Points({}), FacePoint(6, 11)));
}

TEST(SerializerHelperLayouts, ARectangleRoundTripsAndKeepsAbsentSides)
{
    // The arguments run left, right, top, bottom. Both large values exceed the signed 32-bit
    // range, so LEFT must be stored as 4294967295 and not as -1.
    const Proc::CropInfo written(0xFFFFFFFFu, 2, 3, 0x80000000u);
    Proc::CropInfo read;
    ReadLayout(WriteLayout(written), read);
    EXPECT_EQ(read, written);
    EXPECT_EQ(WriteLayout(written).Find("LEFT")->GetInt64(), 4294967295);

    Proc::CropInfo kept(10, 20, 30, 40);
    ReadLayoutText(R"({"RIGHT": 21, "BOTTOM": 41})", kept);
    EXPECT_EQ(kept, Proc::CropInfo(10, 21, 30, 41));
}

TEST(SerializerHelperLayouts, ARectangleSideOutsideItsFieldIsRefused)
{
    // The sides hold 0 to 4294967295, and each text goes one step beyond. The second starts with a
    // valid TOP, so a rectangle changed before the refusal would show as (1, 2, 1, 4).
    for (const char* text : {R"({"LEFT": -1})", R"({"TOP": 1, "BOTTOM": 4294967296})"}) {
        Proc::CropInfo rect(1, 2, 3, 4);
        EXPECT_THROW(ReadLayoutText(text, rect), Daxen::DaxenException) << text;
        EXPECT_EQ(rect, Proc::CropInfo(1, 2, 3, 4)) << text;
    }
}

TEST(SerializerHelperLayouts, SerializeToStringIsTheTextOfTheRecordsTree)
{
    const Record nothing([](const SP<Quessa::ISerializer>&) {});
    const std::string empty = SerializerHelper::SerializeToString(nothing);
    // A record that writes nothing reads back as a property holding an empty string.
    EXPECT_EQ(Core::PropertySerializer::FromText(empty), Core::Property(std::string()));

    const Record face([](const SP<Quessa::ISerializer>& node) {
        SerializerHelper::Serialize(node, SampleFace());
    });
    Proc::Face read;
    // The text is parsed and the faces compared, so the check does not depend on how the text is
    // formatted.
    ReadLayoutText(SerializerHelper::SerializeToString(face), read);
    EXPECT_EQ(read, SampleFace());
}

} // namespace
