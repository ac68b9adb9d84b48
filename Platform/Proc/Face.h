// Proc::Face: the landmarks of one detected face, as point lists per feature, and its frame.
#pragma once

#include "Platform/Proc/Geometry.h"

#include <limits>
#include <utility>
#include <vector>

namespace Kelvor {
namespace Proc {

using FacePoint = Geometry::Point<int>;

// One feature's landmark points, in detection order.
class FaceItemBase {
public:
    FaceItemBase() = default;
    explicit FaceItemBase(std::vector<FacePoint> points) : m_points(std::move(points)) {}

    const std::vector<FacePoint>& GetPoints() const { return m_points; }

    bool operator==(const FaceItemBase& other) const { return m_points == other.m_points; }
    bool operator!=(const FaceItemBase& other) const { return !(*this == other); }

private:
    std::vector<FacePoint> m_points;
};

class Outline : public FaceItemBase {
public:
    using FaceItemBase::FaceItemBase;
};

class Eyebrows {
public:
    Eyebrows() = default;
    Eyebrows(FaceItemBase left, FaceItemBase right)
        : m_left(std::move(left)), m_right(std::move(right))
    {
    }

    const FaceItemBase& GetLeft() const { return m_left; }
    const FaceItemBase& GetRight() const { return m_right; }

    bool operator==(const Eyebrows& other) const
    {
        return m_left == other.m_left && m_right == other.m_right;
    }
    bool operator!=(const Eyebrows& other) const { return !(*this == other); }

private:
    FaceItemBase m_left;
    FaceItemBase m_right;
};

// The bridge (vertical) and the line of the nostrils (horizontal).
class Nose {
public:
    Nose() = default;
    Nose(FaceItemBase vertical, FaceItemBase horizontal)
        : m_vertical(std::move(vertical)), m_horizontal(std::move(horizontal))
    {
    }

    const FaceItemBase& GetVertical() const { return m_vertical; }
    const FaceItemBase& GetHorizontal() const { return m_horizontal; }

    bool operator==(const Nose& other) const
    {
        return m_vertical == other.m_vertical && m_horizontal == other.m_horizontal;
    }
    bool operator!=(const Nose& other) const { return !(*this == other); }

private:
    FaceItemBase m_vertical;
    FaceItemBase m_horizontal;
};

class Eye {
public:
    // The pupil of an eye whose pupil was not found.
    static constexpr FacePoint NO_PUPIL{-1, -1};

    Eye() = default;
    explicit Eye(FaceItemBase contour, FacePoint pupil = NO_PUPIL)
        : m_contour(std::move(contour)), m_pupil(pupil)
    {
    }

    const FaceItemBase& GetContour() const { return m_contour; }
    const FacePoint& GetPupil() const { return m_pupil; }
    bool HasPupil() const { return m_pupil != NO_PUPIL; }

    bool operator==(const Eye& other) const
    {
        return m_contour == other.m_contour && m_pupil == other.m_pupil;
    }
    bool operator!=(const Eye& other) const { return !(*this == other); }

private:
    FaceItemBase m_contour;
    FacePoint m_pupil = NO_PUPIL;
};

class Eyes {
public:
    Eyes() = default;
    Eyes(Eye left, Eye right) : m_left(std::move(left)), m_right(std::move(right)) {}

    const Eye& GetLeft() const { return m_left; }
    const Eye& GetRight() const { return m_right; }

    bool operator==(const Eyes& other) const
    {
        return m_left == other.m_left && m_right == other.m_right;
    }
    bool operator!=(const Eyes& other) const { return !(*this == other); }

private:
    Eye m_left;
    Eye m_right;
};

class Mouth {
public:
    Mouth() = default;
    Mouth(FaceItemBase outer, FaceItemBase inner)
        : m_outer(std::move(outer)), m_inner(std::move(inner))
    {
    }

    const FaceItemBase& GetOuter() const { return m_outer; }
    const FaceItemBase& GetInner() const { return m_inner; }

    bool operator==(const Mouth& other) const
    {
        return m_outer == other.m_outer && m_inner == other.m_inner;
    }
    bool operator!=(const Mouth& other) const { return !(*this == other); }

private:
    FaceItemBase m_outer;
    FaceItemBase m_inner;
};

class Face {
public:
    // Top-left and bottom-right corners; both corners lie inside the frame.
    using Frame = std::pair<FacePoint, FacePoint>;

    Face() = default;
    // An all-zero frame is replaced by the bounding box of every landmark point and every
    // found pupil: the corners are the extreme coordinates themselves, so the bottom-right
    // corner is a point of the face, not one past it. A face without points keeps zero.
    Face(Outline outline, Eyebrows eyebrows, Nose nose, Eyes eyes, Mouth mouth,
         Frame frame = Frame());

    const Outline& GetOutline() const { return m_outline; }
    const Eyebrows& GetEyebrows() const { return m_eyebrows; }
    const Nose& GetNose() const { return m_nose; }
    const Eyes& GetEyes() const { return m_eyes; }
    const Mouth& GetMouth() const { return m_mouth; }
    const Frame& GetFrame() const { return m_frame; }
    // The box that covers the whole face: the frame's top-left corner and the point one past
    // its bottom-right corner, so the box's width and height are differences of the two.
    // A corner at the int range's last value stays there.
    Frame GetFullFramePoints() const
    {
        const auto past = [](int v) { return v < std::numeric_limits<int>::max() ? v + 1 : v; };
        return {m_frame.first, FacePoint{past(m_frame.second.X), past(m_frame.second.Y)}};
    }

    bool operator==(const Face& other) const;
    bool operator!=(const Face& other) const { return !(*this == other); }

private:
    Outline m_outline;
    Eyebrows m_eyebrows;
    Nose m_nose;
    Eyes m_eyes;
    Mouth m_mouth;
    Frame m_frame;
};

} // namespace Proc
} // namespace Kelvor
