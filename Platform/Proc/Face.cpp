/*
 * Works out a face's frame from its landmarks when the caller passes none, and compares faces by
 * value. The constructor stores the features, then hands their points and the found pupils to a
 * builder that grows one box; that box becomes the frame, which the comparison includes.
 */
#include "Platform/Proc/Face.h"

#include <algorithm>
#include <optional>

namespace Kelvor {
namespace Proc {

namespace {

class BoundsBuilder {
public:
    void Add(const FacePoint& point)
    {
        // The first point seeds both corners, as a box started at zero would always reach the
        // origin: (5, 9) then (3, 12) gives (3, 9) and (5, 12).
        if (!m_bounds) {
            m_bounds = Face::Frame(point, point);
            return;
        }
        m_bounds->first =
            FacePoint(std::min(m_bounds->first.X, point.X), std::min(m_bounds->first.Y, point.Y));
        m_bounds->second =
            FacePoint(std::max(m_bounds->second.X, point.X), std::max(m_bounds->second.Y, point.Y));
    }
    void Add(const FaceItemBase& item)
    {
        for (const FacePoint& point : item.GetPoints())
            Add(point);
    }
    void Add(const Eye& eye)
    {
        Add(eye.GetContour());
        // NO_PUPIL is (-1, -1); added as a point, it would pull the top-left corner there.
        if (eye.HasPupil())
            Add(eye.GetPupil());
    }

    Face::Frame Get() const { return m_bounds.value_or(Face::Frame()); }

private:
    std::optional<Face::Frame> m_bounds;
};

} // namespace

Face::Face(Outline outline, Eyebrows eyebrows, Nose nose, Eyes eyes, Mouth mouth, Frame frame)
    : m_outline(std::move(outline)), m_eyebrows(std::move(eyebrows)), m_nose(std::move(nose)),
      m_eyes(std::move(eyes)), m_mouth(std::move(mouth)), m_frame(frame)
{
    if (m_frame != Frame())
        return;
    BoundsBuilder bounds;
    bounds.Add(m_outline);
    bounds.Add(m_eyebrows.GetLeft());
    bounds.Add(m_eyebrows.GetRight());
    bounds.Add(m_nose.GetVertical());
    bounds.Add(m_nose.GetHorizontal());
    bounds.Add(m_eyes.GetLeft());
    bounds.Add(m_eyes.GetRight());
    bounds.Add(m_mouth.GetOuter());
    bounds.Add(m_mouth.GetInner());
    m_frame = bounds.Get();
}

bool Face::operator==(const Face& other) const
{
    return m_outline == other.m_outline && m_eyebrows == other.m_eyebrows &&
           m_nose == other.m_nose && m_eyes == other.m_eyes && m_mouth == other.m_mouth &&
           m_frame == other.m_frame;
}

} // namespace Proc
} // namespace Kelvor
