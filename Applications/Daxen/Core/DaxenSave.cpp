// Saving images and projects, and mask files. Every file is written beside its target and only
// renamed over it once it is whole, so a failed save leaves the previous file (the opened photo
// among them) as it was.
#include "Applications/Daxen/Core/Daxen.h"

#include "Applications/Daxen/CoreSettings/MaskInfo.h"
#include "Applications/Daxen/CoreUtil/SessionFile.h"
#include "Applications/Daxen/Foundation/DaxenException.h"
#include "Applications/Daxen/Helpers/AlphaHelper.h"
#include "Applications/Daxen/Helpers/FormatHelper.h"
#include "Applications/Daxen/Helpers/IApplyEffectHelper.h"
#include "Applications/Daxen/Interfaces/IUndoTransactionManager.h"
#include "Applications/Daxen/Painters/Settings/SettingsPainter.h"
#include "Applications/Daxen/Undo/IUndoManager.h"
#include "Platform/Core/CoreManager.h"
#include "Platform/Core/DataStream.h"
#include "Platform/Proc/CropInfo.h"
#include "Platform/Proc/EffectSettings/All.h"
#include "Platform/Proc/ImplNames.h"
#include "Platform/Quessa/FormatHelper.h"
#include "Platform/Quessa/JpegFormatSettings.h"
#include "Platform/Quessa/SerializerProperty.h"

#include <glog/logging.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <locale>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace Kelvor {
namespace Daxen {

namespace {

// Every kind but Pixmap, Foreground and Lasso: what a project carries of the shape items.
constexpr ShapeType PROJECT_SHAPES = static_cast<ShapeType>(0x7A7F);

// The resolution as the encoder's text: rounded half away from zero, classic digits.
std::string DpiText(double resolution)
{
    std::ostringstream text;
    text.imbue(std::locale::classic());
    text << static_cast<long long>(std::llround(resolution));
    return text.str();
}

// Writes the saved bytes over target. Missing or empty bytes are never written: a save that
// produced nothing is a failure, not an empty file.
void WriteSaved(const ioPath& target, const SP<IBlob>& data)
{
    if (!data || data->GetSize() == 0)
        DAXEN_THROW(IOExceptionGrelvin(DAXEN_ERROR_SAVE_SHORT_WRITE,
                                       "nothing to write to " + target.filename().utf8string()));
    CoreUtil::WriteFileReplacing(target, data->GetData(), data->GetSize());
}

// The header names the resolution rounded to whole dots per inch, whether or not metadata is
// embedded (the metadata path alone would cut the fraction). Runs where the job ran.
void SetHeaderResolution(SP<IBlob>& data, const std::string& codecId, double resolution)
{
    if (!data || data->GetSize() == 0 || resolution <= 0)
        return;
    const int dpi =
        static_cast<int>(std::llround(std::min(resolution, static_cast<double>(INT32_MAX))));
    const std::unique_ptr<Helpers::FormatHelper> header =
        Helpers::FormatHelper::Create(codecId, data);
    header->SetResolution({dpi, dpi});
    if (header->GetBlob())
        data = header->GetBlob();
}

} // namespace

int DaxenImpl::Save(const SettingsSave& settings)
{
    const CommandHold alive(*this);
    try {
        // A save reads the current step and marks it saved: it waits for a running
        // application and saves the step that one commits.
        const CoreUtil::HistoryGate::Hold writer(historyGate);
        if (!(settings.synchronous ? SaveImpl(settings) : QueueSave(settings)))
            return 3;
    } catch (const IOExceptionGrelvin&) {
        ThrowEventForCurrent(CoreAction::SAVE);
        return 2;
    } catch (const Core::IOException& error) {
        IOExceptionGrelvin wrapped(DAXEN_ERROR_SAVE_IO, error.GetDescription());
        try {
            DAXEN_THROW(wrapped);
        } catch (...) {
            ThrowEventForCurrent(CoreAction::SAVE);
        }
        return 2;
    } catch (...) {
        ThrowEventForCurrent(CoreAction::SAVE);
        return 3;
    }
    return 0;
}

bool DaxenImpl::SaveImpl(const SettingsSave& settings)
{
    VLOG(31) << "Save as " << settings.codecId << " to "
             << ioPath(settings.fileName).filename().utf8string();

    // The full picture: the history's frame with the shapes the host draws over it.
    const SP<Proc::IDataVideo> frame = GetVideoFullImpl(Proc::CropInfo());
    if (!frame)
        return false;
    const ICoreEventHandler::SavedEvent written =
        Save(frame, settings, CoreUtil::SaveThreadManager::Completion());
    WriteSaved(ioPath(settings.fileName), written.blob);
    statisticCounts[0].fetch_add(1, std::memory_order_relaxed);

    // The session's save settings follow the request only once its file exists.
    FollowSaveSettings(settings);
    if (settings.IsEncodeMode()) {
        undo->UpdateFileName(settings.fileName);
        undo->SetSaved(true);
    }
    return true;
}

bool DaxenImpl::QueueSave(const SettingsSave& settings)
{
    VLOG(31) << "Queue a save as " << settings.codecId << " to "
             << ioPath(settings.fileName).filename().utf8string();

    // The picture and the history it is made of are read here, under the gate; the worker only
    // encodes and writes. It encodes a copy of its own: the host may draw again into the frame
    // its renderer gave.
    const SP<Proc::IDataVideo> rendered = GetVideoFullImpl(Proc::CropInfo());
    if (!rendered)
        return false;
    const SP<Proc::IDataVideo> frame = rendered->Copy(Proc::IDataVideo::COPY_DEEP);
    const std::string target = settings.fileName;
    const bool encode = settings.IsEncodeMode();
    const std::uint64_t changes = historyChanges.Count();
    Save(frame, settings, [this, target, encode, changes](ICoreEventHandler::SavedEvent& event) {
        WriteSaved(ioPath(target), event.blob);
        statisticCounts[0].fetch_add(1, std::memory_order_relaxed);
        if (encode)
            MarkQueuedSaveWritten(target, changes);
    });
    // The save settings follow the request as it is queued.
    FollowSaveSettings(settings);
    return true;
}

void DaxenImpl::FollowSaveSettings(const SettingsSave& settings)
{
    // A project keeps the image's own target. Copied before the mutex is taken; the record
    // replaced goes after it is given back.
    SettingsSave next = settings;
    const bool image = settings.IsEncodeMode();
    saveSettings.Update([&next, image](SettingsSave& held) {
        if (!image) {
            next.fileName.swap(held.fileName);
            next.fileExtension.swap(held.fileExtension);
            next.codecId.swap(held.codecId);
        }
        std::swap(held, next);
    });
}

void DaxenImpl::MarkQueuedSaveWritten(const std::string& fileName, std::uint64_t changes)
{
    const CoreUtil::HistoryGate::Hold writer(historyGate);
    // Once the engine is going, its history is no longer the host's to mark.
    if (closing.load())
        return;
    undo->UpdateFileName(fileName);
    // The file holds the step as it was when the save was asked for: a history that changed
    // since is not that step.
    if (historyChanges.Count() == changes)
        undo->SetSaved(true);
}

int DaxenImpl::Save(ioPath& path)
{
    const CommandHold alive(*this);
    SettingsSave request = saveSettings.Get();
    request.synchronous = true;
    request.metadataSettings = metadataSettings;

    if (Quessa::FormatHelper::IsReadOnly(request.codecId)) {
        const SP<Helpers::IApplyEffectHelper> helper =
            helperFactory.Create(Helpers::IApplyEffectHelper::ALPHA_HELPER);
        const Helpers::AlphaInfo alpha =
            dynamic_cast<Helpers::AlphaHelper&>(*helper).GetAlphaInfo(nullptr);
        if (!alpha.present || alpha.min == 255) {
            request.codecId = Conf::IFormatCodecVideo::CODEC_ID_MJPEG;
            Quessa::IFormatSettings::SetFormatSetting(request.formatSettings,
                                                      MakeSP<Quessa::JpegFormatSettings>());
        } else {
            request.codecId = Conf::IFormatCodecVideo::CODEC_ID_PNG;
        }
        request.fileExtension =
            Quessa::FormatHelper::GetFormatDescriptionForCodec(request.codecId, false)
                .extensions.front();
    }

    const ioPath base(request.fileName);
    const ioPath directory = base.parent_path();
    const std::string stem = ioPath(base.path().stem()).utf8string();
    ioPath candidate = directory / ioPath(stem + "." + request.fileExtension);
    for (std::uint64_t n = 1; candidate.exists(); ++n)
        candidate =
            directory / ioPath(stem + "_" + std::to_string(n) + "." + request.fileExtension);

    path = ioPath(std::filesystem::path(candidate.path()).make_preferred());
    request.fileName = candidate.utf8string();
    return Save(request);
}

ICoreEventHandler::SavedEvent DaxenImpl::Save(const SP<const Proc::IDataVideo>& frame,
                                              const SettingsSave& settings) const
{
    const CommandHold alive(*this);
    return Save(frame, settings, CoreUtil::SaveThreadManager::Completion());
}

ICoreEventHandler::SavedEvent DaxenImpl::Save(const SP<const Proc::IDataVideo>& frame,
                                              const SettingsSave& settings,
                                              CoreUtil::SaveThreadManager::Completion then) const
{
    if (!settings.IsEncodeMode())
        return saveThreadManager->Save(settings,
                                       MakeSessionText(nullptr, settings.metadataSettings, false),
                                       FlattenedHistory(), std::move(then));
    // Copies: a detached application may replace the current step meanwhile.
    const PassThroughSettings passThrough = undo->CopySettings(CURRENT_STEP).passThrough;
    const SP<Conf::IFormatCodecVideo> codec = GetEncodingSettings(settings);
    return saveThreadManager->Save(frame, settings, passThrough, codec->GetDescription(),
                                   [codecId = settings.codecId, resolution = passThrough.resolution,
                                    then = std::move(then)](ICoreEventHandler::SavedEvent& event) {
                                       SetHeaderResolution(event.blob, codecId, resolution);
                                       if (then)
                                           then(event);
                                   });
}

SP<IDaxenUndo> DaxenImpl::FlattenedHistory() const
{
    const SP<IDaxenUndo> flat = IDaxenUndo::Create(tempDir, frameNameGenerator);
    const SettingsCore current = undo->CopySettings(CURRENT_STEP);
    SettingsCore first;
    first.passThrough = current.passThrough;
    first.effects.package.packageName = IDaxenDrawer::VAL_EFFECT_SETTINGS_PACKAGE_NAME_RESET;
    first.generalFrame.fileName = current.generalFrame.fileName;
    flat->Add(first, undo->GetVideo(undo->GetSourceFrameIndex()), nullptr, MaskInfo());
    flat->SetSaved(true);

    std::vector<std::pair<ShapeInfo, SP<Proc::IDataVideo>>> shapes;
    for (const ShapeInfo& item : undo->GetShapeActiveItems(PROJECT_SHAPES)) {
        ShapeInfo clone(*item.GetImpl());
        const unsigned index = static_cast<unsigned>(item->GetIndex());
        SP<Proc::IDataVideo> frame;
        if (undo->GetShapeItemVideoIndex(index, CURRENT_STEP) != INDEX_NONE)
            frame = undo->GetShapeItemVideo(index, CURRENT_STEP);
        clone->SetIndex(-1);
        shapes.emplace_back(std::move(clone), std::move(frame));
    }
    std::stable_sort(shapes.begin(), shapes.end(), [](const auto& a, const auto& b) {
        return a.first->GetZValue() < b.first->GetZValue();
    });

    const bool collage = undo->GetShapeActiveItemCount(ShapeType::COLLAGE) != 0;
    IUndoTransactionManager& transactions = flat->GetTransactionManager();
    if (collage) {
        transactions.TransactionStart();
        const SP<CustomFrameSettings>& shown = current.customFrame;
        const Index custom = shown ? undo->GetCustomFrameIndex(shown->settingsName) : INDEX_NONE;
        if (custom != INDEX_NONE)
            flat->Add(undo->CopySettings(custom), undo->GetVideo(custom), nullptr, MaskInfo());
    }
    try {
        for (const auto& shape : shapes)
            flat->SetShape(shape.first, shape.second);
    } catch (...) {
        if (collage)
            transactions.TransactionRollback();
        throw;
    }
    if (collage)
        transactions.TransactionCommit();

    flat->GetUndoManager()->SetCurrentTool(undo->GetUndoManager()->GetCurrentTool());
    return flat;
}

SP<Conf::IFormatCodecVideo> DaxenImpl::GetEncodingSettings(const SettingsSave& settings) const
{
    Core::Property description = Conf::FormatCodecVideo::Create(settings.codecId)->GetDescription();
    description[Conf::IFormatCodec::TAG_CODEC_ID].SetString(settings.codecId);
    description[Conf::IFormatCodecVideo::TAG_MAX_I_FRAME_INTERVAL].SetInt64(25);
    description[Conf::IFormatCodecVideo::TAG_MAX_B_FRAME_SEQUENCE].SetInt64(0);
    description[Conf::IFormatCodec::TAG_GLOBAL_HEADER].SetBool(false);
    const SP<Conf::IFormatCodecVideo> codec = Conf::FormatCodecVideo::Create(description);
    GetEncodingSettingsSetEncode(codec, settings);
    return codec;
}

void DaxenImpl::GetEncodingSettingsSetEncode(const SP<Conf::IFormatCodecVideo>& codec,
                                             const SettingsSave& settings) const
{
    Core::Property& properties = codec->GetProperties();
    properties[Conf::IFormatCodecVideo::TAG_MIN_LIMIT_WIDTH].SetInt64(1);
    properties[Conf::IFormatCodecVideo::TAG_MIN_LIMIT_HEIGHT].SetInt64(1);
    const double resolution = undo->CopySettings(CURRENT_STEP).passThrough.resolution;
    if (resolution > 0)
        properties[Conf::IFormatCodecVideo::TAG_DPI].SetString(DpiText(resolution));
    for (const SP<Quessa::IFormatSettings>& format : settings.formatSettings)
        if (format)
            format->Serialize(Quessa::SerializerProperty::Create(properties));
}

bool DaxenImpl::IsFormatReadOnly() const
{
    const std::string codecId =
        saveSettings.Read([](const SettingsSave& save) { return save.codecId; });
    return Quessa::FormatHelper::GetFormatDescriptionForCodec(codecId, false).readOnly;
}

void DaxenImpl::SaveMask(const ioPath& path, SP<Proc::IDataVideo> mask)
{
    const CommandHold alive(*this);
    try {
        if (!mask)
            mask = undo->GetMask(CURRENT_STEP);
        if (!mask)
            DAXEN_THROW(DaxenException(DAXEN_ERROR_MISSING_SECOND_INPUT,
                                       "there is no selection to save: the current step has "
                                       "no mask"));
        SettingsSave settings;
        settings.codecId = Conf::IFormatCodecVideo::CODEC_ID_PGM;
        settings.saveThumbnail = true;
        settings.synchronous = true;
        const ICoreEventHandler::SavedEvent event = Save(mask, settings);
        WriteSaved(path, event.blob);
    } catch (...) {
        ThrowEventForCurrent(CoreAction::SAVE_MASK);
    }
}

SP<Proc::IDataVideo> DaxenImpl::ReadMask(const ioPath& path)
{
    const CommandHold alive(*this);
    try {
        SP<Proc::IDataVideo> frame = imageLoader.LoadFrame(path);
        if (frame->GetPixelFormat() != PIX_FMT_GRAY8) {
            const SP<Proc::IOneInputEffectVideo> converter =
                Core::CoreManager::Instance()->GetEffectFactory()->CreateOneInputEffect(
                    Proc::SettingsColorspaceConverter::CLASS_ID, Proc::ImplNames::DEFAULT);
            Proc::SettingsColorspaceConverter target({PIX_FMT_GRAY8}, true);
            target.SetPadColor(0, 0, 0);
            converter->SetSettings(target);
            converter->Process(frame);
        }
        return frame;
    } catch (...) {
        ThrowEventForCurrent(CoreAction::READ_MASK);
        return nullptr;
    }
}

void DaxenImpl::LoadMask(const ioPath& path)
{
    const CommandHold alive(*this);
    const SP<Proc::IDataVideo> mask = ReadMask(path);
    if (!mask)
        return;
    const CoreUtil::HistoryGate::Hold writer(historyGate);
    const std::string mismatch = MaskMismatch(*mask, undo->GetVideoInfo(CURRENT_STEP));
    if (!mismatch.empty())
        DAXEN_THROW(DaxenException(DAXEN_ERROR_MASK_SIZE, "the mask in '" +
                                                              path.filename().utf8string() +
                                                              "' is refused: " + mismatch));

    MaskInfo info = undo->CopyMaskInfo(CURRENT_STEP);
    const SP<SettingsPainter> painter = MakeSP<SettingsPainter>();
    painter->SetCurrentTool(undo->GetUndoManager()->GetCurrentTool());
    info.infoEx.painterSettings = painter;
    AddMaskKeepingSelection(mask, info);
}

} // namespace Daxen
} // namespace Kelvor
