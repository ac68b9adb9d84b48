/*
 * Turns an engine's editing state into a property tree and reads such a tree back into a separate
 * SessionContent, so that a read which raises leaves the caller's state alone. Writing goes
 * through a serializer laid over the root. Reading runs in a fixed order: root class, header,
 * history, then the remaining records. The full read and the check share the header and record
 * steps and differ in how they treat the history. Text for saving is returned only when the check
 * of the same tree has passed.
 */
#include "Applications/Daxen/CoreUtil/SessionTree.h"

#include "Applications/Daxen/CoreSettings/Settings.h"
#include "Applications/Daxen/Foundation/DaxenException.h"
#include "Applications/Daxen/Painters/Settings/SettingsPainter.h"
#include "Platform/Core/ParallelFor.h"
#include "Platform/Core/PropertySerializer.h"
#include "Platform/Quessa/SerializerProperty.h"

#include <glog/logging.h>

#include <cstdint>
#include <exception>
#include <utility>

namespace Kelvor {
namespace Daxen {
namespace CoreUtil {

// These strings are the stored keys, so changing one cuts off sessions already written. A changed
// brush or painter key would not even raise: ReadRecords would take the entry as absent.
const std::string SERIALIZABLE_NAME_DAXEN = "DaxenDump";
const std::string SERIALIZABLE_NAME_IMAGE_METADATA = "ImageMetaData";
const std::string SERIALIZABLE_NAME_FORMAT_CODEC = "FormatCodec";
const std::string SERIALIZABLE_NAME_SAVE = "SaveSettings";
const std::string SERIALIZABLE_NAME_BRUSH = "BrushSettings";
const std::string SERIALIZABLE_NAME_PAINTER = "PainterSettings";
const std::string SERIALIZABLE_NAME_UI = "UISettings";
const std::string SERIALIZABLE_NAME_CUSTOM_FRAME = "CustomFrame";

namespace {

// target takes source's value, kind, class name and children; its own name stays.
void CopyData(Core::Property& target, const Core::Property& source)
{
    switch (source.GetType()) {
    case Core::Property::Type::String:
        target.SetString(source.GetString());
        break;
    case Core::Property::Type::Int:
        target.SetInt64(source.GetInt64());
        break;
    case Core::Property::Type::Double:
        target.SetDouble(source.GetDouble());
        break;
    case Core::Property::Type::Bool:
        target.SetBool(source.GetBool());
        break;
    // Nothing is set here, so target keeps the value it had; both callers pass a fresh one.
    case Core::Property::Type::Empty:
        break;
    }
    // An array or object without children gets its kind only here, as the loop below then adds
    // nothing.
    if (source.IsArray())
        target.MakeArray();
    else if (source.IsObject())
        target.MakeObject();
    if (!source.GetClassName().empty())
        target.SetClassName(source.GetClassName());
    for (std::size_t i = 0; i < source.GetChildCount(); ++i) {
        const Core::Property& child = source.GetChild(i);
        // Plain assignment will do for a child, since it is added under the name it already has.
        // At the top the names may differ: reading copies "UISettings" into a property with an
        // empty name.
        target.AddChild(child.GetName()) = child;
    }
}

// The entries the reader reads without a presence test of its own.
void RequireEntry(const Quessa::ISerializer& root, const std::string& key)
{
    if (!root.HasKey(key))
        DAXEN_THROW(DaxenException("The session has no entry \"" + key + "\""));
}

} // namespace

Core::Property WriteSessionTree(const SessionSource& source)
{
    Core::Property root(SERIALIZABLE_NAME_DAXEN);
    root.SetClassName(SERIALIZABLE_NAME_DAXEN);
    // The serializer writes into root itself, so these entries and the child added directly to
    // root below end up in one tree.
    const SP<Quessa::ISerializer> serializer = Quessa::SerializerProperty::Create(root);
    serializer->WriteString(Settings::PRODUCT_ID, source.productId);
    serializer->WriteString(Settings::VERSION_NUMBER, source.versionNumber);
    serializer->WriteString(Settings::FILE, source.originalFileName.utf8string());
    serializer->WriteString(SERIALIZABLE_NAME_FORMAT_CODEC,
                            source.formatCodec ? Core::PropertySerializer::ToText(
                                                     source.formatCodec->GetDescription(), true)
                                               : std::string());
    // A tree written without the history is refused by both ReadSessionTree and CheckSessionTree,
    // which require this entry.
    if (source.undo)
        serializer->WriteObject(Settings::UNDO, *source.undo);
    serializer->WriteObject(SERIALIZABLE_NAME_IMAGE_METADATA, source.metadataSettings);
    serializer->WriteObject(SERIALIZABLE_NAME_SAVE, source.saveSettings);
    if (source.withToolSettings) {
        if (source.brushSettings)
            serializer->WriteObject(SERIALIZABLE_NAME_BRUSH, *source.brushSettings);
        // With the entry left out, ReadRecords finds no key and leaves painterSettings null.
        if (source.painterSettings &&
            source.painterSettings->GetClassId() != SettingsPainter::CLASS_ID)
            serializer->WriteObject(SERIALIZABLE_NAME_PAINTER, *source.painterSettings);
    }
    serializer->WriteObject(SERIALIZABLE_NAME_CUSTOM_FRAME, source.customFrameSetter);
    CopyData(root.AddChild(SERIALIZABLE_NAME_UI), source.uiSettings);
    return root;
}

namespace {

// "ProductID", "VersionNumber" when a version is given to compare, "File" and "FormatCodec".
void ReadHeader(const Quessa::ISerializer& serializer, const std::string& productId,
                const std::string* versionNumber, SessionContent& content)
{
    // The expected id is also the default, so a tree without this entry passes; only a stored id
    // that differs is refused.
    if (serializer.ReadString(Settings::PRODUCT_ID, productId) != productId)
        DAXEN_THROW(DaxenException("Cannot load another product session"));
    // CheckSessionTree passes null here, so checking a tree before a save never logs this warning.
    if (versionNumber &&
        serializer.ReadString(Settings::VERSION_NUMBER, std::string()) != *versionNumber)
        LOG(WARNING) << "Version was changed from last session";
    content.originalFileName = ioPath(serializer.ReadString(Settings::FILE, std::string()));
    content.formatCodec =
        FormatCodecFromText(serializer.ReadString(SERIALIZABLE_NAME_FORMAT_CODEC, std::string()));
}

// The entries after the history, read over what content holds.
void ReadRecords(const Quessa::ISerializer& serializer, SessionContent& content)
{
    RequireEntry(serializer, SERIALIZABLE_NAME_IMAGE_METADATA);
    serializer.ReadObject(SERIALIZABLE_NAME_IMAGE_METADATA, content.metadataSettings);
    RequireEntry(serializer, SERIALIZABLE_NAME_SAVE);
    serializer.ReadObject(SERIALIZABLE_NAME_SAVE, content.saveSettings);
    if (serializer.HasKey(SERIALIZABLE_NAME_BRUSH)) {
        // Starts from a new object, so the engine's current brush plays no part in the result,
        // unlike the save settings, which are read over values already in content.
        content.brushSettings = MakeSP<SettingsBrush>();
        serializer.ReadObject(SERIALIZABLE_NAME_BRUSH, *content.brushSettings);
    }
    if (serializer.HasKey(SERIALIZABLE_NAME_PAINTER)) {
        // The class name stored on the entry selects the concrete settings type, so the object
        // must be created from it before its fields can be read.
        const SP<ISettingsPainter> painter = ISettingsPainter::CreatePainterSettings(
            serializer.GetChild(SERIALIZABLE_NAME_PAINTER)->GetClassName());
        serializer.ReadObject(SERIALIZABLE_NAME_PAINTER, *painter);
        // Assigned only once filled: content holds a pointer to const, through which ReadObject
        // could not write.
        content.painterSettings = painter;
    }
    RequireEntry(serializer, SERIALIZABLE_NAME_CUSTOM_FRAME);
    // Read into a setter of its own, so that the engine's keeps its items unless all is read.
    SP<IDaxenUndo> unused;
    CustomFrameSetter customFrame(unused);
    serializer.ReadObject(SERIALIZABLE_NAME_CUSTOM_FRAME, customFrame);
    customFrame.SwapHidden(content.hiddenShapes);
}

} // namespace

SessionContent ReadSessionTree(const Core::Property& root, const SessionReadContext& context)
{
    if (root.GetClassName() != SERIALIZABLE_NAME_DAXEN)
        DAXEN_THROW(DaxenException("Cannot load last session info"));
    const SP<const Quessa::ISerializer> serializer = Quessa::SerializerProperty::Create(root);
    SessionContent content;
    if (const Core::Property* ui = root.Find(SERIALIZABLE_NAME_UI))
        CopyData(content.uiSettings, *ui);

    // Read before the history, so that another product's session is refused before a history is
    // created or its frames are asked for.
    ReadHeader(*serializer, context.productId, &context.versionNumber, content);

    RequireEntry(*serializer, Settings::UNDO);
    content.undo =
        IDaxenUndo::Create(context.tempDir, context.frameNameGenerator, context.undoErrorCallback);
    serializer->ReadObject(Settings::UNDO, *content.undo);
    // A history whose current frame or mask cannot be produced (a frame file is missing) is
    // refused here rather than at the host's first look at it.
    content.undo->GetVideo(CURRENT_STEP);
    content.undo->GetMask(CURRENT_STEP);

    // Must come before ReadRecords, which reads the stored values over these; afterwards it would
    // wipe them out.
    content.saveSettings = context.saveSettings;
    ReadRecords(*serializer, content);
    return content;
}

void CheckSessionTree(const Core::Property& root, const std::string& productId)
{
    if (root.GetClassName() != SERIALIZABLE_NAME_DAXEN)
        DAXEN_THROW(DaxenException("Cannot load last session info"));
    const SP<const Quessa::ISerializer> serializer = Quessa::SerializerProperty::Create(root);
    // Scratch space for the shared read steps, dropped on return. Its save settings start from
    // their defaults, as there is no engine context here.
    SessionContent content;
    ReadHeader(*serializer, productId, nullptr, content);
    RequireEntry(*serializer, Settings::UNDO);
    // Takes the stored entry directly instead of creating a history, which is why the check needs
    // no temp directory or frame name generator.
    IDaxenUndo::CheckStoredRecords(serializer->GetChild(Settings::UNDO));
    ReadRecords(*serializer, content);
}

std::string CheckedSessionText(const Core::Property& root, const std::string& productId)
{
    // Part 0 alone writes text and part 1 alone writes refused; both are read only after
    // ParallelFor has returned, so no lock is needed.
    std::string text;
    std::exception_ptr refused;
    // The check reads as much of the tree as the text form does: beside it, on a thread of its
    // own, it costs the save no time. Both only read the tree.
    Core::ParallelFor(2, 1, 2, [&](std::int64_t first, std::int64_t last) {
        // The loop also serves a single call given both parts: with the range 0 to 2 it makes the
        // text, then runs the check.
        for (std::int64_t part = first; part < last; ++part) {
            if (part == 0) {
                text = Core::PropertySerializer::ToText(root, true);
                continue;
            }
            try {
                CheckSessionTree(root, productId);
            } catch (const std::exception&) {
                // Kept for after the parallel section, so that the refusal is raised on the
                // calling thread with its reason added.
                refused = std::current_exception();
            }
        }
    });
    if (refused) {
        try {
            // Rethrown only to reach its description. Whatever code the check raised, the caller
            // sees DAXEN_ERROR_SAVE_IO, and the finished text is discarded.
            std::rethrow_exception(refused);
        } catch (const std::exception& error) {
            DAXEN_THROW(DaxenException(DAXEN_ERROR_SAVE_IO,
                                       "the session is not written, as its resume would refuse "
                                       "it: " +
                                           DescriptionOf(error)));
        }
    }
    return text;
}

// Reverses what WriteSessionTree does with GetDescription: the text becomes a tree again, and the
// codec is created from that. ReadHeader calls this, so a failure here ends the full read and the
// check alike.
SP<Conf::IFormatCodecVideo> FormatCodecFromText(const std::string& text)
{
    return Conf::FormatCodecVideo::Create(Core::PropertySerializer::FromText(text));
}

} // namespace CoreUtil
} // namespace Daxen
} // namespace Kelvor
