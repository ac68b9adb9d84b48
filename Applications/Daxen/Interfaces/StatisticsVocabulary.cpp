/*
 * Holds the lookup tables that decide which statistics are dropped and how stored keys and values
 * are worded when reported. Filters are plain name lists tested with Contains, value maps
 * translate one raw text into another, and parameter lists join a new key with an optional value
 * map. The accessors return references to tables built on the first call, and the line and text
 * lists copy the value maps they use while they are being built.
 */
#include "Applications/Daxen/Interfaces/StatisticsVocabulary.h"

#include "Applications/Daxen/Interfaces/IEffectSettings.h"
#include "Applications/Daxen/Interfaces/IStatisticsEventHandler.h"
#include "Applications/Daxen/Interfaces/SerializeNames.h"
#include "Platform/Proc/EffectSettings/All.h"

#include <algorithm>

// Every table is a function-local static: the constants it reads are built by other source
// files, so it must not be built by this file's own static initialiser.

namespace Kelvor {
namespace Daxen {
namespace StatisticsVocabulary {

namespace {

using Stat = IStatisticsEventHandler;
namespace Names = SerializeNames;

// A rule that renames a key and keeps its values.
StatParameter Renamed(const std::string& newKey)
{
    // The empty map means that no value has an entry, so values are reported as they come.
    return StatParameter({}, newKey);
}

} // namespace

// Parameters and members share their names: in the initialiser list the outer name is the member
// and the inner one the argument. The map is copied, so a rule does not depend on the table it was
// made from.
StatParameter::StatParameter(const ValueMap& values, const std::string& newKey)
    : values(values), newKey(newKey)
{
}

// A linear scan that respects case, adequate for lists of one or two entries. An event name
// without its suffix does not match an entry that was built with one.
bool Contains(const Filter& filter, const std::string& entry)
{
    return std::find(filter.begin(), filter.end(), entry) != filter.end();
}

const Filter& FilteredEvents()
{
    // The entries are complete event names, joined from a base and the applied suffix. The first
    // base is a settings class id and the second an event name, so callers must pass the joined
    // form. Since C++11 such a local static is initialised once even when several threads make the
    // first call together.
    static const Filter s_filteredEvents = {
        Proc::SettingsEffectRemoveBackground::CLASS_ID + Stat::SUFFIX_APPLIED,
        Stat::NAME_EFFECT_CLICK + Stat::SUFFIX_APPLIED,
    };
    return s_filteredEvents;
}

const Filter& FilteredStatisticSettings()
{
    // Built from a statistics name and not from a class id as in FilteredEvents, so an entry of
    // one list does not stand in for one in the other.
    static const Filter s_filteredStatisticSettings = {
        Stat::NAME_BACKGROUND_RM + Stat::SUFFIX_APPLIED,
    };
    return s_filteredStatisticSettings;
}

const Filter& FilteredParameters()
{
    // These are bare parameter keys, without the suffix that the two event filters append.
    static const Filter s_filteredParameters = {
        IEffectSettings::IMPL_NAME,
        IEffectSettings::HELPER_SETTINGS,
    };
    return s_filteredParameters;
}

const ValueMap& LineStyleMapping()
{
    // Keys are compared as text, so "1" is found but "01" is not. A number outside "0" to "4" has
    // no word and is reported as it is.
    static const ValueMap g_lineStyleMapping = {
        {"0", Stat::VAL_SHAPE_LINE_STYLE_SOLID},      {"1", Stat::VAL_SHAPE_LINE_STYLE_DASH},
        {"2", Stat::VAL_SHAPE_LINE_STYLE_DOT},        {"3", Stat::VAL_SHAPE_LINE_STYLE_DASHDOT},
        {"4", Stat::VAL_SHAPE_LINE_STYLE_DASHDOTDOT},
    };
    return g_lineStyleMapping;
}

const ValueMap& InvertBoolMapping()
{
    // Both directions are needed, since a value without an entry would pass through uninverted.
    static const ValueMap g_invertBoolMapping = {
        {Stat::VAL_YES, Stat::VAL_NO},
        {Stat::VAL_NO, Stat::VAL_YES},
    };
    return g_invertBoolMapping;
}

const ValueMap& SizeUOMMapping()
{
    // The stored unit numbers: "2" is centimetres and "3" inches, out of the words' order.
    static const ValueMap g_sizeUOMMapping = {
        {"0", Stat::VAL_RESIZE_UNITS_PIXELS}, {"1", Stat::VAL_RESIZE_UNITS_PERCENTS},
        {"3", Stat::VAL_RESIZE_UNITS_INCHES}, {"2", Stat::VAL_RESIZE_UNITS_CM},
        {"4", Stat::VAL_RESIZE_UNITS_MM},     {"5", Stat::VAL_RESIZE_UNITS_POINTS},
    };
    // The map sorts by key, so the order in which the entries are listed above has no effect on
    // lookups.
    return g_sizeUOMMapping;
}

const ParameterList& ApplyPasteEventParameterList()
{
    // These rules rename keys without translating values. RADIUS here is the pixmap key, not the
    // rectangle's key of the same name.
    static const ParameterList g_applyPasteEventParameterList = {
        {Names::RenderingTypePixmapInfo::SHADOW, Renamed(Stat::KEY_PASTE_SHADOW)},
        {Names::RenderingTypePixmapInfo::SHADOW_COLOR,
         Renamed(Stat::KEY_PASTE_SHADOW_COLOUR_CHANGE)},
        {Names::RenderingTypePixmapInfo::RADIUS, Renamed(Stat::KEY_PASTE_ROUNDED_CORNERS)},
        {Names::RenderingTypePixmapInfo::SHADOW_INTENSITY,
         Renamed(Stat::KEY_PASTE_SHADOW_BLUR_CHANGE)},
        {Names::RenderingTypeLineBase::OUTLINE_THICKNESS, Renamed(Stat::KEY_PASTE_OUTLINE)},
        {Names::RenderingTypeBase::OUTLINE_COLOR, Renamed(Stat::KEY_PASTE_OUTLINE_COLOUR_CHANGE)},
    };
    return g_applyPasteEventParameterList;
}

const ParameterList& LineInfoEventParameterList()
{
    // Two rules also translate the value: STYLE "2" is reported as the dot word under the line
    // style key, and VISIBLE with NO becomes YES under the deleted key. Calling the accessors here
    // makes sure those maps are built before they are copied. Each stored key can have one rule,
    // because a std::map ignores a second entry with an equal key.
    static const ParameterList g_lineInfoEventParameterList = {
        {Names::RenderingTypeBase::COLOR, Renamed(Stat::KEY_SHAPE_COLOR_CHANGE)},
        {Names::RenderingTypeBase::OUTLINE_COLOR, Renamed(Stat::KEY_SHAPE_OUTLINE_COLOR_CHANGE)},
        {Names::RenderingTypeLineInfo::LENGTH, Renamed(Stat::KEY_SHAPE_LENGTH_CHANGE)},
        {Names::RenderingTypeLineBase::OUTLINE_THICKNESS,
         Renamed(Stat::KEY_SHAPE_OUTLINE_WIDTH_CHANGE)},
        {Names::RenderingTypeLineBase::THICKNESS, Renamed(Stat::KEY_SHAPE_WIDTH_CHANGE)},
        {Names::RenderingTypeLineBase::STYLE,
         StatParameter(LineStyleMapping(), Stat::KEY_SHAPE_LINE_STYLE)},
        // A shape that is no longer visible has been deleted.
        {Names::InfoTypeBase::VISIBLE, StatParameter(InvertBoolMapping(), Stat::KEY_SHAPE_DELETED)},
    };
    return g_lineInfoEventParameterList;
}

const ParameterList& TextInfoEventParameterList()
{
    // Colour, outline and deletion share their reported keys with the line list, so those changes
    // look alike for both kinds of shape. The outline width comes from OUTLINE_SIZE here, where
    // lines use OUTLINE_THICKNESS.
    static const ParameterList g_textInfoEventParameterList = {
        {Names::RenderingTypeBase::COLOR, Renamed(Stat::KEY_SHAPE_COLOR_CHANGE)},
        {Names::RenderingTypeBase::OUTLINE_COLOR, Renamed(Stat::KEY_SHAPE_OUTLINE_COLOR_CHANGE)},
        {Names::RenderingTypeTextInfo::FONT_SIZE, Renamed(Stat::KEY_SHAPE_TEXT_SIZE_CHANGE)},
        {Names::RenderingTypeTextInfo::FONT, Renamed(Stat::KEY_SHAPE_TEXT_FONT)},
        {Names::RenderingTypeTextInfo::FONT_EFFECTS, Renamed(Stat::KEY_SHAPE_TEXT_FONT_STYLE)},
        {Names::RenderingTypeTextInfo::TEXT_ALIGNMENT,
         Renamed(Stat::KEY_SHAPE_TEXT_ALIGNMENT_CHANGE)},
        {Names::RenderingTypeTextInfo::OUTLINE_SIZE, Renamed(Stat::KEY_SHAPE_OUTLINE_WIDTH_CHANGE)},
        {Names::RenderingTypeTextInfo::BORDER_SIZE,
         Renamed(Stat::KEY_SHAPE_TEXT_BORDER_SIZE_CHANGE)},
        {Names::InfoTypeBase::VISIBLE, StatParameter(InvertBoolMapping(), Stat::KEY_SHAPE_DELETED)},
    };
    return g_textInfoEventParameterList;
}

} // namespace StatisticsVocabulary
} // namespace Daxen
} // namespace Kelvor
