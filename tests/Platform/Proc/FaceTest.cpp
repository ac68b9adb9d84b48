/*
 * Builds faces from hand-placed points and checks what a Face derives from them and what it keeps.
 * A frame left at its default is worked out from the points of the parts, while a given one is
 * stored as it is. One helper supplies the common face with the frame as its one variable, and the
 * tests look at its bounds, its parts, equality and the frame extended by one.
 */
#include "Platform/Proc/Face.h"

#include <gtest/gtest.h>

#include <limits>

using namespace Kelvor::Proc;

namespace {

FaceItemBase Points(std::vector<FacePoint> points)
{
    return FaceItemBase(std::move(points));
}

// Every part has its own extreme point, so a part left out of the frame moves a corner.
Face MakeFace(Face::Frame frame = Face::Frame())
{
    // The left eye has a pupil and the right eye has none, so both forms of an eye take part in
    // the bounds and the comparisons.
    return Face(Outline({{10, 10}, {90, 12}}), Eyebrows(Points({{20, 5}}), Points({{70, 6}})),
                Nose(Points({{50, 30}}), Points({{45, 40}, {55, 41}})),
                Eyes(Eye(Points({{25, 20}}), FacePoint(4, 21)), Eye(Points({{75, 20}}))),
                Mouth(Points({{40, 60}, {60, 95}}), Points({{50, 62}})), frame);
}

} // namespace

TEST(Face, FrameDefaultsToTheInclusiveBoundsOfAllPoints)
{
    const Face face = MakeFace();
    // Left from the pupil, top from an eyebrow, right from the outline, bottom from the mouth;
    // the right eye's missing pupil (-1, -1) does not count.
    EXPECT_EQ(face.GetFrame(), Face::Frame(FacePoint(4, 5), FacePoint(90, 95)));
}

TEST(Face, GivenFrameIsKeptAndAnEmptyFaceKeepsZero)
{
    // None of the face's points lies inside this frame, so a frame worked out from the points
    // would show.
    const Face::Frame given(FacePoint(1, 2), FacePoint(3, 4));
    EXPECT_EQ(MakeFace(given).GetFrame(), given);
    EXPECT_EQ(Face(Outline(), Eyebrows(), Nose(), Eyes(), Mouth()).GetFrame(), Face::Frame());

    // With all coordinates negative, a search for the maximum that began at zero would give 0
    // instead of -1 and -2.
    const Face negative(Outline({{-5, -7}, {-1, -2}}), Eyebrows(), Nose(), Eyes(), Mouth());
    EXPECT_EQ(negative.GetFrame(), Face::Frame(FacePoint(-5, -7), FacePoint(-1, -2)));
}

TEST(Face, PartsAndDefaults)
{
    const Face face = MakeFace();
    EXPECT_EQ(face.GetOutline().GetPoints().size(), 2u);
    EXPECT_EQ(face.GetEyebrows().GetRight().GetPoints().front(), FacePoint(70, 6));
    EXPECT_EQ(face.GetNose().GetHorizontal().GetPoints().back(), FacePoint(55, 41));
    EXPECT_EQ(face.GetEyes().GetLeft().GetPupil(), FacePoint(4, 21));
    EXPECT_EQ(face.GetEyes().GetRight().GetPupil(), FacePoint(-1, -1));
    EXPECT_FALSE(face.GetEyes().GetRight().HasPupil());
    EXPECT_EQ(face.GetMouth().GetInner().GetPoints().front(), FacePoint(50, 62));
}

TEST(Face, EqualitySeesEveryPart)
{
    const Face base = MakeFace();
    // Each entry changes one part, or in the last the frame. The others pass base's frame
    // explicitly: a derived frame could change along with the part and hide a comparison that
    // skips the part.
    const Face changed[] = {
        Face(Outline({{10, 10}}), base.GetEyebrows(), base.GetNose(), base.GetEyes(),
             base.GetMouth(), base.GetFrame()),
        Face(base.GetOutline(), Eyebrows(Points({{20, 5}}), Points({})), base.GetNose(),
             base.GetEyes(), base.GetMouth(), base.GetFrame()),
        Face(base.GetOutline(), base.GetEyebrows(),
             Nose(Points({{50, 31}}), base.GetNose().GetHorizontal()), base.GetEyes(),
             base.GetMouth(), base.GetFrame()),
        Face(base.GetOutline(), base.GetEyebrows(), base.GetNose(),
             Eyes(Eye(Points({{25, 20}})), base.GetEyes().GetRight()), base.GetMouth(),
             base.GetFrame()),
        Face(base.GetOutline(), base.GetEyebrows(), base.GetNose(), base.GetEyes(),
             Mouth(base.GetMouth().GetOuter(), Points({})), base.GetFrame()),
        MakeFace(Face::Frame(FacePoint(0, 0), FacePoint(1, 1))),
    };
    EXPECT_EQ(MakeFace(), base);
    for (std::size_t i = 0; i < std::size(changed); ++i)
        EXPECT_NE(changed[i], base) << "change " << i;
}

TEST(Face, TheFullFrameReachesOnePastTheCornerAndStopsAtTheIntRange)
{
    const int last = std::numeric_limits<int>::max();
    EXPECT_EQ(MakeFace().GetFullFramePoints(), Face::Frame(FacePoint(4, 5), FacePoint(91, 96)));
    // The right edge is already the largest int and stays there, while the bottom edge, one below
    // it, still has room for its step. Both end at the same value.
    const Face far = MakeFace(Face::Frame(FacePoint(0, 0), FacePoint(last, last - 1)));
    EXPECT_EQ(far.GetFullFramePoints(), Face::Frame(FacePoint(0, 0), FacePoint(last, last)));
}
