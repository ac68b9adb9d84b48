// The IO engine: the opened file with its settings, the session file, and start-up loading
// (a project archive, the last session, or a new session from the image file).
#include "Applications/Daxen/Core/Daxen.h"

#include "Applications/Daxen/CoreSettings/MaskInfo.h"
#include "Applications/Daxen/CoreUtil/ProjectSessionUnpack.h"
#include "Applications/Daxen/CoreUtil/SessionFile.h"
#include "Applications/Daxen/CoreUtil/SessionTree.h"
#include "Applications/Daxen/Foundation/DaxenException.h"
#include "Applications/Daxen/Foundation/StoredValue.h"
#include "Applications/Daxen/Helpers/IOHelper.h"
#include "Applications/Daxen/Interfaces/IDaxenDrawer.h"
#include "Platform/Core/Files.h"
#include "Platform/Core/PropertySerializer.h"
#include "Platform/Core/ScopedFunctionCall.h"
#include "Platform/Proc/ImageMetadata.h"
#include "Platform/Quessa/FormatHelper.h"

#include <boost/exception/diagnostic_information.hpp>
#include <glog/logging.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <system_error>
#include <utility>

namespace Kelvor {
namespace Daxen {

namespace {

// A session text of this size leaves enough freed pages to hand back to the system; handing
// back those of a small one costs more than they hold.
constexpr std::uint64_t LARGE_SESSION_BYTES = 16u << 20;

// Whether path is a project archive to unpack rather than an image to decode.
bool IsProjectFile(const ioPath& path)
{
    return path.exists() &&
           Quessa::FormatHelper::GetFormatDescriptionForExtension(path.extension(), true).codecId ==
               Quessa::FormatHelper::FORMAT_PROJECT;
}

// A path as the host gave it, for messages: whole, between quotes.
std::string QuotedPath(const ioPath& path)
{
    return "'" + path.utf8string() + "'";
}

} // namespace

bool DaxenImpl::IsSaved() const
{
    return undo->IsSaved();
}

void DaxenImpl::SetSaved(bool saved)
{
    const CommandHold alive(*this);
    undo->SetSaved(saved);
}

const ioPath& DaxenImpl::GetOriginalFileName() const
{
    return originalFileName;
}

const MetadataSettings& DaxenImpl::GetMetadataSettings() const
{
    return metadataSettings;
}

MetadataSettings& DaxenImpl::GetMetadataSettings()
{
    return metadataSettings;
}

const SettingsSave& DaxenImpl::GetSaveSettings() const
{
    return saveSettings.Answer();
}

SettingsSave& DaxenImpl::SaveSettings()
{
    return saveSettings.Unguarded();
}

ioPath DaxenImpl::GetTemporaryDirPath() const
{
    return tempDir;
}

const std::string& DaxenImpl::GetSessionID() const
{
    return sessionId;
}

const SP<Conf::IFormatCodecVideo>& DaxenImpl::GetFormatCodec() const
{
    return formatCodec;
}

void DaxenImpl::SetSessionLoaded()
{
    const CommandHold alive(*this);
    sessionLoaded = true;
    const IDrawerEventHandler::DrawerEventFrame event(IDrawerEventHandler::REASON_RESET_TO_INDEX);
    SendDrawerEvent([&event](IDrawerEventHandler& handler) { handler.HandleFrame(event); });
}

bool DaxenImpl::WasResizedOnLoading() const
{
    return resizedOnLoading;
}

int DaxenImpl::GetWin32SizeLimit() const
{
    return 8000;
}

void DaxenImpl::SaveSession()
{
    const CommandHold alive(*this);
    if (fatalError.load(std::memory_order_acquire))
        return;
    if (tempDir.empty() || sessionId.empty())
        return;
    const ioPath file = CoreUtil::SessionFilePath(tempDir, sessionId);
    if (file.empty()) {
        // The host asked for a session it can never resume; it hears so at every save.
        try {
            DAXEN_THROW(DaxenException(DAXEN_ERROR_SAVE_IO,
                                       "the session id " + QuoteStoredText(sessionId) +
                                           " names no file of the temporary directory"));
        } catch (const DaxenException&) {
            ThrowEventForCurrent(CoreAction::SAVE);
        }
        return;
    }
    // One session save at a time: each names the frame files its session keeps and takes the
    // file's place, so two at once could leave the file of one naming frames the other let go.
    // Its report goes out once the next save may begin, so that a handler may save again.
    bool fatal = false;
    boost::exception_ptr failure;
    {
        const std::lock_guard<std::mutex> lock(sessionMutex);
        failure = SaveSessionHeld(file, fatal);
    }
    if (fatal)
        CoreUtil::SendThrowEvent(CoreHandlers(), fatalException, CoreAction::FATAL_ERROR,
                                 GetProgramErrorParams());
    else if (failure)
        CoreUtil::SendThrowEvent(CoreHandlers(), failure, CoreAction::SAVE,
                                 GetProgramErrorParams());
}

boost::exception_ptr DaxenImpl::SaveSessionHeld(const ioPath& file, bool& fatal)
{
    // The state a save waited to write may have been found lost meanwhile.
    if (fatalError.load(std::memory_order_acquire))
        return boost::exception_ptr();
    if (!keptSessionFile.empty() && !SetKeptSessionAside()) {
        try {
            DAXEN_THROW(DaxenException(DAXEN_ERROR_SAVE_IO,
                                       "the session file " + QuotedPath(keptSessionFile) +
                                           " could not be resumed and cannot be set aside: it "
                                           "is kept, and no session is written over it"));
        } catch (const DaxenException&) {
            return boost::current_exception();
        }
    }
    // Until the new session file has taken its place, the files of both sessions stay.
    bool saved = false;
    const Core::ScopedFunctionCall notSaved([this, &saved] {
        if (!saved)
            undo->SessionNotSaved();
    });
    // The session's tree and text grow with the history and go once it is written; the pages
    // of a large one go back to the system then, rather than staying with the process.
    std::size_t textBytes = 0;
    const Core::ScopedFunctionCall returnFreed([&textBytes] {
        if (textBytes >= LARGE_SESSION_BYTES)
            Core::ReturnFreedMemory();
    });
    // The history's frames are written on this thread while the tree is made, so that every
    // frame file the session names is on the disk before the session file takes its place.
    std::string text;
    try {
        undo->SetSyncMode(true);
        const Core::ScopedFunctionCall backToBackground([this] { undo->SetSyncMode(false); });
        text = MakeSessionText(undo, metadataSettings, true, true);
        textBytes = text.size();
    } catch (const std::exception& error) {
        // A frame that cannot be written stays in memory, and a record the resume would refuse
        // (a host wrote through a handle the history shares) stays as the host left it: the
        // editing state is whole, only this save failed, and the previous session stays the
        // one a restart resumes.
        const DaxenError code = ErrorCodeOf(error);
        if (code == DAXEN_ERROR_FRAME_STORAGE || code == DAXEN_ERROR_SAVE_IO)
            return boost::current_exception();
        LogSessionFailure();
    } catch (...) {
        LogSessionFailure();
    }
    if (text.empty()) {
        // Nothing of this state can be saved any more; the host hears it now rather than at
        // its next undo, with the reason in the log.
        try {
            DAXEN_THROW(DaxenException(DAXEN_ERROR_SAVE_IO, "Cannot save the session"));
        } catch (const DaxenException&) {
            SetFatalError(boost::current_exception());
        }
        fatal = true;
        return boost::exception_ptr();
    }
    // Replaces the previous file whole or not at all; the host hears of a failure, and the
    // previous session stays the one a restart resumes.
    try {
        CoreUtil::WriteFileReplacing(file, text);
    } catch (const std::exception&) {
        return boost::current_exception();
    }
    saved = true;
    // The previous session's files that this one no longer names, and the files a crashed
    // engine left, go now.
    undo->SessionSaved();
    return boost::exception_ptr();
}

std::string DaxenImpl::MakeSessionText(const SP<IDaxenUndo>& history,
                                       const MetadataSettings& metadata, bool withToolSettings,
                                       bool checked) const
{
    // Copies: another thread may replace the host's state meanwhile.
    const SettingsSave save = saveSettings.Get();
    const SP<SettingsBrush> brushRecord = brush.Get().settings;
    const SP<const ISettingsPainter> tool = painterSettings.Get();
    const CoreUtil::SessionSource source{
        productId, versionNumber,    originalFileName, formatCodec, history,           metadata,
        save,      withToolSettings, brushRecord,      tool,        customFrameSetter, uiSettings};
    const Core::Property tree = CoreUtil::WriteSessionTree(source);
    return checked ? CoreUtil::CheckedSessionText(tree, productId)
                   : Core::PropertySerializer::ToText(tree, true);
}

void DaxenImpl::LogSessionFailure()
{
    try {
        throw;
    } catch (const Exception& error) {
        LOG(ERROR) << "A Kelvor::Exception-based exception has been caught: "
                   << error.GetDescription() << "\n";
    } catch (const std::exception& error) {
        LOG(ERROR) << "An std::exception-based exception has been caught: " << error.what()
                   << std::endl;
    } catch (...) {
        const std::string diagnostic = boost::current_exception_diagnostic_information();
        LOG(ERROR) << "An unknown exception has been caught: "
                   << (diagnostic.empty() ? std::string("<empty>") : diagnostic);
    }
}

std::string DaxenImpl::SaveSessionImpl(const SP<IDaxenUndo>& history,
                                       const MetadataSettings& metadata,
                                       bool withToolSettings) const
{
    try {
        return MakeSessionText(history, metadata, withToolSettings);
    } catch (...) {
        LogSessionFailure();
    }
    return std::string();
}

void DaxenImpl::LoadSession(const IDaxen::Initializer& initializer)
{
    // However loading ends, the save settings name the codec of the opened format.
    const Core::ScopedFunctionCall codecToSaveSettings([this] {
        try {
            if (formatCodec) {
                const std::string codecId = formatCodec->GetCodecId();
                saveSettings.Update([&codecId](SettingsSave& save) { save.codecId = codecId; });
            }
        } catch (...) {
            LOG(WARNING) << "The opened format names no codec";
        }
    });
    if (!tempDir.empty() && !sessionId.empty() && !CoreUtil::IsUsableSessionId(sessionId))
        LOG(WARNING) << "The session id does not name a file of the temporary directory; no "
                        "session file is used";
    const ioPath sessionFile = CoreUtil::SessionFilePath(tempDir, sessionId);
    // Before any file of the session is looked at: one live engine per session. The unpacking
    // of a project makes the directory; the lock is made in it first.
    if (!sessionFile.empty() && IsProjectFile(initializer.filePath)) {
        std::error_code noDirectory;
        std::filesystem::create_directories(tempDir.path(), noDirectory);
    }
    sessionLock = CoreUtil::SessionLock(tempDir, sessionId);
    // A large session's text and tree go once it is read, and their pages back to the system.
    std::error_code noSize;
    const bool largeSession =
        !sessionFile.empty() &&
        std::filesystem::file_size(sessionFile.path(), noSize) >= LARGE_SESSION_BYTES && !noSize;
    const Core::ScopedFunctionCall returnFreed([largeSession] {
        if (largeSession)
            Core::ReturnFreedMemory();
    });
    if (sessionFile.empty() && IsProjectFile(initializer.filePath))
        DAXEN_THROW(DaxenException(DAXEN_ERROR_OPEN,
                                   "cannot open the project " + QuotedPath(initializer.filePath) +
                                       ": it opens only into a temporary directory and a "
                                       "session id"));
    const FrameFilesRecord record = CoreUtil::SessionFramesRecord(tempDir, sessionId);
    if (!sessionFile.empty() && ResumeSession(initializer, sessionFile, record)) {
        undo->KeepSessionFiles(record);
        return;
    }
    LOG(INFO) << "Trying to create new session";
    LoadSessionImpl(initializer);
    LOG(INFO) << "New session created";
    // The record of a session kept in place names its frames: this history takes it up only
    // once that session is set aside, so that no cleaning of its own takes them.
    if (keptSessionFile.empty())
        undo->KeepSessionFiles(record);
}

bool DaxenImpl::SetKeptSessionAside()
{
    const FrameFilesRecord record = CoreUtil::SessionFramesRecord(tempDir, sessionId);
    const ioPath aside = CoreUtil::SetSessionAside(keptSessionFile, record.file);
    if (aside.empty())
        return false;
    LOG(ERROR) << keptSessionFile.utf8string() << ": set aside as " << aside.utf8string();
    keptSessionFile = ioPath();
    undo->KeepSessionFiles(record);
    return true;
}

bool DaxenImpl::ResumeSession(const IDaxen::Initializer& initializer, const ioPath& sessionFile,
                              const FrameFilesRecord& record)
{
    const SettingsSave current = saveSettings.Get();
    const CoreUtil::SessionReadContext context{productId,          versionNumber,       tempDir,
                                               frameNameGenerator, UndoErrorCallback(), current};
    std::unique_ptr<CoreUtil::SessionContent> content;
    const auto read = [&content, &context](const Core::Property& root) {
        content =
            std::make_unique<CoreUtil::SessionContent>(CoreUtil::ReadSessionTree(root, context));
    };
    if (IsProjectFile(initializer.filePath)) {
        // A project's session is read whole before it becomes the last session. A project that
        // cannot be opened is the host's failure to open it, with the archive's own reason.
        try {
            CoreUtil::UnpackProjectSession(initializer.filePath, productId, tempDir, sessionId,
                                           sessionFile, record, frameNameGenerator,
                                           [&read](const Core::Property& root) {
                                               LOG(INFO) << "Trying to load last session";
                                               read(root);
                                           });
        } catch (const std::exception& error) {
            DAXEN_THROW(DaxenException(DAXEN_ERROR_OPEN, "cannot open the project " +
                                                             QuotedPath(initializer.filePath) +
                                                             ": " + DescriptionOf(error)));
        }
        TakeSession(std::move(*content));
        LOG(INFO) << "Last session loaded";
        return true;
    }
    // A file that is not there, or a link to nothing (a save writes through it), is no session
    // yet; anything else there is one to resume, and what is no regular file fails to read.
    const Core::PathKind kind = Core::KindOfPath(sessionFile);
    if (kind == Core::PathKind::Missing || kind == Core::PathKind::BrokenLink ||
        kind == Core::PathKind::Unknown)
        return false;
    std::string reason;
    try {
        LOG(INFO) << "Trying to load last session";
        read(CoreUtil::ReadPropertyFile(sessionFile));
        TakeSession(std::move(*content));
        LOG(INFO) << "Last session loaded";
        return true;
    } catch (const std::exception& error) {
        reason = DescriptionOf(error);
        if (reason.empty())
            reason = "Unknown exception";
    }
    // Kept, with its frames, for whoever recovers it: the next save must not write over it.
    const ioPath aside = CoreUtil::SetSessionAside(sessionFile, record.file);
    LOG(ERROR) << sessionFile.utf8string() << ": " << reason << "; "
               << (aside.empty() ? std::string("it cannot be set aside, and no save writes over it")
                                 : "set aside as " + aside.utf8string());
    if (aside.empty())
        keptSessionFile = sessionFile;
    return false;
}

void DaxenImpl::TakeSession(CoreUtil::SessionContent&& content) noexcept
{
    originalFileName = std::move(content.originalFileName);
    formatCodec = std::move(content.formatCodec);
    undo = std::move(content.undo);
    metadataSettings = std::move(content.metadataSettings);
    saveSettings.Set(std::move(content.saveSettings));
    if (content.brushSettings)
        brush.Unguarded().settings = std::move(content.brushSettings);
    if (content.painterSettings)
        painterSettings.Set(std::move(content.painterSettings));
    customFrameSetter.SwapHidden(content.hiddenShapes);
    // The serializer works on the member in place, so it serves the new tree as it is.
    uiSettings = std::move(content.uiSettings);
    sessionLoaded = true;
}

void DaxenImpl::LoadSessionImpl(const IDaxen::Initializer& initializer)
{
    // A ready frame needs no file; without one, a path that is no file is said to be what it is.
    const std::string unusable =
        initializer.frame ? std::string() : Core::WhyNotRegularFile(initializer.filePath);
    if (!unusable.empty())
        DAXEN_THROW(DaxenException(
            DAXEN_ERROR_OPEN, "cannot open " + QuotedPath(initializer.filePath) + ": " + unusable));
    VLOG(30) << "Trying to create image metadata";
    const bool hadFormatCodec = static_cast<bool>(formatCodec);
    if (initializer.frame && !initializer.filePath.exists()) {
        // A ready frame without a file has no metadata to read: it starts empty.
        metadataSettings.imageMetadata = Proc::ImageMetadata::Create();
    } else {
        try {
            metadataSettings.CreateMetadata(initializer.filePath, formatCodec);
        } catch (const std::exception& error) {
            // The ready frame stands for the picture; its file's metadata only adds to it.
            if (!initializer.frame)
                throw;
            LOG(WARNING) << "No metadata for the ready frame: " << DescriptionOf(error);
            metadataSettings.imageMetadata = Proc::ImageMetadata::Create();
        }
    }
    originalFileName =
        ioPath(saveSettings.Read([](const SettingsSave& save) { return save.fileName; }));

    VLOG(30) << "Trying to decode image";
    SP<Proc::IDataVideo> frame = imageLoader.LoadFrame(initializer.frame, initializer.filePath,
                                                       formatCodec, metadataSettings.imageMetadata);
    frame->SetStart(0);
    frame->SetDuration(Proc::IDataVideo::DEFAULT_DURATION);
    if (!hadFormatCodec)
        metadataSettings.SetFormatCodecParameters(formatCodec);

    VLOG(30) << "Trying to prepare image";
    SettingsCore step = LoadPrepare(frame, initializer);
    step.effects.package.packageName = IDaxenDrawer::VAL_EFFECT_SETTINGS_PACKAGE_NAME_RESET;
    step.generalFrame.fileName = initializer.filePath;

    VLOG(30) << "Trying to create undo storage";
    undo = IDaxenUndo::Create(tempDir, frameNameGenerator, UndoErrorCallback());
    undo->Add(step, frame, nullptr, MaskInfo());
    undo->SetSaved(initializer.openMode != 2);
}

SettingsCore DaxenImpl::LoadPrepare(SP<Proc::IDataVideo>& frame,
                                    const IDaxen::Initializer& initializer)
{
    colorspaceConverter->Process(frame);
    SettingsCore step;
    VLOG(30) << "Trying to check resolution";
    Helpers::IOHelper::LoadPrepareResolution(
        step, initializer.filePath, formatCodec ? formatCodec->GetCodecId() : std::string(),
        metadataSettings.imageMetadata);
    VLOG(30) << "Trying to check aspect";
    Helpers::IOHelper::LoadPrepareAspect(*timer, step, frame, metadataSettings.imageMetadata);
    VLOG(30) << "Trying to check compression";
    Helpers::IOHelper::LoadPrepareCompression(metadataSettings);
    const Conf::FrameInfo before = frame->GetFrameInfo();
    VLOG(30) << "Trying to check image size";
    Helpers::IOHelper::LoadPrepareResize(*timer, frame, static_cast<int>(initializer.loadWidth),
                                         static_cast<int>(initializer.loadHeight));
    const Conf::FrameInfo& after = frame->GetFrameInfo();
    if (after != before) {
        VLOG(30) << "Original image was resized to " << after.width << "x" << after.height;
        resizedOnLoading = true;
    }
    return step;
}

} // namespace Daxen
} // namespace Kelvor
