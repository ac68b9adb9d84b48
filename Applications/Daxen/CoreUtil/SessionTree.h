// CoreUtil::SessionTree: the session tree of an engine, the record of its editing state that
// the session file holds (and, reduced, a project archive's "Session" entry): what it is
// written from, and its all-or-nothing read into a record the engine then takes whole.
//
// Entries of the root, in the order written: "ProductID", "VersionNumber", "File",
// "FormatCodec" (the format's description in its own text form), "Undo" (the history; not in
// the project variant), "ImageMetaData", "SaveSettings", "BrushSettings" and "PainterSettings"
// (session files only, when held), "CustomFrame" (the items a custom frame hides) and
// "UISettings" (the host's own tree, verbatim). The text form keeps no name for its root, so the
// root's class name carries "DaxenDump" and tells a session tree from any other tree.
#pragma once

#include "Applications/Daxen/CoreSettings/MetadataSettings.h"
#include "Applications/Daxen/CoreSettings/SettingsBrush.h"
#include "Applications/Daxen/CoreSettings/SettingsSave.h"
#include "Applications/Daxen/CoreSettings/ShapeInfo/ShapeInfo.h"
#include "Applications/Daxen/CoreUtil/CustomFrameSetter.h"
#include "Applications/Daxen/Foundation/ErrorCallback.h"
#include "Applications/Daxen/Interfaces/ISettingsPainter.h"
#include "Applications/Daxen/Undo/IDaxenUndo.h"
#include "Platform/Conf/FormatCodecVideo.h"
#include "Platform/Core/Path.h"
#include "Platform/Core/Property.h"

#include <functional>
#include <string>
#include <vector>

namespace Kelvor {
namespace Daxen {
namespace CoreUtil {

extern const std::string SERIALIZABLE_NAME_DAXEN;
extern const std::string SERIALIZABLE_NAME_IMAGE_METADATA;
extern const std::string SERIALIZABLE_NAME_FORMAT_CODEC;
extern const std::string SERIALIZABLE_NAME_SAVE;
extern const std::string SERIALIZABLE_NAME_BRUSH;
extern const std::string SERIALIZABLE_NAME_PAINTER;
extern const std::string SERIALIZABLE_NAME_UI;
extern const std::string SERIALIZABLE_NAME_CUSTOM_FRAME;

// What a session tree is written from, all borrowed for the call.
struct SessionSource {
    const std::string& productId;
    const std::string& versionNumber;
    const ioPath& originalFileName;
    const SP<Conf::IFormatCodecVideo>& formatCodec;
    // Null leaves the history out: the project variant.
    const SP<IDaxenUndo>& undo;
    const MetadataSettings& metadataSettings;
    const SettingsSave& saveSettings;
    // Written when withToolSettings is set and they are held; painter settings of the empty
    // class "typePaintEmpty" are not written.
    bool withToolSettings;
    const SP<SettingsBrush>& brushSettings;
    const SP<const ISettingsPainter>& painterSettings;
    const CustomFrameSetter& customFrameSetter;
    const Core::Property& uiSettings;
};

// The tree of source, ready for its text form. Failures of the records' writers raise.
Core::Property WriteSessionTree(const SessionSource& source);

// What reading a session needs from the engine that reads it.
struct SessionReadContext {
    const std::string& productId;
    const std::string& versionNumber;
    // Where the history's frame files lie and new ones go.
    const ioPath& tempDir;
    const std::function<std::string()>& frameNameGenerator;
    // Given to the history the read creates.
    ErrorCallback undoErrorCallback;
    // The save settings the stored ones are read over: keys the tree lacks keep these values.
    const SettingsSave& saveSettings;
};

// Everything a session tree restores.
struct SessionContent {
    ioPath originalFileName;
    SP<Conf::IFormatCodecVideo> formatCodec;
    SP<IDaxenUndo> undo;
    MetadataSettings metadataSettings;
    SettingsSave saveSettings;
    // Null when the tree holds none: the engine keeps its own.
    SP<SettingsBrush> brushSettings;
    SP<const ISettingsPainter> painterSettings;
    std::vector<ShapeInfo> hiddenShapes;
    Core::Property uiSettings{std::string()};
};

// Reads the whole tree; nothing of the engine changes. Raises DaxenException "Cannot load last
// session info" for a tree that is not a session tree, "Cannot load another product session"
// for one of another product id, and the readers' own errors for a missing or broken entry,
// an unknown painter class, or a history whose current frame or mask cannot be produced. A
// different version number only logs a WARNING.
SessionContent ReadSessionTree(const Core::Property& root, const SessionReadContext& context);

// Reads the tree as ReadSessionTree does, but only its records: the history's frames are
// neither read nor looked for, and nothing is kept. Raises what ReadSessionTree would raise for
// a record (a shape state, a step's settings, the tool settings, the items a custom frame
// hides), naming it.
void CheckSessionTree(const Core::Property& root, const std::string& productId);

// The text form of a tree just written, once CheckSessionTree has taken it: a tree it refuses
// raises DaxenException (DAXEN_ERROR_SAVE_IO) with its reason, and no text.
std::string CheckedSessionText(const Core::Property& root, const std::string& productId);

// The format description from its text form, as "FormatCodec" stores it; a text that does not
// parse or names no codec raises.
SP<Conf::IFormatCodecVideo> FormatCodecFromText(const std::string& text);

} // namespace CoreUtil
} // namespace Daxen
} // namespace Kelvor
