// The rebase of a stroke's mask onto the history's mask as it is at the commit.
#include "Applications/Daxen/Painters/MaskRebase.h"

#include "Applications/Daxen/CoreUtil/MaskRegion.h"

#include <cstdint>
#include <cstring>

namespace Kelvor {
namespace Daxen {
namespace Painters {

namespace {

// Steps by the pitch, which can exceed the width, and multiplies in 64 bits so that a large plane
// does not overflow the offset.
const std::uint8_t* Row(const Proc::ConstPlaneView& plane, std::int64_t y)
{
    return plane.GetData() + y * plane.GetPitch();
}

bool AllZero(const Proc::IDataVideo& mask)
{
    const Proc::ConstPlaneView plane = mask.GetPlane(0);
    return CoreUtil::SelectedBox(plane).IsEmpty();
}

} // namespace

bool SameSize(const Proc::IDataVideo& a, const Proc::IDataVideo& b)
{
    return a.GetFrameInfo().width == b.GetFrameInfo().width &&
           a.GetFrameInfo().height == b.GetFrameInfo().height;
}

bool SameMask(const SP<Proc::IDataVideo>& now, const SP<Proc::IDataVideo>& then)
{
    // Also settles the case of two null masks, so at most one is null at the next test and the
    // dereference there is valid.
    if (now == then)
        return true;
    if (!now || !then)
        return AllZero(now ? *now : *then);
    if (!SameSize(*now, *then))
        return false;
    const Proc::ConstPlaneView a = static_cast<const Proc::IDataVideo&>(*now).GetPlane(0);
    const Proc::ConstPlaneView b = static_cast<const Proc::IDataVideo&>(*then).GetPlane(0);
    // Compares the width of each row, not the pitch, so differing padding bytes do not make equal
    // masks unequal.
    for (std::int64_t y = 0; y < a.GetRows(); ++y)
        if (std::memcmp(Row(a, y), Row(b, y), std::size_t(a.GetWidth())) != 0)
            return false;
    return true;
}

SP<Proc::IDataVideo> Rebase(const SP<Proc::IDataVideo>& work, const SP<Proc::IDataVideo>& reference,
                            const SP<Proc::IDataVideo>& current, Proc::CropInfo& changed)
{
    // Tested before anything is written, which is what keeps changed untouched on a null return.
    // work itself must not be null.
    if ((reference && !SameSize(*work, *reference)) || (current && !SameSize(*work, *current)))
        return nullptr;
    const Conf::FrameInfo& info = work->GetFrameInfo();
    // A deep copy, since the loop below writes into it and current may be a mask the history
    // stores.
    const SP<Proc::IDataVideo> result =
        current ? current->Copy(Proc::IDataVideo::COPY_DEEP)
                : CoreUtil::MakeEmptyMask(std::uint32_t(info.width), std::uint32_t(info.height));
    const Proc::ConstPlaneView from = static_cast<const Proc::IDataVideo&>(*work).GetPlane(0);
    const Proc::PlaneView to = result->GetPlane(0);
    const std::uint8_t* againstData = nullptr;
    std::int64_t againstPitch = 0;
    if (reference) {
        const Proc::ConstPlaneView against =
            static_cast<const Proc::IDataVideo&>(*reference).GetPlane(0);
        againstData = against.GetData();
        againstPitch = against.GetPitch();
    }
    // Only pixels the stroke changed are carried over. With reference 0 and work 255, a current
    // 100 becomes 255; with reference and work both 255, a current 0 stays 0, so a removal
    // committed meanwhile survives. Erasing works the same way: reference 255 and work 0 give 0.
    for (std::int64_t y = 0; y < from.GetRows(); ++y) {
        const std::uint8_t* stroke = Row(from, y);
        const std::uint8_t* before = againstData ? againstData + y * againstPitch : nullptr;
        std::uint8_t* row = to.GetData() + y * to.GetPitch();
        for (std::int64_t x = 0; x < from.GetWidth(); ++x)
            if (stroke[x] != (before ? before[x] : 0))
                row[x] = stroke[x];
    }
    const Proc::ConstPlaneView made = static_cast<const Proc::IDataVideo&>(*result).GetPlane(0);
    // Measured against current, not reference: a pixel the stroke set to 255 that current already
    // held at 255 is no change and does not widen the box.
    changed =
        current
            ? CoreUtil::ChangedBox(static_cast<const Proc::IDataVideo&>(*current).GetPlane(0), made)
            : CoreUtil::SelectedBox(made);
    return result;
}

} // namespace Painters
} // namespace Daxen
} // namespace Kelvor
