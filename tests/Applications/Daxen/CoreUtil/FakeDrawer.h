// A drawer that answers what selection outlines ask of the engine, over a fixed picture and
// mask; every other operation throws std::logic_error.
#pragma once

#include "Applications/Daxen/CoreUtil/MaskContours.h"
#include "Applications/Daxen/Interfaces/IDaxenDrawer.h"
#include "Platform/Proc/DataVideoFF.h"

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

namespace DaxenTest {

// Stands in for the engine: a test fills the public fields, hands the drawer to the code under
// test, and then inspects the requests it logged. The few answering methods work from those fields
// alone and ignore step indexes. The remaining overrides throw through Unused, so a call the test
// did not plan for shows up at once instead of returning an invented value. Nothing is locked, so
// the fields and logs are meant for use from one thread at a time.
class FakeDrawer final : public Kelvor::Daxen::IDaxenDrawer, public Kelvor::RefCountImpl {
public:
    using FrameP = Kelvor::SP<Kelvor::Proc::IDataVideo>;

    // The current step's picture; its size is the picture's size.
    FrameP picture;
    // The current selection mask; may be null.
    FrameP mask;
    // When set, GetVideoFull answers this frame instead of cutting the picture.
    FrameP rendered;
    // Takes precedence over rendered: GetVideoFull then returns null, though the request is still
    // logged.
    bool renderNothing = false;
    // When set, the synchronous application with a frame list runs it.
    std::function<void(IDataVideoList&, Kelvor::Daxen::SettingsCore&)> applyEffect;
    // Returned by GetVideoMasked whatever settings it is given; null until a test sets it.
    FrameP maskedAnswer;

    // One entry per GetVideoFull call, in call order, including calls answered with null or with
    // rendered.
    mutable std::vector<Kelvor::Proc::CropInfo> fullRequests;
    // Holds copies, so a test can look at the settings after the caller's own object is gone.
    mutable std::vector<Kelvor::Daxen::MaskedVideoSettings> maskedRequests;
    // Mutable because GetMask is const yet counts its calls.
    mutable int maskRequests = 0;

    // Gives the same answer for every index. Without a picture it is a default FrameInfo, which
    // CreateEmptyMask would then use as its size.
    Kelvor::Conf::FrameInfo GetVideoInfo(unsigned) const override
    {
        return picture ? picture->GetFrameInfo() : Kelvor::Conf::FrameInfo();
    }
    // Hands out the shared frame rather than a copy, so a write through the result changes what
    // later calls return. A null mask is counted and returned like any other.
    FrameP GetMask(unsigned) const override
    {
        ++maskRequests;
        return mask;
    }
    FrameP CreateEmptyMask() const override
    {
        // GetVideoInfo ignores its argument here, so the index passed has no effect and the mask
        // takes the size of picture.
        return Kelvor::Proc::DataVideoFF::Create(Kelvor::PIX_FMT_GRAY8, GetVideoInfo(0xFFFFFFFFu));
    }
    // The picture with the margins cut away, as the engine renders it.
    FrameP GetVideoFull(const Kelvor::Proc::CropInfo& margins) override
    {
        // Logged before the answer is chosen, so every early return below leaves a record too.
        fullRequests.push_back(margins);
        // The order sets the precedence: renderNothing, then rendered, then a crop of picture. The
        // first two do not touch picture, so it may be null for them.
        if (renderNothing)
            return {};
        if (rendered)
            return rendered;
        // Needs picture to be set. The crop is applied to a separate frame object, so picture
        // keeps its full size for GetVideoInfo and for later requests.
        FrameP view = picture->Copy(Kelvor::Proc::IDataVideo::COPY_SHARED);
        const auto& info = picture->GetFrameInfo();
        // The margins are distances from each edge, while Crop takes a corner and a size. For a 16
        // by 12 picture with left 2, top 1, right 3 and bottom 4 this is Crop(2, 1, 11, 7).
        view->Crop(int(margins.left), int(margins.top),
                   info.width - int(margins.left) - int(margins.right),
                   info.height - int(margins.top) - int(margins.bottom));
        return view;
    }
    FrameP GetVideoMasked(const Kelvor::Daxen::MaskedVideoSettings& settings) override
    {
        maskedRequests.push_back(settings);
        return maskedAnswer;
    }

    // IToolsId
    const IToolsId& GetCurrentTool() const override { Unused("GetCurrentTool"); }
    Value GetCurrentToolID() const override { Unused("GetCurrentToolID"); }
    void SetCurrentTool(const IToolsId&) override { Unused("SetCurrentTool"); }
    void SetCurrentTool(Value) override { Unused("SetCurrentTool"); }
    bool GetPreserveToolIdOnUndo() const override { Unused("GetPreserveToolIdOnUndo"); }
    void SetPreserveToolIdOnUndo(bool) override { Unused("SetPreserveToolIdOnUndo"); }
    // IDaxenDrawer
    ShapeFrameList ApplyEffect(IDataVideoList& frames, Kelvor::Daxen::SettingsCore& settings,
                               ApplyEffectMode) override
    {
        // Calling an empty std::function would throw std::bad_function_call, which says nothing
        // about the operation; this check gives the named error instead.
        if (!applyEffect)
            Unused("ApplyEffect");
        // Both arguments are passed by reference, so the function can replace frames or change
        // settings for the caller. The mode is ignored and the returned shape list is empty.
        applyEffect(frames, settings);
        return {};
    }
    using IDaxenDrawer::ApplyEffect;
    // The using declaration above keeps base overloads of ApplyEffect visible that the overrides
    // here would otherwise hide. This overload and the next throw even when applyEffect is set.
    void ApplyEffect(const Kelvor::Daxen::SettingsCore&, const std::map<std::string, int>&) override
    {
        Unused("ApplyEffect");
    }
    void ApplyEffect(const Kelvor::Daxen::EffectsSettings&,
                     const std::map<std::string, int>&) override
    {
        Unused("ApplyEffect");
    }
    CachedStatistics GetCachedStatistics() const override { Unused("GetCachedStatistics"); }
    bool HasChange() const override { Unused("HasChange"); }
    void SetDrawable(Kelvor::Daxen::IDrawable*) override { Unused("SetDrawable"); }
    // Throws before the list is moved from, so the caller's vector keeps its contents.
    void SetCustomFrame(const Kelvor::SP<Kelvor::Daxen::CustomFrameSettings>&,
                        std::vector<Kelvor::Daxen::ShapeInfo>&&) override
    {
        Unused("SetCustomFrame");
    }
    void ResetCustomFrame(const Kelvor::Daxen::ResetSettings&) override
    {
        Unused("ResetCustomFrame");
    }
    // Returns a reference, and the fake owns no settings it could refer to; the same goes for
    // GetBrush and GetPaintSettings. Supporting one of them means adding a member that lives as
    // long as the drawer.
    const Kelvor::Daxen::SettingsCore& GetSettings(unsigned) const override
    {
        Unused("GetSettings");
    }
    unsigned GetSettingsNoResetIndex(unsigned) const override { Unused("GetSettingsNoResetIndex"); }
    unsigned GetCustomFrameIndex(const std::string&) override { Unused("GetCustomFrameIndex"); }
    Kelvor::SP<const Kelvor::Daxen::IEffectSettings>
    GetSettingsEffect(const std::string&) const override
    {
        Unused("GetSettingsEffect");
    }
    unsigned GetPackageIndex(const std::string&) const override { Unused("GetPackageIndex"); }
    // The answering methods treat all steps alike, so there is no current step to report.
    unsigned GetCurrentIndex() const override { Unused("GetCurrentIndex"); }
    unsigned GetCurrentMaskIndex() const override { Unused("GetCurrentMaskIndex"); }
    const Kelvor::Daxen::MaskInfo& GetMaskInfo(unsigned) const override { Unused("GetMaskInfo"); }
    Kelvor::Daxen::IDaxenBackground& GetBackgroundEngine() override
    {
        Unused("GetBackgroundEngine");
    }
    Kelvor::Daxen::IDebug& GetDebug() override { Unused("GetDebug"); }
    // IDaxenVideoProvider
    FrameP GetVideoOriginal() override { Unused("GetVideoOriginal"); }
    // The getters in this group do not fall back to picture, so code that asks for a different
    // rendering than the full or masked one is noticed.
    FrameP GetVideo() override { Unused("GetVideo"); }
    FrameP GetVideoPure() override { Unused("GetVideoPure"); }
    FrameP GetVideoPackage(const std::string&) override { Unused("GetVideoPackage"); }
    FrameP GetVideoRenderable() override { Unused("GetVideoRenderable"); }
    FrameP GetVideoPreview(const Kelvor::SP<const Kelvor::Proc::IDataVideo>&,
                           const Kelvor::Conf::FrameInfo&) const override
    {
        Unused("GetVideoPreview");
    }
    FrameP GetVideoEffectPreview(const Kelvor::Daxen::EffectsSettings&,
                                 const Kelvor::Conf::FrameInfo&,
                                 const Kelvor::Daxen::PreviewPolicy&, unsigned) override
    {
        Unused("GetVideoEffectPreview");
    }
    bool IsVideoRenderable() const override { Unused("IsVideoRenderable"); }
    // IDaxenShape
    void SetDrawableFrameInfo(const Kelvor::Conf::FrameInfo&) override
    {
        Unused("SetDrawableFrameInfo");
    }
    Kelvor::Conf::FrameInfo GetDrawableFrameInfo() const override
    {
        Unused("GetDrawableFrameInfo");
    }
    void SetShape(const Kelvor::Daxen::ShapeInfo&, const FrameP&) override { Unused("SetShape"); }
    void SetShapes(const std::vector<Kelvor::Daxen::ShapeInfo>&) override { Unused("SetShapes"); }
    void OverwriteShape(const Kelvor::Daxen::ShapeInfo&, const FrameP&) override
    {
        Unused("OverwriteShape");
    }
    void RemoveShapeAll(Kelvor::Daxen::ShapeType) override { Unused("RemoveShapeAll"); }
    // Throws rather than returning 0, which a caller could not tell from a picture that has no
    // shapes.
    unsigned GetShapeItemCount(Kelvor::Daxen::ShapeType) const override
    {
        Unused("GetShapeItemCount");
    }
    unsigned GetShapeActiveItemCount(Kelvor::Daxen::ShapeType) const override
    {
        Unused("GetShapeActiveItemCount");
    }
    std::vector<Kelvor::Daxen::ShapeInfo> GetShapeItems(Kelvor::Daxen::ShapeType) const override
    {
        Unused("GetShapeItems");
    }
    std::vector<Kelvor::Daxen::ShapeInfo>
    GetShapeActiveItems(Kelvor::Daxen::ShapeType) const override
    {
        Unused("GetShapeActiveItems");
    }
    int GetShapeItemCurrentDepth(unsigned int) const override
    {
        Unused("GetShapeItemCurrentDepth");
    }
    Kelvor::Daxen::ShapeInfo GetShapeItemInfo(unsigned int, unsigned int) const override
    {
        Unused("GetShapeItemInfo");
    }
    FrameP GetShapeItemVideo(unsigned int, unsigned int) const override
    {
        Unused("GetShapeItemVideo");
    }
    unsigned GetShapeItemVideoIndex(unsigned int, unsigned int) const override
    {
        Unused("GetShapeItemVideoIndex");
    }
    void RemoveShapeItemVideo(const Kelvor::Daxen::ShapeInfo&) override
    {
        Unused("RemoveShapeItemVideo");
    }
    // IDaxenDrawerContour
    Kelvor::SP<Kelvor::Daxen::IMaskContours>
    GetMaskContours(const std::vector<unsigned char>&) const override
    {
        Unused("GetMaskContours");
    }
    // Both overloads throw, so an outline cannot be had ready-made from the drawer.
    Kelvor::SP<Kelvor::Daxen::IMaskContours>
    GetContours(const std::vector<Kelvor::Proc::Geometry::Point<int>>&) override
    {
        Unused("GetContours");
    }
    Kelvor::SP<Kelvor::Daxen::IMaskContours> GetContours(const Kelvor::Proc::CropInfo&) override
    {
        Unused("GetContours");
    }
    // IDaxenDrawerCopyPaste
    void Cut(Kelvor::SP<const Kelvor::Daxen::IEffectSettings>) override { Unused("Cut"); }
    // Editing calls throw before anything changes, leaving picture and mask as the test set them.
    void Paste(const Kelvor::Daxen::ShapeInfo&, const FrameP&) override { Unused("Paste"); }
    void ApplyShape(const Kelvor::Daxen::IShapeRenderer&) override { Unused("ApplyShape"); }
    // IDaxenDrawerPainter
    void SetBrush(const Kelvor::Daxen::SettingsBrush&) override { Unused("SetBrush"); }
    void SetBrush(const FrameP&) override { Unused("SetBrush"); }
    const Kelvor::SP<Kelvor::Daxen::IDaxenBrush>& GetBrush() const override { Unused("GetBrush"); }
    void PaintInit(const Kelvor::SP<const Kelvor::Daxen::ISettingsPainter>&, FrameP) override
    {
        Unused("PaintInit");
    }
    // No stroke state is kept between the painting calls, so a stroke fails at whichever of them
    // comes first.
    PaintPatch PaintStart(int, int) override { Unused("PaintStart"); }
    PaintPatch Paint(int, int) override { Unused("Paint"); }
    void Paint(const Kelvor::Daxen::EffectsSettings&, bool) override { Unused("Paint"); }
    void Paint(const FrameP&, const Kelvor::Daxen::MaskInfo&) override { Unused("Paint"); }
    void PaintReset(unsigned) override { Unused("PaintReset"); }
    void PaintInvert() override { Unused("PaintInvert"); }
    void PaintClear() override { Unused("PaintClear"); }
    bool PaintStop(int, int, bool) override { Unused("PaintStop"); }
    void PaintStopWithoutSaving(bool) override { Unused("PaintStopWithoutSaving"); }
    bool IsPaintStopSlow() const override { Unused("IsPaintStopSlow"); }
    // Not worked out from mask, even when one is set; a made-up true or false would silently steer
    // the caller into one branch.
    bool HasPaintedArea(const std::vector<unsigned char>&) const override
    {
        Unused("HasPaintedArea");
    }
    bool HasNonPaintedArea(const std::vector<unsigned char>&) const override
    {
        Unused("HasNonPaintedArea");
    }
    bool HasLassoSelectedArea(bool) const override { Unused("HasLassoSelectedArea"); }
    unsigned
    GetTransparentAreaInfo(const Kelvor::SP<const Kelvor::Proc::IDataVideo>&) const override
    {
        Unused("GetTransparentAreaInfo");
    }
    void ResizePaintedArea(int) override { Unused("ResizePaintedArea"); }
    Kelvor::SP<const Kelvor::Daxen::SettingsBrush> GetBrushSettings() const override
    {
        Unused("GetBrushSettings");
    }
    const Kelvor::SP<const Kelvor::Daxen::ISettingsPainter>& GetPaintSettings() const override
    {
        Unused("GetPaintSettings");
    }
    Kelvor::Proc::Color Pipette(unsigned, unsigned) const override { Unused("Pipette"); }

private:
    // Logic_error derives from std::exception, so a handler for that type in the code under test
    // would swallow it. The text holds only the method name, as in "FakeDrawer does not implement
    // Paint", so it does not tell overloads apart.
    [[noreturn]] static void Unused(const char* operation)
    {
        throw std::logic_error(std::string("FakeDrawer does not implement ") + operation);
    }
};

} // namespace DaxenTest
