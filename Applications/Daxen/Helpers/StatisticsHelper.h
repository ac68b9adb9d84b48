// Helpers::StatisticsHelper: the per-event rules that turn raw statistics parameters into the
// reported ones, held in one table keyed by event name or effect class id.
#pragma once

#include "Applications/Daxen/Interfaces/IEffectSettings.h"
#include "Applications/Daxen/Interfaces/StatisticsVocabulary.h"

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace Kelvor {
namespace Daxen {
namespace Helpers {

class StatisticsHelper {
public:
    using Params = std::map<std::string, std::string>;

    // One table row: which incoming keys are dropped, how the others are renamed and their
    // values translated, and what runs on the parameters before the rules.
    struct StatEvent {
        // The rule for one incoming parameter.
        using StatParameter = StatisticsVocabulary::StatParameter;

        using Preprocess = std::function<void(Params&)>;

        StatEvent(const std::vector<std::string>& removed,
                  const std::map<std::string, StatParameter>& rules, const std::string& name,
                  Preprocess preprocess);

        // The preprocessor that leaves the parameters as they are.
        static void Stub(Params& params);

        // Runs the preprocessor on params, then keeps each parameter (in key order) unless the
        // row or the filtered parameters remove it, renamed and translated by its rule; the
        // first parameter reported under a key wins. A row name replaces name.
        void Process(std::string& name, Params& params) const;

        std::vector<std::string> removed;
        std::map<std::string, StatParameter> rules;
        // When not empty, replaces the caller's event name; no row of the table sets it.
        std::string name;
        Preprocess preprocess;
    };

    // The preprocessor that reports the event without parameters.
    static void RemoveAll(Params& params);

    // The 17 rows, built on first use from the statistics value maps and parameter lists, whose
    // contents they copy; read-only afterwards.
    static const std::map<std::string, StatEvent>& GetStatEventList();

    // out becomes in processed by the row of name (in unchanged without a row); false, with out
    // untouched, when name is a filtered event. May replace name.
    static bool PrepareStatisticsParameters(std::string& name, const Params& in, Params& out);
    // Adds the flattened settings of effect to params (keys already there keep their values),
    // then runs the row of the effect's class id over all of params, or, without a row, drops
    // the filtered parameters from it. False, changing nothing, when name is a filtered event.
    static bool PrepareStatisticsParameters(std::string& name,
                                            const SP<const IEffectSettings>& effect,
                                            Params& params);
    // False for a painter class id whose strokes send no statistics.
    static bool CheckPaintTool(const std::string& toolName);
};

} // namespace Helpers
} // namespace Daxen
} // namespace Kelvor
