// Test support for the apply helpers: an undo store that holds one frame, one mask and a list of
// shape items, scripted stand-ins for the platform effects the helpers run, and small frames.
#pragma once

#include "Applications/Daxen/CoreSettings/MaskInfo.h"
#include "Applications/Daxen/CoreSettings/SettingsCore.h"
#include "Applications/Daxen/CoreSettings/ShapeInfo/ShapeInfoBase.h"
#include "Applications/Daxen/Foundation/DaxenException.h"
#include "Applications/Daxen/Undo/IDaxenUndo.h"
#include "Platform/Core/CoreManager.h"
#include "Platform/Core/PerformanceTimer.h"
#include "Platform/Proc/DataVideoFF.h"
#include "Platform/Proc/EffectFactory.h"
#include "Platform/Proc/EffectSettings/All.h"
#include "Platform/Proc/ImplNames.h"
#include "Platform/Proc/PixFmtDescription.h"

#include "tests/Support/Frames.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace DaxenTest {

using namespace Kelvor;
using namespace Kelvor::Daxen;

// The noreturn attribute lets methods with a return type consist of this call alone. The
// logic_error is not a DaxenException, so CaughtDaxenError does not catch it and an unexpected
// call fails the test.
[[noreturn]] inline void NotFaked(const char* what)
{
    throw std::logic_error(std::string("FakeUndo does not implement ") + what);
}

// Answers what the helpers ask of the undo store; records masks and shapes written to it.
class FakeUndo : public IDaxenUndo, public RefCountImpl {
public:
    // GetVideo and GetMask ignore their index, so a helper gets this one frame and this one mask
    // whichever step it asks for.
    SP<Proc::IDataVideo> video;
    SP<Proc::IDataVideo> mask;
    // When set, GetMaskPixelCount answers this instead of counting.
    long long maskPixelCountOverride = -1;
    // Tests fill this list as the store's input. Writes go to the separate list below and never
    // change it, so repeated calls see the same items.
    std::vector<ShapeInfo> shapes;
    // Shapes in the order SetShape received them. Tests that check several calls clear it in
    // between.
    std::vector<ShapeInfo> written;
    struct AddedMask {
        SP<Proc::IDataVideo> frame;
        MaskInfo info;
    };
    // Keeps every mask added through the overload with a MaskInfo, while the mask member holds
    // just the latest.
    std::vector<AddedMask> addedMasks;
    Conf::FrameInfo drawable;

    SP<Proc::IDataVideo> GetVideo(Index) const override { return video; }
    SP<Proc::IDataVideo> GetMask(Index) const override { return mask; }
    // Counts bytes in the mask's first plane. With no values listed any nonzero byte counts,
    // otherwise only bytes equal to a listed value. For bytes 0, 128 and 255, an empty list gives
    // 2 and a list of 255 gives 1.
    std::uint64_t GetMaskPixelCount(const std::vector<std::uint8_t>& values) const override
    {
        // Zero is a usable override, which is why the unset state is negative.
        if (maskPixelCountOverride >= 0)
            return static_cast<std::uint64_t>(maskPixelCountOverride);
        if (!mask)
            return 0;
        // The pointer to const selects read-only access to the plane, as counting must not alter
        // the mask.
        const SP<const Proc::IDataVideo> readOnly = mask;
        const auto plane = readOnly->GetPlane(0);
        std::uint64_t count = 0;
        for (int y = 0; y < plane.GetRows(); ++y)
            for (int x = 0; x < plane.GetWidth(); ++x) {
                // Rows are a pitch apart, which can be more than the width, so the offset is built
                // from the pitch and padding bytes are never counted.
                const std::uint8_t value = plane.GetData()[y * plane.GetPitch() + x];
                bool listed = values.empty() ? value != 0 : false;
                for (std::uint8_t wanted : values)
                    listed = listed || value == wanted;
                // The matches were joined into one flag, so a value listed twice still counts its
                // pixel once.
                count += listed ? 1 : 0;
            }
        return count;
    }
    void AddMask(const SP<Proc::IDataVideo>& frame, const MaskInfo& info) override
    {
        addedMasks.push_back({frame, info});
        // From here on GetMask and GetMaskPixelCount answer from the new mask, so a helper can
        // read back what it has just added.
        mask = frame;
    }
    // Returns matching items that are also visible, in list order. GetShapeItems below leaves out
    // the visibility test, so hidden items appear only there.
    std::vector<ShapeInfo> GetShapeActiveItems(ShapeType types) const override
    {
        std::vector<ShapeInfo> found;
        for (const ShapeInfo& item : shapes)
            if (item->In(types) && item->IsVisible())
                found.push_back(item);
        return found;
    }
    std::vector<ShapeInfo> GetShapeItems(ShapeType types) const override
    {
        std::vector<ShapeInfo> found;
        for (const ShapeInfo& item : shapes)
            if (item->In(types))
                found.push_back(item);
        return found;
    }
    // The frame that comes with the shape is dropped, so tests can check the geometry written but
    // not the picture.
    void SetShape(const ShapeInfo& shape, const SP<Proc::IDataVideo>&) override
    {
        written.push_back(shape);
    }
    void SetDrawableFrameInfo(const Conf::FrameInfo& info) override { drawable = info; }
    Conf::FrameInfo GetDrawableFrameInfo() const override { return drawable; }

    // Nothing below is used by the helpers.
    bool IsUndoEnabled() const override { NotFaked("IsUndoEnabled"); }
    bool IsRedoEnabled() const override { NotFaked("IsRedoEnabled"); }
    void Undo() override { NotFaked("Undo"); }
    void Redo() override { NotFaked("Redo"); }
    void Reset(const ResetSettings&) override { NotFaked("Reset"); }
    IUndoTransactionManager& GetTransactionManager() override { NotFaked("GetTransactionManager"); }
    unsigned GetCoreSize() const override { NotFaked("GetCoreSize"); }
    void Add(const SettingsCore&, const SP<Proc::IDataVideo>&, const SP<Proc::IDataVideo>&,
             const MaskInfo&) override
    {
        NotFaked("Add");
    }
    void Set(const SettingsCore&, const SP<Proc::IDataVideo>&, const SP<Proc::IDataVideo>&,
             const MaskInfo&) override
    {
        NotFaked("Set");
    }
    std::uint64_t GetVideoCount() const override { NotFaked("GetVideoCount"); }
    SP<Proc::IDataVideo> GetSourceVideo() const override { NotFaked("GetSourceVideo"); }
    const SettingsCore& GetSettings(Index) const override { NotFaked("GetSettings"); }
    Index GetCurrentIndex() const override { NotFaked("GetCurrentIndex"); }
    Index GetCurrentMaskIndex() const override { NotFaked("GetCurrentMaskIndex"); }
    Index GetPackageIndex(const std::string&) const override { NotFaked("GetPackageIndex"); }
    Index GetCustomFrameIndex(const std::string&) const override
    {
        NotFaked("GetCustomFrameIndex");
    }
    Index GetSourceFrameIndex() const override { NotFaked("GetSourceFrameIndex"); }
    Index GetSameSettingsIndex(const EffectsSettings&) const override
    {
        NotFaked("GetSameSettingsIndex");
    }
    void AddWithShapes(const SettingsCore&, const SP<Proc::IDataVideo>&,
                       std::vector<ShapeInfo>&&) override
    {
        NotFaked("AddWithShapes");
    }
    // Only the overload that takes a MaskInfo is recorded. A helper that calls this one fails its
    // test.
    void AddMask(const SP<Proc::IDataVideo>&) override { NotFaked("AddMask"); }
    const MaskInfo& GetMaskInfo(Index) const override { NotFaked("GetMaskInfo"); }
    void ResetMask(Index) override { NotFaked("ResetMask"); }
    void CheckForSize() const override { NotFaked("CheckForSize"); }
    bool HasChange() const override { NotFaked("HasChange"); }
    IUndoManager* GetUndoManager() const override { NotFaked("GetUndoManager"); }
    void LocaleChanged(const std::string&) override { NotFaked("LocaleChanged"); }
    void UpdateFileName(const std::string&) override { NotFaked("UpdateFileName"); }
    void ApplyForeground() override { NotFaked("ApplyForeground"); }
    SP<Proc::IDataVideo> GetBackground(const ioPath&) const override { NotFaked("GetBackground"); }
    bool IsSaved() const override { NotFaked("IsSaved"); }
    void SetSaved(bool) override { NotFaked("SetSaved"); }
    void Serialize(SP<Quessa::ISerializer>) const override { NotFaked("Serialize"); }
    void Deserialize(SP<const Quessa::ISerializer>) override { NotFaked("Deserialize"); }
    void OverwriteShape(const ShapeInfo&, const SP<Proc::IDataVideo>&) override
    {
        NotFaked("OverwriteShape");
    }
    void SetShapes(const std::vector<ShapeInfo>&) override { NotFaked("SetShapes"); }
    void RemoveShapeAll(ShapeType) override { NotFaked("RemoveShapeAll"); }
    unsigned GetShapeItemCount(ShapeType) const override { NotFaked("GetShapeItemCount"); }
    unsigned GetShapeActiveItemCount(ShapeType) const override
    {
        NotFaked("GetShapeActiveItemCount");
    }
    int GetShapeItemCurrentDepth(unsigned) const override { NotFaked("GetShapeItemCurrentDepth"); }
    ShapeInfo GetShapeItemInfo(unsigned, unsigned) const override { NotFaked("GetShapeItemInfo"); }
    SP<Proc::IDataVideo> GetShapeItemVideo(unsigned, unsigned) const override
    {
        NotFaked("GetShapeItemVideo");
    }
    unsigned GetShapeItemVideoIndex(unsigned, unsigned) const override
    {
        NotFaked("GetShapeItemVideoIndex");
    }
    void RemoveShapeItemVideo(const ShapeInfo&) override { NotFaked("RemoveShapeItemVideo"); }
    void SetDataOutputCreator(DataOutputCreator) override { NotFaked("SetDataOutputCreator"); }
    void SetSyncMode(bool) override { NotFaked("SetSyncMode"); }
    Conf::FrameInfo GetVideoInfo(unsigned) const override { NotFaked("GetVideoInfo"); }
};

// A frame of the format filled with value in every byte of every plane.
// The DaxenException that body raises; a test failure when it raises none.
template <class Body>
DaxenException CaughtDaxenError(Body body)
{
    // Only DaxenException is caught. Any other exception passes through to the test framework,
    // which reports it as a failure of its own.
    try {
        body();
    } catch (const DaxenException& e) {
        return e;
    }
    // ADD_FAILURE records the failure and carries on, which a function with a return value needs,
    // as FAIL would expand to a bare return.
    ADD_FAILURE() << "no DaxenException";
    // A default exception lets the caller's checks run on after the failure is recorded.
    return DaxenException();
}

// The fill defaults to zero, so a mask made without a value has no set pixels.
inline SP<Proc::IDataVideo> MakeFrame(PixFmt format, int width, int height, std::uint8_t value = 0)
{
    return Testing::FilledFrame(format, width, height, value);
}

// Returns a reference into the frame's first plane, so assigning to it changes the frame. It is
// valid only while that pixel data lives, and x and y must lie inside the frame. The last argument
// picks a byte within the pixel, such as 3 for the alpha of BGRA.
inline std::uint8_t& PixelByte(const SP<Proc::IDataVideo>& frame, int x, int y, int byte = 0)
{
    const auto plane = frame->GetPlane(0);
    return plane.GetOffsetPtr(x, y)[byte];
}

// A scripted effect: its body sees the settings last given and the frames.
class FakeEffect : public Proc::IOneInputEffectVideo,
                   public Proc::ITwoInputEffectVideo,
                   public RefCountImpl {
public:
    using OneBody = std::function<void(const Proc::Settings&, SP<Proc::IDataVideo>&)>;
    using TwoBody = std::function<void(const Proc::Settings&, SP<Proc::IDataVideo>&,
                                       const SP<const Proc::IDataVideo>&)>;

    // Either body may be empty, as One and Two each supply just one. Calling the Process overload
    // whose body is empty throws std::bad_function_call.
    FakeEffect(OneBody one, TwoBody two) : m_one(std::move(one)), m_two(std::move(two)) {}

    // Takes a clone, so the caller may change or destroy its settings afterwards. This must run
    // before GetSettings or Process, which dereference the stored pointer.
    void SetSettings(const Proc::Settings& settings) override { m_settings = settings.Clone(); }
    const Proc::Settings& GetSettings() const override { return *m_settings; }
    void SetProgressController(const SP<Core::IProgressController>&) override {}
    Core::Property GetStatistics() const override { return Core::Property(); }
    // The frame pointer goes to the body by reference, so the body can either edit the frame or
    // put another in its place.
    void Process(SP<Proc::IDataVideo>& frame) override { m_one(*m_settings, frame); }
    void Process(SP<Proc::IDataVideo>& first, SP<const Proc::IDataVideo> second) override
    {
        m_two(*m_settings, first, second);
    }

private:
    OneBody m_one;
    TwoBody m_two;
    // Null until SetSettings is called.
    std::unique_ptr<Proc::Settings> m_settings;
};

// Stand-ins for the platform effects the helpers call, each recording the settings it ran
// with. They replace the built-in implementations for the fixture's lifetime; the built-ins
// are registered again afterwards, since a scoped registration removes the name it replaced.
class PlatformEffectsFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        One(Proc::SettingsEffectAlphaExtractor::CLASS_ID,
            [this](const Proc::Settings&, SP<Proc::IDataVideo>& frame) {
                ++alphaExtractions;
                // The caller's pointer is replaced by the one-byte alpha frame, or by null when
                // the format has no alpha.
                frame = ExtractAlphaBytes(frame);
            });
        Two(Proc::SettingsEffectAlphaInserter::CLASS_ID,
            [this](const Proc::Settings&, SP<Proc::IDataVideo>& first,
                   const SP<const Proc::IDataVideo>& second) {
                ++alphaInsertions;
                InsertAlphaBytes(first, *second);
            });
        One(Proc::SettingsColorspaceConverter::CLASS_ID,
            [this](const Proc::Settings& settings, SP<Proc::IDataVideo>& frame) {
                const auto& converter =
                    dynamic_cast<const Proc::SettingsColorspaceConverter&>(settings);
                // Recorded before the format is compared, so a conversion that changes nothing is
                // still listed.
                conversions.push_back(converter);
                // Only the first requested format is honoured, and at() throws if the list is
                // empty.
                const PixFmt target = converter.GetPixelFormats().at(0);
                // No pixels are converted: a frame in another format is replaced by one of the
                // same size with every byte 255. Tests can rely on format and size but not on
                // colours.
                if (frame->GetPixelFormat() != target)
                    frame = MakeFrame(target, frame->GetFrameInfo().width,
                                      frame->GetFrameInfo().height, 255);
            });
        One(Proc::SettingsResizer::CLASS_ID,
            [this](const Proc::Settings& settings, SP<Proc::IDataVideo>& frame) {
                const auto& resizer = dynamic_cast<const Proc::SettingsResizer&>(settings);
                resizes.push_back(resizer);
                // The result has the requested size and the old format but is filled with zeros,
                // so the source picture does not survive a resize.
                frame = MakeFrame(frame->GetPixelFormat(), int(resizer.GetWidth()),
                                  int(resizer.GetHeight()), 0);
            });
        One(Proc::SettingsEffectCrop::CLASS_ID,
            [this](const Proc::Settings& settings, SP<Proc::IDataVideo>& frame) {
                const auto& crop = dynamic_cast<const Proc::SettingsEffectCrop&>(settings);
                ++crops;
                // Crops the frame object itself and leaves the pointer alone, so other holders of
                // the same frame see the new size too.
                frame->Crop(int(crop.GetX()), int(crop.GetY()), int(crop.GetWidth()),
                            int(crop.GetHeight()));
            });
    }

    // Runs while the fixture is still whole, which matters because the registered bodies capture
    // it by pointer.
    void TearDown() override
    {
        // Newest first, so each registration puts back what it replaced.
        while (!m_registrations.empty())
            m_registrations.pop_back();
    }

    void One(const std::string& classId, FakeEffect::OneBody body)
    {
        // The factory holds its own copy of the body, and each effect it creates gets another, so
        // it does not depend on this function's arguments after the return.
        m_registrations.push_back(std::make_unique<Proc::ScopedEffectRegistration>(
            Proc::EffectInputKind::ONE, classId, Proc::ImplNames::DEFAULT,
            [body](const Proc::EffectArgument&) -> SP<Proc::IOneInputEffectVideo> {
                return MakeSP<FakeEffect>(body, nullptr);
            }));
    }
    void Two(const std::string& classId, FakeEffect::TwoBody body)
    {
        // The one-input factory is null here, because a two-input registration uses only the
        // second.
        m_registrations.push_back(std::make_unique<Proc::ScopedEffectRegistration>(
            Proc::EffectInputKind::TWO, classId, Proc::ImplNames::DEFAULT, nullptr,
            [body](const Proc::EffectArgument&) -> SP<Proc::ITwoInputEffectVideo> {
                return MakeSP<FakeEffect>(nullptr, body);
            }));
    }

    // The fourth byte of each BGRA pixel as a one-byte frame; null for formats without alpha.
    static SP<Proc::IDataVideo> ExtractAlphaBytes(const SP<Proc::IDataVideo>& frame)
    {
        const auto* description = Proc::PixFmtDescription::Find(frame->GetPixelFormat());
        // An unknown format is treated like one without alpha, so callers must be ready for a null
        // frame.
        if (!description || !description->HasAlpha())
            return nullptr;
        const Conf::FrameInfo& info = frame->GetFrameInfo();
        auto alpha = MakeFrame(PIX_FMT_GRAY8, info.width, info.height);
        // The alpha offset comes from the format's description, so formats that keep alpha in
        // another byte of the pixel work as well.
        for (int y = 0; y < info.height; ++y)
            for (int x = 0; x < info.width; ++x)
                PixelByte(alpha, x, y) = PixelByte(frame, x, y, description->offsetA);
        return alpha;
    }
    static void InsertAlphaBytes(SP<Proc::IDataVideo>& frame, const Proc::IDataVideo& alpha)
    {
        const auto* description = Proc::PixFmtDescription::Find(frame->GetPixelFormat());
        // A fatal assertion needs a function returning void, and it leaves only this function: the
        // effect call that led here still returns normally.
        ASSERT_TRUE(description && description->HasAlpha());
        // The alpha frame is read as one byte per pixel and must be at least as large as the
        // target, since the loops run over the target's size.
        const auto source = alpha.GetPlane(0);
        const Conf::FrameInfo& info = frame->GetFrameInfo();
        for (int y = 0; y < info.height; ++y)
            for (int x = 0; x < info.width; ++x)
                PixelByte(frame, x, y, description->offsetA) = *source.GetOffsetPtr(x, y);
    }

    int alphaExtractions = 0;
    int alphaInsertions = 0;
    int crops = 0;
    // Copies of the settings of each call in order, so a test can check both how often a helper
    // converted and with which values.
    std::vector<Proc::SettingsColorspaceConverter> conversions;
    std::vector<Proc::SettingsResizer> resizes;

    SP<Core::PerformanceTimer> timer = Core::PerformanceTimer::Create();
    SP<FakeUndo> fakeUndo = MakeSP<FakeUndo>();
    // The same object as fakeUndo, seen through the interface the helpers take, while tests use
    // fakeUndo to set it up and inspect it. It must be declared after fakeUndo, which initialises
    // it.
    SP<IDaxenUndo> undo = fakeUndo;

private:
    // Owns the registrations, and destroying an entry ends that registration.
    std::vector<std::unique_ptr<Proc::ScopedEffectRegistration>> m_registrations;
};

// A new shape item of the kind, visible, with default geometry.
inline ShapeInfo MakeShape(ShapeType type)
{
    // The item is built by the creator listed for its type, so the type must have one. The result
    // of the lookup is used without a check.
    return ShapeInfo(*ShapeInfoBase::GetCreatorItem(type)->creator(IToolsId::NONE));
}

// An effect settings object of the class, as the engine's registry makes it.
inline IEffectSettings::Ptr MakeEffect(const std::string& classId)
{
    // Going through the registry yields the concrete settings class for the id, which the resize
    // test needs for its cast to ResizeSettings.
    return IEffectSettings::CreateEffectSettings(classId);
}

} // namespace DaxenTest
