// Frames, decoding, injected encoders and a small undo store for the tests of the save path.
#pragma once

#include "Applications/Daxen/Undo/FrameStorage.h"
#include "Applications/Daxen/Undo/IDaxenUndo.h"
#include "Platform/Core/DataStream.h"
#include "Platform/Core/NotEnoughResource.h"
#include "Platform/Proc/Codec/Encoder.h"
#include "Platform/Proc/Codec/ImageEncoders.h"
#include "Platform/Proc/DataVideoFF.h"
#include "Platform/Proc/PixFmtDescription.h"
#include "Platform/Quessa/ImageLoader.h"
#include "tests/Support/Gate.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <set>
#include <stdexcept>
#include <string>

namespace Kelvor {
// Inside Kelvor, so that the platform and engine names need no qualification.
namespace SaveJobTest {

// Channels by name and not by memory order, so pixels of frames in different formats can be
// compared directly.
struct Rgba {
    std::uint8_t r, g, b, a;
    bool operator==(const Rgba& other) const
    {
        return r == other.r && g == other.g && b == other.b && a == other.a;
    }
};

// The pixel at (x, y) of a packed frame, read through its format's channel offsets; formats
// without alpha read 255 there.
inline Rgba PixelAt(const Proc::IDataVideo& frame, int x, int y)
{
    const Proc::PixFmtDescription* description =
        Proc::PixFmtDescription::Find(frame.GetPixelFormat());
    // Only plane 0 is read and the coordinates are not checked, so the caller must pass a packed
    // format and a place inside the frame.
    const std::uint8_t* pixel = frame.GetPlane(0).GetOffsetPtr(x, y);
    // Asks HasAlpha and not the offset, because a format may have a fourth byte that carries no
    // alpha. Its content is then ignored.
    const std::uint8_t alpha = description->HasAlpha() ? pixel[description->offsetA] : 255;
    return {pixel[description->offsetR], pixel[description->offsetG], pixel[description->offsetB],
            alpha};
}

inline void SetPixel(Proc::IDataVideo& frame, int x, int y, const Rgba& colour)
{
    const Proc::PixFmtDescription* description =
        Proc::PixFmtDescription::Find(frame.GetPixelFormat());
    std::uint8_t* pixel = frame.GetPlane(0).GetOffsetPtr(x, y);
    pixel[description->offsetR] = colour.r;
    pixel[description->offsetG] = colour.g;
    pixel[description->offsetB] = colour.b;
    // A negative offset means there is no fourth byte, and writing through it would hit memory
    // outside the pixel. Where the byte exists but is not alpha it gets 255, so the frame has no
    // undefined bytes.
    if (description->offsetA >= 0)
        pixel[description->offsetA] = description->HasAlpha() ? colour.a : 255;
}

// A packed frame whose pixel (x, y) is a gradient of its place, opaque.
inline SP<Proc::IDataVideo> GradientFrame(PixFmt format, int width, int height)
{
    const SP<Proc::IDataVideo> frame =
        Proc::DataVideoFF::Create(format, Conf::FrameInfo(width, height));
    // Red follows the column and green the row in steps of 16, and both wrap after 16 steps. Blue
    // is x + y, which still tells (16, 0) from (0, 0): 16 against 0.
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            SetPixel(*frame, x, y,
                     {static_cast<std::uint8_t>(x * 16), static_cast<std::uint8_t>(y * 16),
                      static_cast<std::uint8_t>(x + y), 255});
    return frame;
}

// Asks the loader for BGRA, a packed format, so the result can be read with PixelAt whatever the
// image was encoded from.
inline SP<Proc::IDataVideo> Decode(const SP<IBlob>& blob)
{
    const Quessa::ImageLoader loader(Proc::SettingsColorspaceConverter({PIX_FMT_BGRA}, true));
    return loader.LoadFrame(SP<const IBlob>(blob));
}

// Copies by length, so zero bytes inside the blob are kept and the string does not depend on the
// blob afterwards.
inline std::string BytesOf(const SP<IBlob>& blob)
{
    return std::string(reinterpret_cast<const char*>(blob->GetData()),
                       static_cast<std::size_t>(blob->GetSize()));
}

using Testing::Gate;

// An encoder that hands out the bytes it is told, after running hooks on the frame it reads.
class FakeEncoder : public Proc::IEncoderVideo, public RefCountImpl {
public:
    using Hook = std::function<SP<IBlob>(const SP<Proc::IDataVideo>& frame)>;

    // The hook supplies the packet content, so a test can return chosen bytes, inspect the frame,
    // block or throw from inside the encoding step.
    FakeEncoder(const SP<Proc::IVideoStream>& stream, Hook hook)
        : m_stream(stream), m_hook(std::move(hook))
    {
    }

    // Takes one frame from the stream per call and runs the hook on the calling thread. When the
    // stream has ended it returns null without running the hook, which tells the caller there are
    // no more packets. An exception from the hook passes straight to the caller.
    SP<Proc::IPacket> GetNextPacket() override
    {
        const SP<Proc::IDataVideo> frame = m_stream->GetNextFrame();
        if (!frame)
            return nullptr;
        return MakeSP<Packet>(m_hook(frame));
    }
    Core::Property GetStatistics() const override { return Core::Property(); }

private:
    class Packet : public Proc::IPacket, public RefCountImpl {
    public:
        explicit Packet(SP<IBlob> blob) : m_blob(std::move(blob)) {}
        SP<IBlob> GetBlob() const override { return m_blob; }
        // The position is fixed, so these packets suit callers that do not place output by it.
        std::int64_t GetPosition() const override { return 0; }

    private:
        SP<IBlob> m_blob;
    };

    SP<Proc::IVideoStream> m_stream;
    Hook m_hook;
};

// Each encoder gets its own copy of the hook. State that several encoders should share has to be
// captured by reference or shared pointer. The codec properties are ignored.
inline Proc::ICodecFactory::EncoderCreator FakeEncoderCreator(FakeEncoder::Hook hook)
{
    return [hook](const SP<Proc::IVideoStream>& stream, const Core::Property&) {
        return MakeSP<FakeEncoder>(stream, hook);
    };
}

inline SP<IBlob> BlobOf(const std::string& text)
{
    // Hands over a fresh copy, so the caller's text stays as it was.
    return Blob::Create(std::string(text));
}

// Frame file names "frame_1.raw", "frame_2.raw", ... of one generator.
inline std::function<std::string()> FrameNames(const std::string& prefix = "frame_")
{
    // The counter is shared by all copies of the returned function, so copying it into a store
    // does not repeat names. A new call to FrameNames starts at 1 again.
    auto counter = std::make_shared<int>(0);
    return [counter, prefix] { return prefix + std::to_string(++*counter) + ".raw"; };
}

// An output that takes nothing, as a full disk would.
class RefusingOutput : public Core::IDataOutput, public RefCountImpl {
public:
    // Returning 0 for a non-empty write is a short write, which the frame saving code reports as a
    // storage error.
    std::size_t Write(const void*, std::size_t) override { return 0; }
};

// The part of an undo store that a project save uses: its frames (a real frame storage, which
// writes them through the installed creator) and its stored form, here the storage alone
// under "Frames". Frame files listed in failingNames get an output that takes nothing.
class ProjectUndoStore : public Daxen::IDaxenUndo, public RefCountImpl {
public:
    // By default the first generated name is frame_1.raw, which is the form to use in
    // failingNames.
    explicit ProjectUndoStore(const ioPath& directory,
                              std::function<std::string()> names = FrameNames())
        : m_storage(directory, std::move(names))
    {
    }

    // The way to put frames into this store, because Add and its relatives throw.
    Daxen::FrameStorage& Storage() { return m_storage; }
    // Fill this before the save starts: SetDataOutputCreator takes a copy, and later changes do
    // not reach a creator already installed.
    std::set<std::string> failingNames;

    // Writes a single child, so the stored history consists of the storage record and nothing
    // else.
    void Serialize(SP<Quessa::ISerializer> serializer) const override
    {
        serializer->WriteObject("Frames", m_storage);
    }
    // Loading is not part of a save, so this throws like the other unused members.
    void Deserialize(SP<const Quessa::ISerializer>) override { Unused(); }
    void SetDataOutputCreator(DataOutputCreator creator) override
    {
        // Copied so that the lambda kept by the storage does not refer back to this object.
        const std::set<std::string> failing = failingNames;
        m_storage.SetDataOutputCreator(
            [creator, failing](const ioPath& directory,
                               const ioPath& name) -> SP<Core::IDataOutput> {
                // Matches the exact file name. With frame_2.raw listed, frame_1.raw still goes to
                // the creator passed in, and the save breaks at the second file.
                if (failing.count(name.utf8string()))
                    return MakeSP<RefusingOutput>();
                return creator(directory, name);
            });
    }
    // Passed on unchanged, since the storage is what does the writing.
    void SetSyncMode(bool sync) override { m_storage.SetSyncMode(sync); }

    // From here on the overrides throw, so a save that begins to use more of the interface fails
    // at once and does not continue with an invented value.
    bool IsUndoEnabled() const override { Unused(); }
    bool IsRedoEnabled() const override { Unused(); }
    void Undo() override { Unused(); }
    void Redo() override { Unused(); }
    void Reset(const Daxen::ResetSettings&) override { Unused(); }
    Daxen::IUndoTransactionManager& GetTransactionManager() override { Unused(); }
    unsigned GetCoreSize() const override { Unused(); }
    // Throws even though it looks like the natural way to add a picture; tests add frames through
    // Storage().
    void Add(const Daxen::SettingsCore&, const SP<Proc::IDataVideo>&, const SP<Proc::IDataVideo>&,
             const Daxen::MaskInfo&) override
    {
        Unused();
    }
    void Set(const Daxen::SettingsCore&, const SP<Proc::IDataVideo>&, const SP<Proc::IDataVideo>&,
             const Daxen::MaskInfo&) override
    {
        Unused();
    }
    // The frame queries throw as well: a save has to get its pixels by having the storage write
    // them, not by fetching frames one at a time.
    std::uint64_t GetVideoCount() const override { Unused(); }
    SP<Proc::IDataVideo> GetVideo(Daxen::Index) const override { Unused(); }
    SP<Proc::IDataVideo> GetSourceVideo() const override { Unused(); }
    const Daxen::SettingsCore& GetSettings(Daxen::Index) const override { Unused(); }
    Daxen::Index GetCurrentIndex() const override { Unused(); }
    Daxen::Index GetCurrentMaskIndex() const override { Unused(); }
    Daxen::Index GetPackageIndex(const std::string&) const override { Unused(); }
    Daxen::Index GetCustomFrameIndex(const std::string&) const override { Unused(); }
    Daxen::Index GetSourceFrameIndex() const override { Unused(); }
    Daxen::Index GetSameSettingsIndex(const Daxen::EffectsSettings&) const override { Unused(); }
    void AddWithShapes(const Daxen::SettingsCore&, const SP<Proc::IDataVideo>&,
                       std::vector<Daxen::ShapeInfo>&&) override
    {
        Unused();
    }
    // Masks are left out of this store, so a save that tried to read or change them would show up
    // as a logic_error.
    void AddMask(const SP<Proc::IDataVideo>&) override { Unused(); }
    void AddMask(const SP<Proc::IDataVideo>&, const Daxen::MaskInfo&) override { Unused(); }
    SP<Proc::IDataVideo> GetMask(Daxen::Index) const override { Unused(); }
    const Daxen::MaskInfo& GetMaskInfo(Daxen::Index) const override { Unused(); }
    std::uint64_t GetMaskPixelCount(const std::vector<std::uint8_t>&) const override { Unused(); }
    void ResetMask(Daxen::Index) override { Unused(); }
    void CheckForSize() const override { Unused(); }
    bool HasChange() const override { Unused(); }
    Daxen::IUndoManager* GetUndoManager() const override { Unused(); }
    void LocaleChanged(const std::string&) override { Unused(); }
    void UpdateFileName(const std::string&) override { Unused(); }
    void ApplyForeground() override { Unused(); }
    SP<Proc::IDataVideo> GetBackground(const ioPath&) const override { Unused(); }
    // The saved flag is out of reach in both directions, so code that saves through this store
    // must not read or set it.
    bool IsSaved() const override { Unused(); }
    void SetSaved(bool) override { Unused(); }

    // The shape members also throw, which limits this store to saves that take shapes from nowhere
    // but the serialized form.
    void SetShape(const Daxen::ShapeInfo&, const SP<Proc::IDataVideo>&) override { Unused(); }
    void SetShapes(const std::vector<Daxen::ShapeInfo>&) override { Unused(); }
    void OverwriteShape(const Daxen::ShapeInfo&, const SP<Proc::IDataVideo>&) override { Unused(); }
    void RemoveShapeAll(Daxen::ShapeType) override { Unused(); }
    unsigned GetShapeItemCount(Daxen::ShapeType) const override { Unused(); }
    unsigned GetShapeActiveItemCount(Daxen::ShapeType) const override { Unused(); }
    std::vector<Daxen::ShapeInfo> GetShapeItems(Daxen::ShapeType) const override { Unused(); }
    std::vector<Daxen::ShapeInfo> GetShapeActiveItems(Daxen::ShapeType) const override { Unused(); }
    int GetShapeItemCurrentDepth(unsigned int) const override { Unused(); }
    Daxen::ShapeInfo GetShapeItemInfo(unsigned int, unsigned int) const override { Unused(); }
    SP<Proc::IDataVideo> GetShapeItemVideo(unsigned int, unsigned int) const override { Unused(); }
    unsigned GetShapeItemVideoIndex(unsigned int, unsigned int) const override { Unused(); }
    void RemoveShapeItemVideo(const Daxen::ShapeInfo&) override { Unused(); }
    void SetDrawableFrameInfo(const Conf::FrameInfo&) override { Unused(); }
    Conf::FrameInfo GetDrawableFrameInfo() const override { Unused(); }
    Conf::FrameInfo GetVideoInfo(unsigned) const override { Unused(); }

private:
    // Marked noreturn so that overrides with a return type, including those that return
    // references, need no return statement. Being static, it can be called from const and
    // non-const members alike.
    [[noreturn]] static void Unused() { throw std::logic_error("not used by a project save"); }

    // A real storage, so file naming, writing and the stored record are those of the engine and
    // only the outputs can be made to fail.
    Daxen::FrameStorage m_storage;
};

} // namespace SaveJobTest
} // namespace Kelvor
