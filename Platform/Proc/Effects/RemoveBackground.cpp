// The classical stand-in for the learned background removal: the object is what the selection
// mask marks, cut out of the picture with the mask as its alpha, and its place is reported as
// the centre of the cut-out in fractions of the picture.
#include "Platform/Proc/EffectSettings/TableSettings.h"
#include "Platform/Proc/Effects/EffectBase.h"
#include "Platform/Proc/Effects/Effects.h"
#include "Platform/Proc/Effects/FrameAccess.h"
#include "Platform/Proc/Effects/PixelConversion.h"

#include <algorithm>
#include <cstdint>
#include <sstream>

namespace Kelvor {
namespace Proc {
namespace Effects {

namespace {

// Mask values that stand for the background: nothing selected, and the selection tools'
// transparent and background marks. Every other value marks the object.
constexpr std::uint8_t MASK_NONE = 0;
constexpr std::uint8_t MASK_TRANSPARENT = 88;
constexpr std::uint8_t MASK_BACKGROUND = 91;

bool IsObject(std::uint8_t value)
{
    return value != MASK_NONE && value != MASK_TRANSPARENT && value != MASK_BACKGROUND;
}

struct Box {
    std::int32_t left, top, right, bottom; // right and bottom exclusive
    bool Empty() const { return left >= right || top >= bottom; }
};

Box ObjectBox(const ConstPlaneView& mask)
{
    Box box{mask.GetWidth(), mask.GetRows(), 0, 0};
    for (std::int32_t y = 0; y < mask.GetRows(); ++y) {
        const std::uint8_t* row = mask.GetData() + y * mask.GetPitch();
        for (std::int32_t x = 0; x < mask.GetWidth(); ++x)
            if (IsObject(row[x])) {
                box.left = std::min(box.left, x);
                box.right = std::max(box.right, x + 1);
                box.top = std::min(box.top, y);
                box.bottom = std::max(box.bottom, y + 1);
            }
    }
    return box;
}

// Inputs: the picture, its selection mask (GRAY8 of the picture's size) and, optionally, the new
// background, which the cut-out does not depend on. The result is a BGRA frame of the object's
// bounding box; pixels outside the object become transparent, the object keeps the picture's
// own alpha. A mask that marks no object is refused.
class RemoveBackground final : public VarInputEffectT<SettingsEffectRemoveBackground> {
public:
    SP<IDataVideo> Process(const DataVideoList& inputs) override
    {
        SP<IDataVideo> result;
        Timed([&] {
            if (inputs.size() < 2)
                Fail("needs the picture and its mask");
            const SP<const IDataVideo> picture = inputs[0];
            const SP<const IDataVideo> mask = inputs[1];
            DescribeFrame(picture, m_settings.CLASS_ID);
            DescribeFrame(mask, m_settings.CLASS_ID);
            if (mask->GetPixelFormat() != PIX_FMT_GRAY8)
                Fail("the mask must be GRAY8");
            const Conf::FrameInfo& info = picture->GetFrameInfo();
            const Conf::FrameInfo& maskInfo = mask->GetFrameInfo();
            if (maskInfo.width != info.width || maskInfo.height != info.height) {
                std::ostringstream text;
                text << "the mask is " << maskInfo.width << "x" << maskInfo.height
                     << ", the picture " << info.width << "x" << info.height;
                Fail(text.str());
            }
            if (CheckForStop())
                return;
            const ConstPlaneView maskPlane = mask->GetPlane(0);
            const Box box = ObjectBox(maskPlane);
            if (box.Empty())
                Fail("the mask marks no object");

            SP<IDataVideo> view = picture->Copy(IDataVideo::COPY_SHARED);
            view->Crop(box.left, box.top, box.right - box.left, box.bottom - box.top);
            result = ConvertPixelFormat(*view, PIX_FMT_BGRA, true, Color(0, 0, 0, 255),
                                        m_settings.CLASS_ID);
            const PlaneView target = result->GetPlane(0);
            const int alpha = PixFmtDescription::Find(PIX_FMT_BGRA)->offsetA;
            for (std::int32_t y = 0; y < target.GetRows(); ++y) {
                const std::uint8_t* marks =
                    maskPlane.GetData() + (y + box.top) * maskPlane.GetPitch() + box.left;
                std::uint8_t* out = target.GetData() + y * target.GetPitch();
                for (std::int32_t x = 0; x < target.GetWidth(); ++x)
                    if (!IsObject(marks[x]))
                        out[4 * x + alpha] = 0;
            }
            result->SetStart(picture->GetStart());
            result->SetDuration(picture->GetDuration());
            m_settings.SetPositionX((box.left + box.right) / 2.0 / info.width);
            m_settings.SetPositionY((box.top + box.bottom) / 2.0 / info.height);
        });
        // A stop leaves the picture as it came.
        return result ? result : inputs.front();
    }
};

} // namespace

SP<IVarInputEffectVideo> CreateRemoveBackground()
{
    return MakeSP<RemoveBackground>();
}

} // namespace Effects
} // namespace Proc
} // namespace Kelvor
