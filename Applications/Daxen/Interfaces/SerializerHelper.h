// Helpers that write records into a serializer node and read them back: processing settings by
// reflection, the landmark layouts of faces, eyes and contours, and a rectangle; a class of
// static functions only.
#pragma once

#include "Applications/Daxen/Foundation/Export.h"
#include "Platform/Core/RefCount.h"
#include "Platform/Proc/CropInfo.h"
#include "Platform/Proc/Face.h"
#include "Platform/Proc/Settings.h"
#include "Platform/Quessa/Serializer.h"

#include <string>

namespace Kelvor {
namespace Daxen {
namespace CoreUtil {

class DAXEN_EXPORT SerializerHelper {
public:
    SerializerHelper() = delete;

    // Writes every property that the metaclass of settings' class id registers, one key each
    // (its alternative name), in the order of GetProperties: doubles as doubles, texts as
    // texts, bools as flags and every other hint as a 64-bit integer. A class without a
    // metaclass is a DaxenException; errors of the accessors pass through.
    static void SerializeSettingsReflection(const SP<Quessa::ISerializer>& serializer,
                                            const Proc::Settings& settings);

    // Reads the same keys back, each with the property's current value as its default, and
    // sets each property whose key is present; a property whose key is absent keeps its value
    // and its setter is not called. Bools are set as 1 or 0 through the integer channel, never
    // from text. Properties set before an error keep their values.
    static void DeserializeSettingsReflection(const SP<const Quessa::ISerializer>& serializer,
                                              Proc::Settings& settings);

    // The record written into a fresh tree with an empty root name, as the session file's text.
    static std::string SerializeToString(const Quessa::ISerializableBase& record);

    // The layouts below write into the node they are given; writing into no node is a
    // DaxenException. Reading from no node reads as from an empty one. A stored coordinate or
    // rectangle side that does not fit its 32-bit field is a DaxenException naming the key, and
    // the target is then left as it was.

    // Contour: the array "CONTOUR" (also when empty), one element with "X" and "Y" per point.
    // Reading replaces the points; an absent array gives none, an absent coordinate 0.
    static void Serialize(const SP<Quessa::ISerializer>& serializer,
                          const Proc::FaceItemBase& contour);
    static void Deserialize(const SP<const Quessa::ISerializer>& serializer,
                            Proc::FaceItemBase& contour);

    // Eye: its contour in the node, then the child "PUPIL" with "X" and "Y". Reading keeps the
    // pupil's current coordinates for whatever "PUPIL" lacks.
    static void Serialize(const SP<Quessa::ISerializer>& serializer, const Proc::Eye& eye);
    static void Deserialize(const SP<const Quessa::ISerializer>& serializer, Proc::Eye& eye);

    // Face: "OUTLINE", "EYEBROWS", "NOSE", "EYES", "MOUTH", "FRAME". Reading ignores the face
    // held before: each absent part is read as its default (empty lists, pupils (-1, -1),
    // frame corners (0, 0)) and the face is rebuilt by its constructor.
    static void Serialize(const SP<Quessa::ISerializer>& serializer, const Proc::Face& face);
    static void Deserialize(const SP<const Quessa::ISerializer>& serializer, Proc::Face& face);

    // Rectangle: "LEFT", "RIGHT", "TOP", "BOTTOM"; an absent key keeps that side.
    static void Serialize(const SP<Quessa::ISerializer>& serializer, const Proc::CropInfo& rect);
    static void Deserialize(const SP<const Quessa::ISerializer>& serializer, Proc::CropInfo& rect);
};

} // namespace CoreUtil
} // namespace Daxen
} // namespace Kelvor
