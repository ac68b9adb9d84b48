// Test helpers for shape items: stored forms with the write-defaults flag off, handles stored
// as child objects and read back through the session text, transpose settings.
#pragma once

#include "Applications/Daxen/CoreSettings/ShapeInfo/ArrowInfo.h"
#include "Applications/Daxen/CoreSettings/ShapeInfo/BalloonInfo.h"
#include "Applications/Daxen/CoreSettings/ShapeInfo/BorderInfo.h"
#include "Applications/Daxen/CoreSettings/ShapeInfo/CollageInfo.h"
#include "Applications/Daxen/CoreSettings/ShapeInfo/EllipseInfo.h"
#include "Applications/Daxen/CoreSettings/ShapeInfo/ForegroundInfo.h"
#include "Applications/Daxen/CoreSettings/ShapeInfo/GroupInfo.h"
#include "Applications/Daxen/CoreSettings/ShapeInfo/LassoInfo.h"
#include "Applications/Daxen/CoreSettings/ShapeInfo/LineInfo.h"
#include "Applications/Daxen/CoreSettings/ShapeInfo/MarkerInfo.h"
#include "Applications/Daxen/CoreSettings/ShapeInfo/PixmapInfo.h"
#include "Applications/Daxen/CoreSettings/ShapeInfo/RectangleInfo.h"
#include "Applications/Daxen/CoreSettings/ShapeInfo/ShapeInfo.h"
#include "Applications/Daxen/CoreSettings/ShapeInfo/ShapedArrowInfo.h"
#include "Applications/Daxen/CoreSettings/ShapeInfo/TextInfo.h"
#include "Applications/Daxen/CoreSettings/ShapeInfo/TranscalableImageInfo.h"
#include "Platform/Core/PropertySerializer.h"
#include "Platform/Proc/EffectSettings/TableSettings.h"
#include "tests/Applications/Daxen/StoredForm.h"

#include <functional>
#include <string>
#include <vector>

namespace DaxenTest {

// The record's node with the write-defaults flag as given.
inline Kelvor::Core::Property WriteWith(const Kelvor::Quessa::ISerializableBase& record,
                                        bool writeDefaults)
{
    Kelvor::Core::Property tree;
    // An object node, so that a record writing nothing shows as {}.
    tree.MakeObject();
    const auto serializer = Kelvor::Quessa::SerializerProperty::Create(tree);
    serializer->WriteDefaultsFlag() = writeDefaults;
    record.Serialize(serializer);
    return tree;
}

// The compact session text of the record's node.
inline std::string StoredText(const Kelvor::Quessa::ISerializableBase& record,
                              bool writeDefaults = false)
{
    return Kelvor::Core::PropertySerializer::ToText(WriteWith(record, writeDefaults), false);
}

// A tree holding the handle under "Item", as the stored session holds shapes.
inline Kelvor::Core::Property StoreHandle(const Kelvor::Daxen::ShapeInfo& handle,
                                          bool writeDefaults = true)
{
    Kelvor::Core::Property tree;
    const auto serializer = Kelvor::Quessa::SerializerProperty::Create(tree);
    serializer->WriteDefaultsFlag() = writeDefaults;
    serializer->WriteObject("Item", handle);
    return tree;
}

// The handle stored under "Item" of tree, read through the session text form.
inline Kelvor::Daxen::ShapeInfo LoadHandle(const Kelvor::Core::Property& tree)
{
    const Kelvor::Core::Property text = ThroughText(tree);
    Kelvor::Daxen::ShapeInfo handle;
    handle.Deserialize(Kelvor::Quessa::SerializerProperty::Create(text)->GetChild("Item"));
    return handle;
}

// A node from session text whose root holds the item's keys under "Item" with a class name.
inline Kelvor::Core::Property ItemNode(const std::string& className, const std::string& keys)
{
    return Kelvor::Core::PropertySerializer::FromText(
        "{\"Item\":{\"@class\":\"" + className + "\"" + (keys.empty() ? "" : ",") + keys + "}}");
}

// The fifteen kinds as the stored format fixes them: bit, stored class name, creator.
struct KindRow {
    Kelvor::Daxen::ShapeType type;
    const char* name;
    std::function<Kelvor::SP<Kelvor::Daxen::ShapeInfoBase>(Kelvor::Daxen::IToolsId::Value)> create;
};

inline const std::vector<KindRow>& Kinds()
{
    using namespace Kelvor::Daxen;
    static const std::vector<KindRow> rows = {
        {ShapeType(0x4), "ArrowInfo", &ArrowInfo::Create},
        {ShapeType(0x200), "BalloonInfo", &BalloonInfo::Create},
        {ShapeType(0x1000), "BorderInfo", &BorderInfo::Create},
        {ShapeType(0x2000), "CollageInfo", &CollageInfo::Create},
        {ShapeType(0x10), "EllipseInfo", &EllipseInfo::Create},
        {ShapeType(0x100), "ForegroundInfo", &ForegroundInfo::Create},
        {ShapeType(0x800), "GroupInfo", &GroupInfo::Create},
        {ShapeType(0x400), "LassoInfo", &LassoInfo::Create},
        {ShapeType(0x2), "LineInfo", &LineInfo::Create},
        {ShapeType(0x20), "MarkerInfo", &MarkerInfo::Create},
        {ShapeType(0x80), "PixmapInfo", &PixmapInfo::Create},
        {ShapeType(0x8), "RectangleInfo", &RectangleInfo::Create},
        {ShapeType(0x40), "ShapedArrow", &ShapedArrowInfo::Create},
        {ShapeType(0x1), "TextInfo", &TextInfo::Create},
        {ShapeType(0x4000), "TranscalableImageInfo", &TranscalableImageInfo::Create},
    };
    return rows;
}

inline Kelvor::Proc::SettingsEffectTranspose QuarterTurns(int count)
{
    Kelvor::Proc::SettingsEffectTranspose transpose;
    transpose.SetQuarterTurns(count);
    return transpose;
}

} // namespace DaxenTest
