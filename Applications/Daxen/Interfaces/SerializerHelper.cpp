/*
 * Turns records into serializer nodes and back along two routes. Settings go through reflection:
 * the metaclass found by class id supplies the property names, the storage keys and the typed
 * accessors, and one loop runs over them. Landmark layouts and rectangles use the fixed keys
 * defined below, with faces built from eyes and contours, and those from points. Writers of
 * layouts insist on a node, whereas readers pass a null node down until a default takes its place.
 * Layout readers build a complete new value before assigning it, but settings are changed one
 * property at a time.
 */
#include "Applications/Daxen/Interfaces/SerializerHelper.h"

#include "Applications/Daxen/Foundation/DaxenException.h"
#include "Applications/Daxen/Foundation/StoredValue.h"
#include "Applications/Daxen/Interfaces/ReflectionContainer.h"
#include "Platform/Core/Property.h"
#include "Platform/Core/PropertySerializer.h"
#include "Platform/Quessa/SerializerProperty.h"

#include <cstdint>
#include <vector>

namespace Kelvor {
namespace Daxen {
namespace CoreUtil {

namespace {

// Looks the metaclass up by the settings' class id and throws when the lookup gives null, so both
// callers can use the result without a check of their own.
std::shared_ptr<Reflection::IMetaClass> MetaClassOf(const Proc::Settings& settings)
{
    std::shared_ptr<Reflection::IMetaClass> metaClass =
        GetReflectionContainer()->GetMetaClass(settings.GetClassId());
    if (!metaClass)
        DAXEN_THROW(DaxenException("No reflection metaclass is registered for settings class \"" +
                                   settings.GetClassId() + "\""));
    return metaClass;
}

// A template because the writer holds a pointer to a mutable node and the reader a pointer to a
// const one. Both reflection functions call it before the metaclass lookup, so a null node is
// reported first.
template <class Node>
void RequireNode(const SP<Node>& serializer)
{
    if (!serializer)
        DAXEN_THROW(DaxenException("Reflection storage needs a serializer node"));
}

// Two hints share the double channel. Writer and reader both ask this function, which keeps them
// on the same channel; a hint added to one side only would be written as one type and read as
// another.
bool IsDoubleHint(Reflection::TypeHint hint)
{
    return hint == Reflection::TypeHints::DOUBLE ||
           hint == Reflection::TypeHints::DOUBLE_ALTERNATIVE;
}

} // namespace

void SerializerHelper::SerializeSettingsReflection(const SP<Quessa::ISerializer>& serializer,
                                                   const Proc::Settings& settings)
{
    RequireNode(serializer);
    const std::shared_ptr<Reflection::IMetaClass> metaClass = MetaClassOf(settings);
    for (const std::string& name : metaClass->GetProperties()) {
        const Reflection::TypeHint hint = metaClass->GetTypeHint(name);
        // The alternative name is used only as the storage key, while the accessors still take the
        // property's own name. The reader derives its key in the same way, and the two must stay
        // alike or stored values will not be found.
        const std::string key = metaClass->GetPropertyAlternativeName(name);
        // The last branch takes every hint not tested before it, so a new hint whose value is not
        // an integer needs its own branch here and in the reader. Bools travel through the integer
        // accessor, and any non-zero value is written as true.
        if (IsDoubleHint(hint))
            serializer->WriteDouble(key, metaClass->GetDouble(settings, name));
        else if (hint == Reflection::TypeHints::STRING)
            serializer->WriteString(key, metaClass->GetString(settings, name));
        else if (hint == Reflection::TypeHints::BOOL)
            serializer->WriteBool(key, metaClass->GetInt64(settings, name) != 0);
        else
            serializer->WriteInt(key, metaClass->GetInt64(settings, name));
    }
}

void SerializerHelper::DeserializeSettingsReflection(
    const SP<const Quessa::ISerializer>& serializer, Proc::Settings& settings)
{
    RequireNode(serializer);
    const std::shared_ptr<Reflection::IMetaClass> metaClass = MetaClassOf(settings);
    // Properties are set as the loop reaches them, so the current value used as a later property's
    // default is read after the earlier setters have run.
    for (const std::string& name : metaClass->GetProperties()) {
        const Reflection::TypeHint hint = metaClass->GetTypeHint(name);
        const std::string key = metaClass->GetPropertyAlternativeName(name);
        // An absent key leaves the property alone: a getter that scales or gates its value
        // would otherwise have its reading written back, shrinking the value on every read.
        if (!serializer->HasKey(key))
            continue;
        if (IsDoubleHint(hint)) {
            // The value is read into a local first, so if the read throws, the setter of this
            // property is not called.
            const double value = serializer->ReadDouble(key, metaClass->GetDouble(settings, name));
            metaClass->SetDouble(settings, name, value);
        } else if (hint == Reflection::TypeHints::STRING) {
            const std::string value =
                serializer->ReadString(key, metaClass->GetString(settings, name));
            metaClass->SetString(settings, name, value);
        } else if (hint == Reflection::TypeHints::BOOL) {
            const bool value = serializer->ReadBool(key, metaClass->GetInt64(settings, name) != 0);
            // The flag is normalised on the way back: a property holding 5 is written as true and
            // set to 1 here, not to 5.
            metaClass->SetInt64(settings, name, value ? 1 : 0);
        } else {
            // The value stays a long long all the way to the setter. No range check is made here,
            // unlike the layouts below, which narrow through ReadStoredInt.
            const long long value = serializer->ReadInt(key, metaClass->GetInt64(settings, name));
            metaClass->SetInt64(settings, name, value);
        }
    }
}

namespace {

// These texts are the storage format. After a change, existing data is not found under the new
// key, and the layout readers then fall back to defaults without an error. The strings are built
// by this file's static initialisation, so the layout functions must not be called from another
// file's static initialiser.
const std::string CONTOUR = "CONTOUR";
const std::string X = "X";
const std::string Y = "Y";
const std::string OUTLINE = "OUTLINE";
const std::string EYEBROWS = "EYEBROWS";
const std::string NOSE = "NOSE";
const std::string EYES = "EYES";
const std::string PUPIL = "PUPIL";
const std::string MOUTH = "MOUTH";
// LEFT and RIGHT name the child nodes of eyebrows and eyes and also two integer sides of a
// rectangle. A change for one use affects the others.
const std::string LEFT = "LEFT";
const std::string RIGHT = "RIGHT";
const std::string TOP = "TOP";
const std::string BOTTOM = "BOTTOM";
const std::string VERTICAL = "VERTICAL";
const std::string HORIZONTAL = "HORIZONTAL";
const std::string OUTER = "OUTER";
const std::string INNER = "INNER";
const std::string FRAME = "FRAME";
const std::string TOP_LEFT = "TOP_LEFT";
const std::string BOTTOM_RIGHT = "BOTTOM_RIGHT";

// Called by the public layout writers before they dereference the node. The readers do not call
// it, because for them a null node is valid input.
void RequireTarget(const SP<Quessa::ISerializer>& serializer)
{
    if (!serializer)
        DAXEN_THROW(DaxenException("A stored layout needs a serializer node to write into"));
}

void WritePoint(Quessa::ISerializer& node, const Proc::FacePoint& point)
{
    node.WriteInt(X, point.X);
    node.WriteInt(Y, point.Y);
}

// A node that is absent keeps current.
Proc::FacePoint ReadPoint(const SP<const Quessa::ISerializer>& node, Proc::FacePoint current)
{
    if (!node)
        return current;
    // Each coordinate falls back on its own: with a current point of (3, 4) and a node that holds
    // just X = 12, the result is (12, 4).
    const int x = ReadStoredInt<std::int32_t>(*node, X, current.X);
    const int y = ReadStoredInt<std::int32_t>(*node, Y, current.Y);
    return Proc::FacePoint(x, y);
}

void WriteContour(Quessa::ISerializer& node, const Proc::FaceItemBase& contour)
{
    const SP<Quessa::ISerializerArray> points = node.CreateArray(CONTOUR);
    // The order of the points is kept solely by their position in the array, as no index is stored
    // with them.
    for (const Proc::FacePoint& point : contour.GetPoints())
        WritePoint(*points->AddItem(), point);
}

// Takes no current contour, so old points cannot mix with stored ones.
Proc::FaceItemBase ReadContour(const SP<const Quessa::ISerializer>& node)
{
    std::vector<Proc::FacePoint> points;
    // Two cases end in a null array and so in an empty contour: there is no node, or the node has
    // no such array.
    const SP<const Quessa::ISerializerArray> stored = node ? node->GetArray(CONTOUR) : nullptr;
    if (stored) {
        points.reserve(stored->GetCount());
        // Every element yields a point, even an incomplete one, so later points keep their
        // indices. Elements {X 10, Y 20}, {X 30} and {} give (10, 20), (30, 0) and (0, 0).
        for (std::size_t i = 0; i < stored->GetCount(); ++i)
            points.push_back(ReadPoint(stored->GetItem(i), Proc::FacePoint(0, 0)));
    }
    return Proc::FaceItemBase(std::move(points));
}

// The contour array and the pupil child sit side by side in the eye's own node, so an eye needs a
// node to itself.
void WriteEye(Quessa::ISerializer& node, const Proc::Eye& eye)
{
    WriteContour(node, eye.GetContour());
    WritePoint(*node.CreateChild(PUPIL), eye.GetPupil());
}

// The contour is replaced outright while the pupil falls back per coordinate: a current pupil of
// (5, 6) and a stored X of 9 alone give (9, 6). The result is a new object and current is not
// modified.
Proc::Eye ReadEye(const SP<const Quessa::ISerializer>& node, const Proc::Eye& current)
{
    Proc::FaceItemBase contour = ReadContour(node);
    const Proc::FacePoint pupil =
        ReadPoint(node ? node->GetChild(PUPIL) : nullptr, current.GetPupil());
    return Proc::Eye(std::move(contour), pupil);
}

// Lets one point list be written and read as an object of the face layout.
class FaceItemSerializable : public virtual Quessa::ISerializable {
public:
    // The default constructor makes the empty item that ReadContourObject fills; the other wraps
    // an existing contour for writing.
    FaceItemSerializable() = default;
    explicit FaceItemSerializable(const Proc::FaceItemBase& contour) : m_contour(contour) {}

    void Serialize(SP<Quessa::ISerializer> serializer) const override
    {
        WriteContour(*serializer, m_contour);
    }
    // A null node is accepted here, because ReadContour turns it into an empty contour.
    void Deserialize(SP<const Quessa::ISerializer> serializer) override
    {
        m_contour = ReadContour(serializer);
    }
    const Proc::FaceItemBase& GetContour() const { return m_contour; }

private:
    Proc::FaceItemBase m_contour;
};

// Outline, eyebrows, nose and mouth are stored through WriteObject, while the eyes use
// CreateChild. Data written by this function has to be read with ReadObject, so change it together
// with ReadContourObject.
void WriteContourObject(Quessa::ISerializer& node, const std::string& key,
                        const Proc::FaceItemBase& contour)
{
    node.WriteObject(key, FaceItemSerializable(contour));
}

Proc::FaceItemBase ReadContourObject(const SP<const Quessa::ISerializer>& node,
                                     const std::string& key)
{
    // Starts out empty, and the outcome of ReadObject is not examined, so an item that is not
    // filled comes back as an empty contour. It is returned by value because the item is local.
    FaceItemSerializable item;
    if (node)
        node->ReadObject(key, item);
    return item.GetContour();
}

// Passes null on, so a missing "EYES" node makes its "LEFT" child null as well, and the default is
// chosen in ReadPoint or ReadContour without checks at each level.
SP<const Quessa::ISerializer> ChildOf(const SP<const Quessa::ISerializer>& node,
                                      const std::string& key)
{
    return node ? node->GetChild(key) : nullptr;
}

} // namespace

std::string SerializerHelper::SerializeToString(const Quessa::ISerializableBase& record)
{
    // The braces matter: with parentheses around std::string() the line would declare a function
    // instead of an object.
    Core::Property tree{std::string()};
    // The record writes through an adapter made over the tree, and the text is then produced from
    // the tree itself, so the tree has to exist before the adapter and outlive it.
    record.Serialize(Quessa::SerializerProperty::Create(tree));
    return Core::PropertySerializer::ToText(tree, true);
}

void SerializerHelper::Serialize(const SP<Quessa::ISerializer>& serializer,
                                 const Proc::FaceItemBase& contour)
{
    RequireTarget(serializer);
    WriteContour(*serializer, contour);
}

void SerializerHelper::Deserialize(const SP<const Quessa::ISerializer>& serializer,
                                   Proc::FaceItemBase& contour)
{
    // The assignment comes after the whole contour has been read, so an exception from a bad
    // coordinate leaves the old points in place.
    contour = ReadContour(serializer);
}

void SerializerHelper::Serialize(const SP<Quessa::ISerializer>& serializer, const Proc::Eye& eye)
{
    RequireTarget(serializer);
    WriteEye(*serializer, eye);
}

void SerializerHelper::Deserialize(const SP<const Quessa::ISerializer>& serializer, Proc::Eye& eye)
{
    // The eye is both the source of the pupil defaults and the target. This works because ReadEye
    // finishes a separate object before the assignment begins.
    eye = ReadEye(serializer, eye);
}

void SerializerHelper::Serialize(const SP<Quessa::ISerializer>& serializer, const Proc::Face& face)
{
    RequireTarget(serializer);
    WriteContourObject(*serializer, OUTLINE, face.GetOutline());

    const SP<Quessa::ISerializer> eyebrows = serializer->CreateChild(EYEBROWS);
    WriteContourObject(*eyebrows, LEFT, face.GetEyebrows().GetLeft());
    WriteContourObject(*eyebrows, RIGHT, face.GetEyebrows().GetRight());

    const SP<Quessa::ISerializer> nose = serializer->CreateChild(NOSE);
    WriteContourObject(*nose, VERTICAL, face.GetNose().GetVertical());
    WriteContourObject(*nose, HORIZONTAL, face.GetNose().GetHorizontal());

    const SP<Quessa::ISerializer> eyes = serializer->CreateChild(EYES);
    WriteEye(*eyes->CreateChild(LEFT), face.GetEyes().GetLeft());
    WriteEye(*eyes->CreateChild(RIGHT), face.GetEyes().GetRight());

    const SP<Quessa::ISerializer> mouth = serializer->CreateChild(MOUTH);
    WriteContourObject(*mouth, OUTER, face.GetMouth().GetOuter());
    WriteContourObject(*mouth, INNER, face.GetMouth().GetInner());

    const SP<Quessa::ISerializer> frame = serializer->CreateChild(FRAME);
    // The frame is a pair whose first point is the top left corner and whose second is the bottom
    // right one. The reader rebuilds the pair in that order.
    WritePoint(*frame->CreateChild(TOP_LEFT), face.GetFrame().first);
    WritePoint(*frame->CreateChild(BOTTOM_RIGHT), face.GetFrame().second);
}

void SerializerHelper::Deserialize(const SP<const Quessa::ISerializer>& serializer,
                                   Proc::Face& face)
{
    // The generic contour is turned into an Outline through its point list. The temporary it comes
    // from lives until the end of this statement.
    const Proc::Outline outline(ReadContourObject(serializer, OUTLINE).GetPoints());

    const SP<const Quessa::ISerializer> eyebrowsNode = ChildOf(serializer, EYEBROWS);
    const Proc::Eyebrows eyebrows(ReadContourObject(eyebrowsNode, LEFT),
                                  ReadContourObject(eyebrowsNode, RIGHT));

    const SP<const Quessa::ISerializer> noseNode = ChildOf(serializer, NOSE);
    const Proc::Nose nose(ReadContourObject(noseNode, VERTICAL),
                          ReadContourObject(noseNode, HORIZONTAL));

    const SP<const Quessa::ISerializer> eyesNode = ChildOf(serializer, EYES);
    // Default eyes are passed in place of those of the target face, so nothing of the old face
    // leaks in. With the default pupil of (-1, -1), a stored X of 40 alone gives (40, -1).
    const Proc::Eyes eyes(ReadEye(ChildOf(eyesNode, LEFT), Proc::Eye()),
                          ReadEye(ChildOf(eyesNode, RIGHT), Proc::Eye()));

    const SP<const Quessa::ISerializer> mouthNode = ChildOf(serializer, MOUTH);
    const Proc::Mouth mouth(ReadContourObject(mouthNode, OUTER),
                            ReadContourObject(mouthNode, INNER));

    const SP<const Quessa::ISerializer> frameNode = ChildOf(serializer, FRAME);
    const Proc::Face::Frame frame(
        ReadPoint(ChildOf(frameNode, TOP_LEFT), Proc::FacePoint(0, 0)),
        ReadPoint(ChildOf(frameNode, BOTTOM_RIGHT), Proc::FacePoint(0, 0)));

    // The sole write to the target. Any exception above leaves the previous face whole.
    face = Proc::Face(outline, eyebrows, nose, eyes, mouth, frame);
}

void SerializerHelper::Serialize(const SP<Quessa::ISerializer>& serializer,
                                 const Proc::CropInfo& rect)
{
    RequireTarget(serializer);
    serializer->WriteInt(LEFT, rect.left);
    serializer->WriteInt(RIGHT, rect.right);
    serializer->WriteInt(TOP, rect.top);
    serializer->WriteInt(BOTTOM, rect.bottom);
}

void SerializerHelper::Deserialize(const SP<const Quessa::ISerializer>& serializer,
                                   Proc::CropInfo& rect)
{
    if (!serializer)
        return;
    // All four sides are read before rect changes. With sides left 0, right 100, top 0, bottom 50
    // and just "RIGHT" stored as 80, the result is 0, 80, 0, 50. The sides are unsigned, so a
    // stored -1 does not fit and throws. C++ does not fix the order in which these arguments are
    // evaluated, so with several bad sides the key named in the error may vary.
    const Proc::CropInfo read(ReadStoredInt<std::uint32_t>(*serializer, LEFT, rect.left),
                              ReadStoredInt<std::uint32_t>(*serializer, RIGHT, rect.right),
                              ReadStoredInt<std::uint32_t>(*serializer, TOP, rect.top),
                              ReadStoredInt<std::uint32_t>(*serializer, BOTTOM, rect.bottom));
    rect = read;
}

} // namespace CoreUtil
} // namespace Daxen
} // namespace Kelvor
