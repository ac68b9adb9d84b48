// Helpers::StatisticsShapeHelper: the preprocessors that the statistics event table runs on the
// parameters of shape and paste events before its key rules.
#pragma once

#include "Applications/Daxen/Foundation/Export.h"

#include <map>
#include <string>

namespace Kelvor {
namespace Daxen {
namespace Helpers {

// Each preprocessor edits the map in place. Keys are the stored shape keys; values "YES" and
// "NO" are read as change flags. Missing keys are never errors: a step acts on the keys present.
// The key groups they read are built at load and read-only, so any thread may run them on a map
// of its own.
class DAXEN_EXPORT StatisticsShapeHelper {
public:
    using Params = std::map<std::string, std::string>;

    // Arrows and lines: the position keys merged into "LOCATION_CHANGE"; "PRESET_ID_STYLE" is
    // "TAPERED" for a shaped arrow ("ArrowShape" present, then removed), else "BASIC".
    static void ProcessStatisticsParametersLine(Params& params);
    // Frames and highlighters: the position keys into "LOCATION_CHANGE", width and height into
    // "RESIZE".
    static void ProcessStatisticsParametersFrame(Params& params);
    // Texts: the position keys into "LOCATION_CHANGE"; "FontEffects" spelled out from its bits
    // ("NONE" for 0, else "BOLD", "ITALIC", "UNDERLINE" joined by "&"). A "FontEffects" that is
    // not a decimal int throws std::invalid_argument or std::out_of_range, with the location
    // already merged.
    static void ProcessStatisticsParametersText(Params& params);
    // Pasted pictures: the position keys into "LOCATION_CHANGE"; "SHADOW_ANGLE_CHANGE" is "NO"
    // only when both shadow offsets are "NO"; the keys a pasted picture does not report go.
    static void ProcessStatisticsParametersPasteApply(Params& params);
    // Text balloons: the position keys into "LOCATION_CHANGE"; colours and size go.
    static void ProcessStatisticsParametersBalloon(Params& params);
    // Borders: "Color" and "OutlineColor" as "#" and their four bytes, lowest first, in
    // upper-case hexadecimal; a value that is not a number stays as it is.
    static void ProcessStatisticsParametersBorder(Params& params);
};

} // namespace Helpers
} // namespace Daxen
} // namespace Kelvor
