/*
 * Reshapes the parameters of shape and paste events in place, before the rules of their table row
 * see them. Keys that tell whether single details changed are folded into one flag, keys that are
 * not to be reported are erased, and stored numbers for font effects and colours become readable
 * text. The public functions build on the helpers in the unnamed namespace and keep nothing
 * between calls, so the map passed in carries the whole result.
 */
#include "Applications/Daxen/Helpers/StatisticsShapeHelper.h"

#include "Applications/Daxen/Interfaces/IStatisticsEventHandler.h"
#include "Applications/Daxen/Interfaces/SerializeNames.h"

#include <cstdint>
#include <exception>
#include <initializer_list>
#include <utility>
#include <vector>

namespace Kelvor {
namespace Daxen {
namespace Helpers {

namespace {

using Stat = IStatisticsEventHandler;
namespace Names = SerializeNames;
using Params = StatisticsShapeHelper::Params;
using KeyGroup = std::vector<const std::string*>;

// Pointers, so that the order in which the files' constants are built does not matter.
const KeyGroup g_positionKeys = {
    &Names::PositionType::POSITION_X,
    &Names::PositionType::POSITION_Y,
    &Names::PositionType::ROTATION_ANGLE,
    &Names::PositionType::IS_DEFAULT,
};
const KeyGroup g_sizeKeys = {
    &Names::RenderingTypeBase::WIDTH,
    &Names::RenderingTypeBase::HEIGHT,
};

// Merges the present keys of group into one flag under newKey: "YES" when any was "YES", "NO"
// when some were present, none when no key of the group was.
void ProcessStatisticsParametersReplace(const std::string& newKey, const KeyGroup& group,
                                        Params& params)
{
    // Stays empty until a key of the group is found, which is how an absent group is told apart
    // from an unchanged one.
    std::string flag;
    for (const std::string* key : group) {
        const auto found = params.find(*key);
        if (found == params.end())
            continue;
        // "YES" is final, while "NO" is set only if nothing was found before: "NO", "YES", "NO"
        // ends as "YES". A present key with any other text counts as "NO".
        if (found->second == Stat::VAL_YES)
            flag = Stat::VAL_YES;
        else if (flag.empty())
            flag = Stat::VAL_NO;
        params.erase(found);
    }
    // emplace leaves an entry that already exists under newKey as it is.
    if (!flag.empty())
        params.emplace(newKey, flag);
}

void EraseKeys(Params& params, std::initializer_list<const std::string*> keys)
{
    for (const std::string* key : keys)
        params.erase(*key);
}

std::string FontStyle(int effects)
{
    // Handled apart because the loop below would yield an empty text for 0.
    if (effects == 0)
        return "NONE";
    struct Bit {
        int mask;
        const char* word;
    };
    static constexpr Bit BITS[] = {{0x1, "BOLD"}, {0x2, "ITALIC"}, {0x4, "UNDERLINE"}};
    std::string style;
    // The words follow the order of the table: 5 has the bits 0x1 and 0x4 and gives
    // "BOLD&UNDERLINE".
    for (const Bit& bit : BITS) {
        if ((effects & bit.mask) == 0)
            continue;
        if (!style.empty())
            style += "&";
        style += bit.word;
    }
    return style;
}

// "#" and the four bytes of colour's low 32 bits, lowest first; false when text is no number.
bool HexColour(const std::string& text, std::string& hex)
{
    unsigned long value = 0;
    // std::stoul reports unusable text by throwing; turning that into false lets the caller keep
    // the stored value.
    try {
        std::size_t used = 0;
        value = std::stoul(text, &used);
        if (used == 0)
            return false;
    } catch (const std::exception&) {
        return false;
    }
    static constexpr char DIGITS[] = "0123456789ABCDEF";
    // unsigned long may be wider than 32 bits, so the value is cut to its low 32. Negative text
    // wraps around and keeps its bit pattern: "-1" gives "#FFFFFFFF".
    const auto colour = static_cast<std::uint32_t>(value);
    hex = "#";
    // One byte per round, high digit first: 305419896 is 0x12345678 and becomes "#78563412".
    for (int shift = 0; shift < 32; shift += 8) {
        const unsigned byte = (colour >> shift) & 0xFFu;
        hex += DIGITS[byte >> 4];
        hex += DIGITS[byte & 0xFu];
    }
    return true;
}

} // namespace

void StatisticsShapeHelper::ProcessStatisticsParametersLine(Params& params)
{
    ProcessStatisticsParametersReplace(Stat::KEY_SHAPE_LOCATION_CHANGE, g_positionKeys, params);
    const auto shape = params.find(Names::RenderingTypeArrowShapedInfo::ARROW_SHAPE);
    const bool shaped = shape != params.end();
    // Adding to a map leaves its iterators valid, so shape can still be erased afterwards.
    params.emplace(Stat::KEY_SHAPE_PRESET_ID_STYLE, shaped ? Stat::VAL_SHAPE_PRESET_ID_STYLE_TAPERED
                                                           : Stat::VAL_SHAPE_PRESET_ID_STYLE_BASIC);
    if (shaped)
        params.erase(shape);
}

void StatisticsShapeHelper::ProcessStatisticsParametersFrame(Params& params)
{
    ProcessStatisticsParametersReplace(Stat::KEY_SHAPE_LOCATION_CHANGE, g_positionKeys, params);
    ProcessStatisticsParametersReplace(Stat::KEY_SHAPE_RESIZE, g_sizeKeys, params);
}

void StatisticsShapeHelper::ProcessStatisticsParametersText(Params& params)
{
    ProcessStatisticsParametersReplace(Stat::KEY_SHAPE_LOCATION_CHANGE, g_positionKeys, params);
    const auto effects = params.find(Names::RenderingTypeTextInfo::FONT_EFFECTS);
    if (effects != params.end())
        effects->second = FontStyle(std::stoi(effects->second));
}

void StatisticsShapeHelper::ProcessStatisticsParametersPasteApply(Params& params)
{
    ProcessStatisticsParametersReplace(Stat::KEY_SHAPE_LOCATION_CHANGE, g_positionKeys, params);
    const auto x = params.find(Names::RenderingTypePixmapInfo::SHADOW_OFFSET_X);
    const auto y = params.find(Names::RenderingTypePixmapInfo::SHADOW_OFFSET_Y);
    // A missing offset counts as a change: the flag is "NO" only if both keys are present and both
    // say "NO".
    const bool unchanged = x != params.end() && y != params.end() && x->second == y->second &&
                           x->second == Stat::VAL_NO;
    params.emplace(Stat::KEY_PASTE_SHADOW_ANGLE_CHANGE, unchanged ? Stat::VAL_NO : Stat::VAL_YES);
    // Has to follow the flag above, because the two shadow offsets it was derived from are among
    // the keys erased here.
    EraseKeys(params, {&Names::InfoTypeBase::VISIBLE, &Names::RenderingTypeBase::COLOR,
                       &Names::RenderingTypeBase::SCALE, &Names::RenderingTypeLineBase::STYLE,
                       &Names::RenderingTypeLineBase::THICKNESS,
                       &Names::RenderingTypePixmapInfo::ROUNDING_ENABLED,
                       &Names::RenderingTypePixmapInfo::SHADOW_OFFSET_X,
                       &Names::RenderingTypePixmapInfo::SHADOW_OFFSET_Y});
}

void StatisticsShapeHelper::ProcessStatisticsParametersBalloon(Params& params)
{
    ProcessStatisticsParametersReplace(Stat::KEY_SHAPE_LOCATION_CHANGE, g_positionKeys, params);
    // Width and height are erased rather than merged into a resize flag as for frames, so a
    // balloon's report says nothing about its size.
    EraseKeys(params, {&Names::RenderingTypeBase::COLOR, &Names::RenderingTypeBase::OUTLINE_COLOR,
                       &Names::RenderingTypeBase::WIDTH, &Names::RenderingTypeBase::HEIGHT});
}

void StatisticsShapeHelper::ProcessStatisticsParametersBorder(Params& params)
{
    // These entries hold colour numbers rather than change flags, so the text is replaced under
    // the same key. The border row has no rules of its own that would translate it further.
    for (const std::string* key :
         {&Names::RenderingTypeBase::COLOR, &Names::RenderingTypeBase::OUTLINE_COLOR}) {
        const auto colour = params.find(*key);
        std::string hex;
        if (colour != params.end() && HexColour(colour->second, hex))
            colour->second = std::move(hex);
    }
}

} // namespace Helpers
} // namespace Daxen
} // namespace Kelvor
