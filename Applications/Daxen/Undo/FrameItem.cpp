#include "Applications/Daxen/Undo/FrameItem.h"

#include "Applications/Daxen/CoreUtil/RawDataVideoStorage.h"
#include "Applications/Daxen/Foundation/DaxenException.h"
#include "Applications/Daxen/Foundation/StoredValue.h"
#include "Platform/Conf/FormatCodecVideo.h"
#include "Platform/Conf/FormatFile.h"
#include "Platform/Core/Files.h"

#include <glog/logging.h>

#include <filesystem>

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

bool IsRegularFile(const ioPath& path)
{
    std::error_code error;
    return std::filesystem::is_regular_file(path.path(), error);
}

void RemoveQuietly(const ioPath& path)
{
    if (!Core::RemoveFile(path))
        VLOG(20) << "Cannot remove " << path.utf8string();
}

} // namespace

FrameItem::FrameItem(const ioPath& directory, const SP<Proc::IDataVideo>& frame,
                     std::shared_ptr<std::atomic<std::uint64_t>> bytesInMemory)
    : m_directory(directory), m_bytesInMemory(std::move(bytesInMemory))
{
    if (frame)
        m_frameInfo = frame->GetFrameInfo();
    SetFrameLocked(frame);
}

FrameItem::~FrameItem()
{
    SetFrameLocked(nullptr);
}

SP<Proc::IDataVideo> FrameItem::GetInMemory(bool& needsLoad) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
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

bool FrameItem::ChooseForSwap(const std::string& newName)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    const std::string prefix = "Checking for save " + newName;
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
            SetFrameLocked(nullptr);
            return false;
        }
        // The file went away behind our back; the frame in memory is the only copy left.
        LOG(WARNING) << prefix << ": file " << m_fileName << " is gone, saving again";
    }
    VLOG(30) << prefix << ": need save";
    m_fileName = ioPath(newName);
    m_complete = false;
    m_owned = false;
    return true;
}

boost::exception_ptr FrameItem::Save(const IDataOutputable::DataOutputCreator& creator)
{
    SP<Proc::IDataVideo> frame;
    ioPath fileName;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        VLOG(30) << "Trying to save " << m_fileName;
        if (!m_frame || m_fileName.empty()) {
            LOG(ERROR) << "Frame is dead, nothing to save";
            return boost::exception_ptr();
        }
        if (m_complete) {
            VLOG(20) << "Someone already saved this frame";
            return boost::exception_ptr();
        }
        frame = m_frame;
        fileName = m_fileName;
    }
    try {
        SP<Core::IDataOutput> output = creator(m_directory, fileName);
        if (!output)
            ThrowStorageError("No output for frame file " + fileName.utf8string());
        CoreUtil::SaveRawFrame(frame, output);
        // A file stream reports buffered bytes it cannot write only here.
        output->Flush();
    } catch (...) {
        const std::string reason = DescribeCurrentException();
        LOG(ERROR) << reason;
        RemoveQuietly(m_directory / fileName);
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            if (m_fileName == fileName)
                m_fileName.clear();
        }
        try {
            ThrowStorageError(reason);
        } catch (...) {
            return boost::current_exception();
        }
    }
    bool orphaned = false;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_fileName == fileName) {
            SetFrameLocked(nullptr);
            m_complete = true;
            m_owned = true;
        } else {
            // Reset or discarded while it was written: nobody names this file any more.
            orphaned = true;
        }
    }
    if (orphaned)
        RemoveQuietly(m_directory / fileName);
    else
        VLOG(30) << "Saving " << fileName << " done";
    return boost::exception_ptr();
}

void FrameItem::LoadFrame()
{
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
        LOG(ERROR) << DescribeCurrentException();
        if (m_owned)
            RemoveQuietly(m_directory / m_fileName);
        m_fileName.clear();
        m_complete = false;
        m_owned = false;
        ThrowStorageError();
    }
    VLOG(30) << "Loading " << m_fileName << " done";
}

void FrameItem::RemoveOwnedFile() const
{
    ioPath owned;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_owned)
            owned = m_fileName;
    }
    if (!owned.empty())
        RemoveQuietly(m_directory / owned);
}

ioPath FrameItem::GetFileName() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_fileName;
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
    if (fileName.has_parent_path())
        fileName = fileName.filename();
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
    if (name == "." || name == "..")
        ThrowStorageError("Stored frame file name is not a file name: " + QuoteStoredText(name));
    const std::int32_t minSide = fileName.empty() ? 0 : 1;
    if (frameInfo.width < minSide || frameInfo.height < minSide ||
        frameInfo.width > CoreUtil::RAW_FRAME_MAX_SIDE ||
        frameInfo.height > CoreUtil::RAW_FRAME_MAX_SIDE)
        ThrowStorageError("Stored frame size is out of range");
    if (!fileName.empty() && !IsRegularFile(m_directory / fileName))
        ThrowStorageError("Stored frame file is missing or not a regular file: " +
                          QuoteStoredText(name));

    m_fileName = fileName;
    m_frameInfo = frameInfo;
    SetFrameLocked(nullptr);
    m_complete = !m_fileName.empty();
    m_owned = false;
}

void FrameItem::SetFrameLocked(const SP<Proc::IDataVideo>& frame)
{
    const std::uint64_t before = MemorySize(m_frame);
    const std::uint64_t after = MemorySize(frame);
    m_frame = frame;
    if (after >= before)
        m_bytesInMemory->fetch_add(after - before, std::memory_order_relaxed);
    else
        m_bytesInMemory->fetch_sub(before - after, std::memory_order_relaxed);
}

void FrameItem::DiscardFileLocked()
{
    if (m_owned && !m_fileName.empty())
        RemoveQuietly(m_directory / m_fileName);
    m_fileName.clear();
    m_complete = false;
    m_owned = false;
}

} // namespace Daxen
} // namespace Kelvor
