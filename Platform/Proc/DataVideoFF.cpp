#include "Platform/Proc/DataVideoFF.h"

#include "Platform/Proc/Color.h"
#include "Platform/Proc/PixFmtDescription.h"

#include <array>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <new>
#include <sstream>
#include <string>
#include <utility>

#include <sys/mman.h>
#include <unistd.h>

namespace Kelvor {
namespace Proc {

namespace {

constexpr int MAX_PLANES = PixFmtDescription::MAX_PLANES;

constexpr int COUNTED_FORMATS = 64;

std::atomic<std::uint64_t>& DeepCopies(int format)
{
    static std::array<std::atomic<std::uint64_t>, COUNTED_FORMATS> counts{};
    return counts[std::size_t(format)];
}

void CountDeepCopy(PixFmt format)
{
    if (format >= 0 && format < COUNTED_FORMATS)
        DeepCopies(format).fetch_add(1, std::memory_order_relaxed);
}
constexpr std::int64_t ALIGNMENT = IDataVideo::PITCH_ALIGNMENT;

std::atomic<std::uint64_t>& MappedTotal()
{
    static std::atomic<std::uint64_t> bytes{0};
    return bytes;
}

[[noreturn]] void Fail(const std::string& text)
{
    BOOST_THROW_EXCEPTION(AddStack(DataVideoException("DataVideo: " + text)));
}

// One zero-filled allocation starting on an ALIGNMENT boundary, shared by every frame that
// views it. Blocks of MAPPED_BYTES and more are pages of their own, mapped for the block and
// unmapped with it: a new frame costs no pass over its bytes until it is written, and a freed
// one goes back to the system at once. Through the heap, the allocator would keep frames'
// blocks once it has seen such sizes freed, and a long session's memory would stay with the
// process after its frames are gone.
class PlaneMemory final : public RefCountImpl {
public:
    explicit PlaneMemory(std::int64_t size) : m_size(std::size_t(size) + ALIGNMENT)
    {
        if (m_size >= MAPPED_BYTES && !ADDRESS_CHECKED) {
            m_block = size >= HUGE_PAGE_BYTES ? MapOnHugeBoundary(m_size) : Map(m_size);
            m_mapped = true;
            MappedTotal().fetch_add(m_size, std::memory_order_relaxed);
        } else {
            m_block = std::calloc(m_size, 1);
            if (!m_block)
                throw std::bad_alloc();
        }
        const auto address = reinterpret_cast<std::uintptr_t>(m_block);
        m_bytes =
            reinterpret_cast<std::uint8_t*>((address + ALIGNMENT - 1) / ALIGNMENT * ALIGNMENT);
#ifdef MADV_HUGEPAGE
        // Large frames fault in far fewer pages where the system allows huge pages on request.
        if (size >= HUGE_PAGE_BYTES) {
            const std::uintptr_t first =
                (address + HUGE_PAGE_BYTES - 1) / HUGE_PAGE_BYTES * HUGE_PAGE_BYTES;
            const std::uintptr_t end = address + std::uintptr_t(size);
            if (end > first)
                ::madvise(reinterpret_cast<void*>(first), end - first, MADV_HUGEPAGE);
        }
#endif
    }
    std::uint8_t* GetBytes() const
    {
        return m_bytes;
    }

private:
    static void* Map(std::size_t bytes)
    {
        void* const pages =
            ::mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (pages == MAP_FAILED)
            throw std::bad_alloc();
        return pages;
    }

    // The system places a mapping on any page: a frame starting between two huge-page
    // boundaries could take huge pages only in its middle, and faulted its ends in one small
    // page at a time. A huge page more is reserved, and what lies outside the aligned block
    // is given back at once; it never had memory behind it.
    static void* MapOnHugeBoundary(std::size_t bytes)
    {
        const std::size_t page = std::size_t(::sysconf(_SC_PAGESIZE));
        const std::size_t length = (bytes + page - 1) / page * page;
        const std::size_t reserved = length + std::size_t(HUGE_PAGE_BYTES);
        auto* const pages = static_cast<std::uint8_t*>(Map(reserved));
        const auto address = reinterpret_cast<std::uintptr_t>(pages);
        const std::uintptr_t first =
            (address + HUGE_PAGE_BYTES - 1) / HUGE_PAGE_BYTES * HUGE_PAGE_BYTES;
        std::uint8_t* const block = pages + (first - address);
        if (block != pages)
            ::munmap(pages, std::size_t(block - pages));
        if (block + length != pages + reserved)
            ::munmap(block + length, std::size_t(pages + reserved - (block + length)));
        return block;
    }

    static constexpr std::int64_t HUGE_PAGE_BYTES = 2 * 1024 * 1024;
    // The allocator's own first threshold for pages of their own.
    static constexpr std::size_t MAPPED_BYTES = 128 * 1024;
    // Under the address sanitizer every block comes from its heap, which catches overruns.
#if defined(__SANITIZE_ADDRESS__)
    static constexpr bool ADDRESS_CHECKED = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
    static constexpr bool ADDRESS_CHECKED = true;
#else
    static constexpr bool ADDRESS_CHECKED = false;
#endif
#else
    static constexpr bool ADDRESS_CHECKED = false;
#endif

    ~PlaneMemory() override
    {
        if (m_mapped) {
            ::munmap(m_block, m_size);
            MappedTotal().fetch_sub(m_size, std::memory_order_relaxed);
        } else {
            std::free(m_block);
        }
    }

    const std::size_t m_size;
    void* m_block = nullptr;
    bool m_mapped = false;
    std::uint8_t* m_bytes = nullptr;
};

struct Plane {
    SP<PlaneMemory> memory; // keeps data alive; data may point inside it after a crop
    std::uint8_t* data = nullptr;
    std::int64_t pitch = 0;
    std::int32_t width = 0;
    std::int32_t height = 0;
    int bytesPerPixel = 0;

    ConstPlaneView View() const
    {
        return ConstPlaneView(data, pitch, width, height, bytesPerPixel);
    }
    PlaneView View() { return PlaneView(data, pitch, width, height, bytesPerPixel); }
};

std::int64_t AlignUp(std::int64_t bytes)
{
    return (bytes + ALIGNMENT - 1) / ALIGNMENT * ALIGNMENT;
}

// Allocates the planes of a frame; checks the size first so that no allocation is attempted
// for a size that is negative or does not fit 64 bits.
std::array<Plane, MAX_PLANES> AllocatePlanes(const PixFmtDescription& description,
                                             const Conf::FrameInfo& frameInfo)
{
    if (frameInfo.width <= 0 || frameInfo.height <= 0) {
        std::ostringstream text;
        text << "frame size " << frameInfo.width << "x" << frameInfo.height << " is not positive";
        Fail(text.str());
    }
    constexpr std::int64_t maxBytes = std::numeric_limits<std::int64_t>::max();
    std::array<Plane, MAX_PLANES> planes;
    std::int64_t totalBytes = 0;
    for (int i = 0; i < description.planes; ++i) {
        Plane& plane = planes[i];
        plane.width = static_cast<std::int32_t>(description.PlaneWidth(i, frameInfo.width));
        plane.height = static_cast<std::int32_t>(description.PlaneHeight(i, frameInfo.height));
        plane.bytesPerPixel = description.bytesPerPixel[i];
        plane.pitch = AlignUp(std::int64_t(plane.width) * plane.bytesPerPixel);
        if (plane.pitch > maxBytes / plane.height ||
            plane.pitch * plane.height > maxBytes - totalBytes) {
            std::ostringstream text;
            text << "frame size " << frameInfo.width << "x" << frameInfo.height << " of format "
                 << description.name << " does not fit 64 bits";
            Fail(text.str());
        }
        totalBytes += plane.pitch * plane.height;
    }
    for (int i = 0; i < description.planes; ++i) {
        planes[i].memory = MakeSP<PlaneMemory>(planes[i].pitch * planes[i].height);
        planes[i].data = planes[i].memory->GetBytes();
    }
    return planes;
}

void CopyRows(const ConstPlaneView& from, const PlaneView& to)
{
    for (std::int32_t row = 0; row < from.GetRows(); ++row)
        std::memcpy(to.GetData() + row * to.GetPitch(), from.GetData() + row * from.GetPitch(),
                    static_cast<std::size_t>(from.GetRowBytes()));
}

std::uint8_t ClampByte(std::int64_t value)
{
    return static_cast<std::uint8_t>(value < 0 ? 0 : value > 255 ? 255 : value);
}

// Full-range BT.601 in 16-bit fixed point. The offsets keep every sum non-negative, so the
// shifts round to nearest without relying on signed shifts; the clamp only guards the edges.
std::array<std::uint8_t, 3> ToYuv(const Color& color)
{
    const std::int64_t r = color.R();
    const std::int64_t g = color.G();
    const std::int64_t b = color.B();
    const std::int64_t half = 1 << 15;
    const std::int64_t chromaBias = (std::int64_t(128) << 16) + half - 1;
    const std::int64_t y = (19595 * r + 38470 * g + 7471 * b + half) >> 16;
    const std::int64_t u = (-11059 * r - 21709 * g + 32768 * b + chromaBias) >> 16;
    const std::int64_t v = (32768 * r - 27439 * g - 5329 * b + chromaBias) >> 16;
    return {ClampByte(y), ClampByte(u), ClampByte(v)};
}

// A span along one axis may end on an odd size only at the frame edge, so that every chroma
// sample the narrowed frame keeps still covers the luma it had.
bool IsSubsamplingAligned(std::int64_t start, std::int64_t size, std::int64_t frameSize, int shift)
{
    const std::int64_t step = std::int64_t(1) << shift;
    return start % step == 0 && (size % step == 0 || start + size == frameSize);
}

class DataVideoFFImpl final : public IDataVideo, public RefCountImpl {
public:
    DataVideoFFImpl(const PixFmtDescription& description, const Conf::FrameInfo& frameInfo)
        : m_description(&description), m_frameInfo(frameInfo),
          m_planes(AllocatePlanes(description, frameInfo))
    {
    }
    // Shares the planes' memory: the frame object of COPY_SHARED.
    DataVideoFFImpl(const DataVideoFFImpl&) = default;

    const Conf::FrameInfo& GetFrameInfo() const override { return m_frameInfo; }
    PixFmt GetPixelFormat() const override { return m_description->GetPixFmt(); }

    ConstPlaneView GetPlane(int plane) const override { return PlaneAt(plane).View(); }
    PlaneView GetPlane(int plane) override { return PlaneAt(plane).View(); }

    std::int64_t GetFrameSize() const override
    {
        std::int64_t total = 0;
        for (int i = 0; i < m_description->planes; ++i)
            total += m_planes[i].View().GetSize();
        return total;
    }

    SP<IDataVideo> Copy(int mode) const override
    {
        switch (mode) {
        case COPY_SHARED:
            return MakeSP<DataVideoFFImpl>(*this);
        case COPY_DEEP:
        case COPY_CLONE:
            return DeepCopy();
        default:
            Fail("copy mode " + std::to_string(mode) + " is not 0, 1 or 2");
        }
    }

    void Crop(int x, int y, int width, int height) override
    {
        CheckCrop(x, y, width, height);
        std::array<Plane, MAX_PLANES> narrowed = m_planes;
        for (int i = 0; i < m_description->planes; ++i) {
            // x and y are multiples of the subsampling step here, so the shifts are exact.
            const std::int64_t planeX = i == 0 ? x : x >> m_description->chromaShiftX;
            const std::int64_t planeY = i == 0 ? y : y >> m_description->chromaShiftY;
            Plane& plane = narrowed[i];
            plane.data = plane.View().GetOffsetPtr(planeX, planeY);
            plane.width = static_cast<std::int32_t>(m_description->PlaneWidth(i, width));
            plane.height = static_cast<std::int32_t>(m_description->PlaneHeight(i, height));
        }
        m_planes = narrowed;
        m_frameInfo.width = width;
        m_frameInfo.height = height;
    }

    void Fill(const Color& color) override
    {
        if (m_description->IsPlanar()) {
            // The planes of a planar format are Y, U and V.
            const std::array<std::uint8_t, 3> yuv = ToYuv(color);
            for (int i = 0; i < m_description->planes; ++i)
                FillPlane(i, yuv[i]);
            return;
        }
        FillPacked(color);
    }

    void FillPlane(int plane, std::uint8_t value) override
    {
        const PlaneView view = GetPlane(plane);
        for (std::int32_t row = 0; row < view.GetRows(); ++row)
            std::memset(view.GetData() + row * view.GetPitch(), value,
                        static_cast<std::size_t>(view.GetRowBytes()));
    }

    void SetPlane(int plane, const IDataVideo& source, int sourcePlane) override
    {
        const Plane& current = PlaneAt(plane);
        const ConstPlaneView from = source.GetPlane(sourcePlane);
        if (from.GetWidth() != current.width || from.GetHeight() != current.height ||
            from.GetBytesPerPixel() != current.bytesPerPixel) {
            std::ostringstream text;
            text << "cannot set plane " << plane << " (" << current.width << "x" << current.height
                 << ", " << current.bytesPerPixel << " bytes a pixel) from a plane of "
                 << from.GetWidth() << "x" << from.GetHeight() << ", " << from.GetBytesPerPixel()
                 << " bytes a pixel";
            Fail(text.str());
        }
        if (const auto* shared = dynamic_cast<const DataVideoFFImpl*>(&source)) {
            m_planes[plane] = shared->m_planes[sourcePlane];
            return;
        }
        // Memory of another kind of frame cannot be kept alive from here, so it is copied.
        Plane copied = current;
        copied.pitch = AlignUp(from.GetRowBytes());
        copied.memory = MakeSP<PlaneMemory>(copied.pitch * copied.height);
        copied.data = copied.memory->GetBytes();
        CopyRows(from, copied.View());
        m_planes[plane] = copied;
    }

    std::int64_t GetStart() const override { return m_start; }
    void SetStart(std::int64_t start) override { m_start = start; }
    std::int64_t GetDuration() const override { return m_duration; }
    void SetDuration(std::int64_t duration) override { m_duration = duration; }

private:
    const Plane& PlaneAt(int plane) const
    {
        if (plane < 0 || plane >= m_description->planes)
            Fail("plane " + std::to_string(plane) + " does not exist in a frame of " +
                 std::to_string(m_description->planes) + " planes");
        return m_planes[plane];
    }
    Plane& PlaneAt(int plane)
    {
        return const_cast<Plane&>(static_cast<const DataVideoFFImpl&>(*this).PlaneAt(plane));
    }

    void CheckCrop(int x, int y, int width, int height) const
    {
        std::ostringstream text;
        text << "crop " << width << "x" << height << " at (" << x << ", " << y << ") of a "
             << m_frameInfo.width << "x" << m_frameInfo.height << " frame";
        const bool inside = x >= 0 && y >= 0 && width > 0 && height > 0 &&
                            std::int64_t(x) + width <= m_frameInfo.width &&
                            std::int64_t(y) + height <= m_frameInfo.height;
        if (!inside)
            Fail(text.str() + " is not inside the frame");
        const bool alignedX =
            IsSubsamplingAligned(x, width, m_frameInfo.width, m_description->chromaShiftX);
        const bool alignedY =
            IsSubsamplingAligned(y, height, m_frameInfo.height, m_description->chromaShiftY);
        if (!alignedX || !alignedY)
            Fail(text.str() + " is not aligned to the chroma subsampling of " +
                 m_description->name);
    }

    SP<IDataVideo> DeepCopy() const
    {
        CountDeepCopy(m_description->GetPixFmt());
        const SP<DataVideoFFImpl> copy = MakeSP<DataVideoFFImpl>(*m_description, m_frameInfo);
        for (int i = 0; i < m_description->planes; ++i)
            CopyRows(m_planes[i].View(), copy->m_planes[i].View());
        copy->m_start = m_start;
        copy->m_duration = m_duration;
        return copy;
    }

    void FillPacked(const Color& color)
    {
        const PixFmtDescription& d = *m_description;
        std::uint8_t pixel[4] = {};
        const std::uint8_t fourth = d.HasAlpha() ? color.A() : 255;
        const std::pair<std::int8_t, std::uint8_t> channels[] = {
            {d.offsetR, color.R()},
            {d.offsetG, color.G()},
            {d.offsetB, color.B()},
            {d.offsetA, fourth},
        };
        for (const auto& channel : channels)
            if (channel.first != PixFmtDescription::NO_CHANNEL)
                pixel[channel.first] = channel.second;

        const PlaneView view = GetPlane(0);
        const std::size_t bytesPerPixel = static_cast<std::size_t>(view.GetBytesPerPixel());
        std::uint8_t* const firstRow = view.GetData();
        for (std::int32_t column = 0; column < view.GetWidth(); ++column)
            std::memcpy(firstRow + column * bytesPerPixel, pixel, bytesPerPixel);
        for (std::int32_t row = 1; row < view.GetRows(); ++row)
            std::memcpy(firstRow + row * view.GetPitch(), firstRow,
                        static_cast<std::size_t>(view.GetRowBytes()));
    }

    const PixFmtDescription* m_description;
    Conf::FrameInfo m_frameInfo;
    std::array<Plane, MAX_PLANES> m_planes;
    std::int64_t m_start = 0;
    std::int64_t m_duration = DEFAULT_DURATION;
};

} // namespace

std::uint64_t DataVideoFF::MappedBytes()
{
    return MappedTotal().load(std::memory_order_relaxed);
}

std::uint64_t DataVideoFF::DeepCopyCount(PixFmt format)
{
    if (format < 0 || format >= COUNTED_FORMATS)
        return 0;
    return DeepCopies(format).load(std::memory_order_relaxed);
}

SP<IDataVideo> DataVideoFF::Create(PixFmt format, const Conf::FrameInfo& frameInfo)
{
    const PixFmtDescription* description = PixFmtDescription::Find(format);
    if (!description)
        Fail("unknown pixel format " + std::to_string(static_cast<std::int32_t>(format)));
    return MakeSP<DataVideoFFImpl>(*description, frameInfo);
}

} // namespace Proc
} // namespace Kelvor
