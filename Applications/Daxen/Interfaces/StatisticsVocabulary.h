// The load-time tables of the statistics channel: the filters that drop events, parameters and
// paint tools, the value maps that translate raw values into reported words, and the parameter
// lists that rename stored shape keys. Each is built on first use and read-only afterwards.
#pragma once

#include "Applications/Daxen/Foundation/Export.h"

#include <map>
#include <string>
#include <vector>

namespace Kelvor {
namespace Daxen {
namespace StatisticsVocabulary {

using Filter = std::vector<std::string>;
using ValueMap = std::map<std::string, std::string>;

// The rule for one incoming parameter of a statistics event.
struct DAXEN_EXPORT StatParameter {
    StatParameter(const ValueMap& values, const std::string& newKey);

    // Raw value to reported value; a value without an entry is reported unchanged.
    ValueMap values;
    // Empty keeps the incoming key.
    std::string newKey;
};

using ParameterList = std::map<std::string, StatParameter>;

// Membership is exact string equality.
bool Contains(const Filter& filter, const std::string& entry);

// Event names for which no parameters are prepared and nothing is sent.
const Filter& FilteredEvents();
// Apply-event names (statistics name plus suffix) for which no apply statistics are sent.
const Filter& FilteredStatisticSettings();
// Keys removed from every parameter map built from an effect.
const Filter& FilteredParameters();
// Painter class ids whose strokes send no paint statistics. This filter and the four tool-name
// maps below are derived from the painter catalogue and defined beside it
// (Painters/Settings/StatisticsToolNames.cpp).
const Filter& FilteredPaintTool();

// Stored line style ("0" to "4") to its reported word.
const ValueMap& LineStyleMapping();
// Visible to deleted: YES and NO swapped.
const ValueMap& InvertBoolMapping();
// Stored resize unit ("0" to "5") to its reported word.
const ValueMap& SizeUOMMapping();
// Painter class ids to the reported tool names of the selection, object-removal,
// background-removal and retouch tools.
const ValueMap& SelectionToolNameMapping();
const ValueMap& InpaintBrushMapping();
const ValueMap& RemoveBackgroundBrushMapping();
const ValueMap& RetouchBrushMapping();

// Stored shape keys to the statistics keys their values are reported under.
const ParameterList& ApplyPasteEventParameterList();
const ParameterList& LineInfoEventParameterList();
const ParameterList& TextInfoEventParameterList();

} // namespace StatisticsVocabulary
} // namespace Daxen
} // namespace Kelvor
