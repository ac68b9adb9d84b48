// The shape statistics preprocessors: key groups merged into change flags, the arrow style,
// font styles spelled out, border colours in hexadecimal, and the keys each one drops.
#include "Applications/Daxen/Helpers/StatisticsShapeHelper.h"

#include <gtest/gtest.h>

#include <stdexcept>

using Kelvor::Daxen::Helpers::StatisticsShapeHelper;
using Params = StatisticsShapeHelper::Params;

namespace {

using Preprocessor = void (*)(Params&);

// One row of the table: a preprocessor, the map it is given and the complete map it must leave
// behind.
struct Case {
    const char* what;
    // A plain function pointer, not a pointer to member, so each preprocessor in the table has to
    // be a static member that edits the map in place.
    Preprocessor preprocess;
    Params in;
    // The whole map, not just the interesting keys: a source key that was merged away must be
    // missing here and an untouched key must still be listed. The shaped arrow, for example, keeps
    // Width, while the frame row turns Width into RESIZE.
    Params expected;
};

// Worked values for the numeric rows. Font effects are bits: 5 is 1 + 4 and gives BOLD&UNDERLINE,
// 7 adds 2 for ITALIC, and 8 sets none of the three, which gives an empty text and not NONE; NONE
// stands for 0 alone. Colours are written from the lowest byte up: 256 is 0x00000100, so its bytes
// read 00 01 00 00. 4294967551 is 2^32 + 255, and its low 32 bits give the same text as 255. The
// shadow angle counts as unchanged only in the rows where both offsets are present and NO.
const Case CASES[] = {
    // The merge of a key group: any YES wins, present keys without YES give NO.
    {"a moved frame",
     &StatisticsShapeHelper::ProcessStatisticsParametersFrame,
     {{"PositionX", "NO"}, {"RotationAngle", "YES"}},
     {{"LOCATION_CHANGE", "YES"}}},
    {"a position that is no flag counts as unchanged",
     &StatisticsShapeHelper::ProcessStatisticsParametersFrame,
     {{"PositionX", "12.5"}},
     {{"LOCATION_CHANGE", "NO"}}},
    {"no position keys, no location flag",
     &StatisticsShapeHelper::ProcessStatisticsParametersFrame,
     {{"Color", "1"}},
     {{"Color", "1"}}},
    {"an unchanged size",
     &StatisticsShapeHelper::ProcessStatisticsParametersFrame,
     {{"Width", "NO"}, {"Height", "NO"}},
     {{"RESIZE", "NO"}}},
    {"a flag already there is kept",
     &StatisticsShapeHelper::ProcessStatisticsParametersFrame,
     {{"PositionY", "YES"}, {"LOCATION_CHANGE", "host"}},
     {{"LOCATION_CHANGE", "host"}}},
    // Lines and arrows.
    {"a plain arrow",
     &StatisticsShapeHelper::ProcessStatisticsParametersLine,
     {{"PositionDefault", "NO"}},
     {{"LOCATION_CHANGE", "NO"}, {"PRESET_ID_STYLE", "BASIC"}}},
    {"a shaped arrow",
     &StatisticsShapeHelper::ProcessStatisticsParametersLine,
     {{"ArrowShape", "0"}, {"Width", "YES"}},
     {{"PRESET_ID_STYLE", "TAPERED"}, {"Width", "YES"}}},
    {"a style already there is kept",
     &StatisticsShapeHelper::ProcessStatisticsParametersLine,
     {{"ArrowShape", "1"}, {"PRESET_ID_STYLE", "host"}},
     {{"PRESET_ID_STYLE", "host"}}},
    // Texts.
    {"no font effects",
     &StatisticsShapeHelper::ProcessStatisticsParametersText,
     {{"FontEffects", "0"}},
     {{"FontEffects", "NONE"}}},
    {"bold and underlined",
     &StatisticsShapeHelper::ProcessStatisticsParametersText,
     {{"FontEffects", "5"}},
     {{"FontEffects", "BOLD&UNDERLINE"}}},
    {"all three",
     &StatisticsShapeHelper::ProcessStatisticsParametersText,
     {{"FontEffects", "7"}},
     {{"FontEffects", "BOLD&ITALIC&UNDERLINE"}}},
    {"only bits that have no word",
     &StatisticsShapeHelper::ProcessStatisticsParametersText,
     {{"FontEffects", "8"}},
     {{"FontEffects", ""}}},
    {"a number with trailing text",
     &StatisticsShapeHelper::ProcessStatisticsParametersText,
     {{"FontEffects", " 2px"}, {"PositionX", "YES"}},
     {{"FontEffects", "ITALIC"}, {"LOCATION_CHANGE", "YES"}}},
    // Pasted pictures.
    {"a paste without shadow offsets",
     &StatisticsShapeHelper::ProcessStatisticsParametersPasteApply,
     {{"Visible", "YES"},
      {"Color", "1"},
      {"Scale", "1"},
      {"Style", "0"},
      {"Thickness", "2"},
      {"RoundingEnabled", "NO"},
      {"Shadow", "YES"}},
     {{"SHADOW_ANGLE_CHANGE", "YES"}, {"Shadow", "YES"}}},
    {"both offsets unchanged",
     &StatisticsShapeHelper::ProcessStatisticsParametersPasteApply,
     {{"ShadowOffsetX", "NO"}, {"ShadowOffsetY", "NO"}},
     {{"SHADOW_ANGLE_CHANGE", "NO"}}},
    {"both offsets changed",
     &StatisticsShapeHelper::ProcessStatisticsParametersPasteApply,
     {{"ShadowOffsetX", "YES"}, {"ShadowOffsetY", "YES"}},
     {{"SHADOW_ANGLE_CHANGE", "YES"}}},
    {"one offset unchanged",
     &StatisticsShapeHelper::ProcessStatisticsParametersPasteApply,
     {{"ShadowOffsetX", "NO"}},
     {{"SHADOW_ANGLE_CHANGE", "YES"}}},
    {"an angle flag already there is kept",
     &StatisticsShapeHelper::ProcessStatisticsParametersPasteApply,
     {{"ShadowOffsetX", "NO"}, {"ShadowOffsetY", "NO"}, {"SHADOW_ANGLE_CHANGE", "host"}},
     {{"SHADOW_ANGLE_CHANGE", "host"}}},
    // Balloons: no size flag, colours and size go.
    {"a balloon",
     &StatisticsShapeHelper::ProcessStatisticsParametersBalloon,
     {{"Color", "1"},
      {"OutlineColor", "2"},
      {"Width", "YES"},
      {"Height", "NO"},
      {"PositionX", "NO"},
      {"Style", "1"}},
     {{"LOCATION_CHANGE", "NO"}, {"Style", "1"}}},
    // Borders: bytes lowest first, two upper-case digits each; no location flag.
    {"border colours",
     &StatisticsShapeHelper::ProcessStatisticsParametersBorder,
     {{"Color", "255"}, {"OutlineColor", "256"}, {"PositionX", "YES"}},
     {{"Color", "#FF000000"}, {"OutlineColor", "#00010000"}, {"PositionX", "YES"}}},
    {"a colour that is no number stays",
     &StatisticsShapeHelper::ProcessStatisticsParametersBorder,
     {{"Color", "0"}, {"OutlineColor", "red"}},
     {{"Color", "#00000000"}, {"OutlineColor", "red"}}},
    {"only the low 32 bits count",
     &StatisticsShapeHelper::ProcessStatisticsParametersBorder,
     {{"Color", "4294967551"}},
     {{"Color", "#FF000000"}}},
};

} // namespace

// Compares whole maps, so a key that a preprocessor forgets to drop fails its row just as a wrong
// value does.
TEST(StatisticsShapeHelper, EachPreprocessorEditsTheMapAsItsRuleSays)
{
    for (const Case& c : CASES) {
        // Adds the row's description to a failure, since all rows fail at the same source line.
        SCOPED_TRACE(c.what);
        // The table is const and the preprocessors write into their argument, so each row works on
        // its own copy.
        Params params = c.in;
        c.preprocess(params);
        EXPECT_EQ(params, c.expected);
    }
}

// Fixes the order of work inside the text preprocessor. The position keys are merged before the
// font effect is parsed, so a parse error leaves a map that is already partly edited. A caller
// that catches the exception finds PositionX gone and LOCATION_CHANGE set, with FontEffects still
// holding its old text.
TEST(StatisticsShapeHelper, AFontEffectThatIsNoNumberThrowsAfterTheLocationWasMerged)
{
    struct Throwing {
        const char* value;
        // Selects the expected exception: "abc" has no digits to convert and gives
        // invalid_argument, while 99999999999 is a number that does not fit in 32 bits and gives
        // out_of_range.
        bool outOfRange;
    };
    for (const Throwing& c : {Throwing{"abc", false}, Throwing{"99999999999", true}}) {
        SCOPED_TRACE(c.value);
        Params params = {{"FontEffects", c.value}, {"PositionX", "YES"}};
        // EXPECT_THROW takes the exception as a type, which a table cannot hold as a value, so a
        // flag chooses between two calls.
        if (c.outOfRange)
            EXPECT_THROW(StatisticsShapeHelper::ProcessStatisticsParametersText(params),
                         std::out_of_range);
        else
            EXPECT_THROW(StatisticsShapeHelper::ProcessStatisticsParametersText(params),
                         std::invalid_argument);
        // The failed value must stay as it was, neither erased nor replaced by a word.
        EXPECT_EQ(params, (Params{{"FontEffects", c.value}, {"LOCATION_CHANGE", "YES"}}));
    }
}
