/*
 * Holds one picture in memory, in a raw file of the swap directory, or in both, and moves it
 * between them. Swapping out takes three steps: ChooseForSwap tells whether a file must be
 * written, TakeName sets its name, and Save writes it and drops the picture. LoadFrame brings the
 * picture back and keeps the file, so the next swap can simply drop the memory copy. m_complete
 * tells a finished file from one still queued, and changes of m_frame go through SetFrameLocked,
 * which keeps the shared byte counter in step.
 */
#include "Applications/Daxen/Undo/FrameItem.h"

#include "Applications/Daxen/CoreUtil/RawDataVideoStorage.h"
#include "Applications/Daxen/Foundation/DaxenException.h"
#include "Applications/Daxen/Foundation/StoredValue.h"
#include "Platform/Conf/FormatCodecVideo.h"
#include "Platform/Conf/FormatFile.h"
#include "Platform/Core/Files.h"

#include <glog/logging.h>

namespace Kelvor {
namespace Daxen {

namespace {

[[noreturn]] void ThrowStorageError(const std::string& description = std::string())
{
    DAXEN_THROW(DaxenException(DAXEN_ERROR_FRAME_STORAGE, description));
}

// The text a failure is logged with: its description, else what(), else "Unknown error".
std::string DescribeCurrentException()
{
    // Rethrows the exception being handled to sort it by type, so it may be called only inside a
    // catch block; elsewhere the bare throw would end the process.
    try {
        throw;
    } catch (const Exception& error) {
        const std::string description = error.GetDescription();
        return description.empty() ? "Unknown error" : description;
    } catch (const std::exception& error) {
        return error.what();
    } catch (...) {
        return "Unknown error";
    }
}

} // namespace

FrameItem::FrameItem(const ioPath& directory, const SP<Proc::IDataVideo>& frame,
                     std::shared_ptr<std::atomic<std::uint64_t>> bytesInMemory,
                     std::shared_ptr<FrameFiles> files)
    : m_directory(directory), m_bytesInMemory(std::move(bytesInMemory)), m_files(std::move(files))
{
    if (frame)
        m_frameInfo = frame->GetFrameInfo();
    SetFrameLocked(frame);
}

FrameItem::~FrameItem()
{
    // Gives the picture's bytes back to the shared counter. The file is not released here; Discard
    // does that.
    SetFrameLocked(nullptr);
}

SP<Proc::IDataVideo> FrameItem::GetInMemory(bool& needsLoad) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // With no frame and no name the item is simply empty: the result is null and needsLoad is
    // false.
    needsLoad = !m_frame && !m_fileName.empty();
    return m_frame;
}

std::uint64_t FrameItem::MemorySize(const SP<Proc::IDataVideo>& frame)
{
    if (!frame)
        return 0;
    return static_cast<std::uint64_t>(
        static_cast<const Proc::IDataVideo&>(*frame).GetPlane(0).GetSize());
}

SP<Proc::IDataVideo> FrameItem::Reset(const SP<Proc::IDataVideo>& frame)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // The old file holds the former picture, so its name must go before the new frame is set;
    // otherwise ChooseForSwap would take that file for a saved copy of the new one.
    DiscardFileLocked();
    if (frame)
        m_frameInfo = frame->GetFrameInfo();
    SetFrameLocked(frame);
    return m_frame;
}

void FrameItem::Discard()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    DiscardFileLocked();
    SetFrameLocked(nullptr);
}

// Returns true only when the frame is in memory and has no usable file, finished or queued.
// drawnName serves the log alone; TakeName sets the name.
bool FrameItem::ChooseForSwap(const std::string& drawnName)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    const std::string prefix = "Checking for save " + drawnName;
    if (!m_frame) {
        VLOG(30) << prefix << ": no frame";
        return false;
    }
    if (!m_fileName.empty() && !m_complete) {
        LOG(WARNING) << prefix << ": already queued for save as " << m_fileName;
        return false;
    }
    if (!m_fileName.empty()) {
        if ((m_directory / m_fileName).exists()) {
            VLOG(30) << prefix << ": already saved as " << m_fileName;
            // The usual case after LoadFrame: the file still holds this picture, so memory is
            // freed without writing.
            SetFrameLocked(nullptr);
            return false;
        }
        // The file went away behind our back; the frame in memory is the only copy left.
        LOG(WARNING) << prefix << ": file " << m_fileName << " is gone, saving again";
        DiscardFileLocked();
    }
    VLOG(30) << prefix << ": need save";
    return true;
}

void FrameItem::TakeName(const std::string& name)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_fileName = ioPath(name);
    // Until Save sets this again the file counts as queued, which makes ChooseForSwap refuse a
    // second save.
    m_complete = false;
}

FrameItem::SaveResult FrameItem::Save(const IDataOutputable::DataOutputCreator& creator,
                                      const ioPath& name)
{
    SP<Proc::IDataVideo> frame;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        VLOG(30) << "Trying to save " << name;
        if (!m_frame || m_fileName != name) {
            LOG(ERROR) << "Frame is dead, nothing to save";
            // Dropped or renamed while queued: nothing names the file it was to get.
            m_files->Release(name.utf8string());
            return {};
        }
        if (m_complete) {
            VLOG(20) << "Someone already saved this frame";
            return {};
        }
        // This reference keeps the picture alive while it is written without the lock, so other
        // calls are not held up by the disk. The name must therefore be compared again afterwards,
        // as Reset, Discard or TakeName may have run meanwhile.
        frame = m_frame;
    }
    try {
        SP<Core::IDataOutput> output = creator(m_directory, name);
        if (!output)
            ThrowStorageError("No output for frame file " + name.utf8string());
        CoreUtil::SaveRawFrame(frame, output);
        // A file stream reports buffered bytes it cannot write only here.
        output->Flush();
    } catch (...) {
        const std::string reason = DescribeCurrentException();
        LOG(ERROR) << reason;
        {
            // The name is cleared only if it is still this save's, not one taken since. The frame
            // stays in memory, so a later ChooseForSwap can ask for a new save.
            std::lock_guard<std::mutex> lock(m_mutex);
            if (m_fileName == name)
                m_fileName.clear();
        }
        m_files->Release(name.utf8string());
        // Thrown and caught at once to obtain an exception_ptr: the failure is returned to the
        // caller, not raised, and carries the storage error code together with the first reason.
        try {
            ThrowStorageError("cannot write the frame file " + name.utf8string() + ": " + reason);
        } catch (...) {
            return {false, boost::current_exception()};
        }
    }
    bool orphaned = false;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_fileName == name) {
            // Dropping the frame and marking the file complete happen under one lock, after the
            // flush, so another thread sees either the picture or a finished file.
            SetFrameLocked(nullptr);
            m_complete = true;
        } else {
            // Reset or discarded while it was written: nobody names this file any more.
            orphaned = true;
        }
    }
    if (orphaned)
        m_files->Release(name.utf8string());
    else
        VLOG(30) << "Saving " << name << " done";
    return {true, boost::exception_ptr()};
}

void FrameItem::LoadFrame()
{
    // Held during the whole read, so a second caller waits and then finds the frame already there.
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_frame)
        return;
    if (m_fileName.empty()) {
        LOG(WARNING) << "Trying to load nameless file";
        return;
    }
    VLOG(30) << "Trying to load " << m_fileName;
    try {
        SP<Proc::IDataVideo> frame;
        CoreUtil::LoadRawFrame(frame, Core::DataInputFile::Create(m_directory / m_fileName));
        // A file of another size than its item says is not the frame that was stored.
        const Conf::FrameInfo& loaded = frame->GetFrameInfo();
        if (loaded.width != m_frameInfo.width || loaded.height != m_frameInfo.height)
            ThrowStorageError("Frame file does not match its item");
        SetFrameLocked(frame);
    } catch (...) {
        const std::string reason = DescribeCurrentException();
        LOG(ERROR) << reason;
        // Copied because m_fileName is cleared before the message is built. After a failure the
        // item has neither frame nor name, and another LoadFrame just logs a warning.
        const std::string name = m_fileName.utf8string();
        // A file the saved session names stays for it; another of ours is of no use now.
        m_files->Release(name);
        m_fileName.clear();
        m_complete = false;
        ThrowStorageError("cannot read the frame file " + name + ": " + reason);
    }
    VLOG(30) << "Loading " << m_fileName << " done";
}

ioPath FrameItem::GetFileName() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_fileName;
}

ioPath FrameItem::GetFileNameIfSwappedOut() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // An empty path while the frame is in memory, even if a file exists too.
    return m_frame ? ioPath() : m_fileName;
}

void FrameItem::Serialize(SP<Quessa::ISerializer> serializer) const
{
    const ioPath fileName = GetFileName();
    serializer->WriteString(Conf::IFormatFile::TAG_FILENAME, fileName.utf8string());
    serializer->WriteInt(Conf::IFormatCodecVideo::TAG_WIDTH,
                         static_cast<std::uint32_t>(m_frameInfo.width));
    serializer->WriteInt(Conf::IFormatCodecVideo::TAG_HEIGHT,
                         static_cast<std::uint32_t>(m_frameInfo.height));
    serializer->WriteInt(Conf::IFormatCodecVideo::TAG_ASPECTX,
                         static_cast<std::uint32_t>(m_frameInfo.aspectX));
    serializer->WriteInt(Conf::IFormatCodecVideo::TAG_ASPECTY,
                         static_cast<std::uint32_t>(m_frameInfo.aspectY));
}

void FrameItem::Deserialize(SP<const Quessa::ISerializer> serializer)
{
    ioPath fileName(
        serializer->ReadString(Conf::IFormatFile::TAG_FILENAME, m_fileName.utf8string()));
    // A stored directory part is dropped, "a/b.raw" becoming "b.raw", so the file is looked up in
    // this item's own directory.
    if (fileName.has_parent_path())
        fileName = fileName.filename();
    // Undoes the unsigned cast of Serialize: a width of -1 is written as 4294967295 and comes back
    // as -1, which the range check below then refuses.
    const auto readInt = [&](const std::string& key, std::int32_t current) {
        return static_cast<std::int32_t>(static_cast<std::uint32_t>(
            serializer->ReadInt(key, static_cast<std::uint32_t>(current))));
    };
    Conf::FrameInfo frameInfo;
    frameInfo.width = readInt(Conf::IFormatCodecVideo::TAG_WIDTH, m_frameInfo.width);
    frameInfo.height = readInt(Conf::IFormatCodecVideo::TAG_HEIGHT, m_frameInfo.height);
    frameInfo.aspectX = readInt(Conf::IFormatCodecVideo::TAG_ASPECTX, m_frameInfo.aspectX);
    frameInfo.aspectY = readInt(Conf::IFormatCodecVideo::TAG_ASPECTY, m_frameInfo.aspectY);

    const std::string name = fileName.utf8string();
    // Both pass the step above unchanged, yet name directories.
    if (name == "." || name == "..")
        ThrowStorageError("Stored frame file name is not a file name: " + QuoteStoredText(name));
    // An item without a file may have size 0, but one with a file needs at least 1 by 1.
    const std::int32_t minSide = fileName.empty() ? 0 : 1;
    if (frameInfo.width < minSide || frameInfo.height < minSide ||
        frameInfo.width > CoreUtil::RAW_FRAME_MAX_SIDE ||
        frameInfo.height > CoreUtil::RAW_FRAME_MAX_SIDE)
        ThrowStorageError("Stored frame size is out of range");
    const std::string unusable =
        fileName.empty() ? std::string() : Core::WhyNotRegularFile(m_directory / fileName);
    if (!unusable.empty())
        ThrowStorageError("Stored frame file " + QuoteStoredText(name) +
                          " cannot be read: " + unusable);

    // Values are assigned only after every check has passed, so a throw above leaves the item as
    // it was.
    m_fileName = fileName;
    m_frameInfo = frameInfo;
    SetFrameLocked(nullptr);
    m_complete = !m_fileName.empty();
}

void FrameItem::SetFrameLocked(const SP<Proc::IDataVideo>& frame)
{
    const std::uint64_t before = MemorySize(m_frame);
    const std::uint64_t after = MemorySize(frame);
    m_frame = frame;
    // The difference is taken in the direction that cannot wrap: replacing 300 bytes by 100
    // subtracts 200. Relaxed order is enough for a plain total that guards no other data.
    if (after >= before)
        m_bytesInMemory->fetch_add(after - before, std::memory_order_relaxed);
    else
        m_bytesInMemory->fetch_sub(before - after, std::memory_order_relaxed);
}

void FrameItem::DiscardFileLocked()
{
    // A queued file is not released here, as Save may be writing it; Save finds the name changed
    // and releases the file itself. Release locks the FrameFiles mutex inside this item's, and
    // FrameFiles does not call back into items.
    if (m_complete && !m_fileName.empty())
        m_files->Release(m_fileName.utf8string());
    m_fileName.clear();
    m_complete = false;
}

} // namespace Daxen
} // namespace Kelvor
