// Helpers::StatisticsHelper: the per-event rules that turn raw statistics parameters into the
// reported ones, held in one table keyed by event name or effect class id.
#pragma once

#include "Applications/Daxen/Foundation/Export.h"
#include "Applications/Daxen/Interfaces/IEffectSettings.h"
#include "Applications/Daxen/Interfaces/StatisticsVocabulary.h"
#include "Platform/Core/Property.h"

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace Kelvor {
namespace Daxen {
namespace Helpers {

// Every function is static and touches only the maps passed in and tables that are built on
// first use and read-only afterwards, so any thread may call them at once on maps of its own.
class DAXEN_EXPORT StatisticsHelper {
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
        // first parameter reported under a key wins. A row name replaces name. An empty
        // preprocessor throws std::bad_function_call; a preprocessor's exception passes with
        // params as the preprocessor left it.
        void Process(std::string& name, Params& params) const;

        std::vector<std::string> removed;
        std::map<std::string, StatParameter> rules;
        // When not empty, replaces the caller's event name; no row of the table sets it.
        std::string name;
        Preprocess preprocess;
    };

    // A read-only table of the statistics vocabulary, reached through the function that builds
    // it on first use. It holds only that function's address, so it is usable from any static
    // initialiser; the table itself is the vocabulary's, not a copy.
    template <typename Table>
    class TableView {
    public:
        using Accessor = const Table& (*)();
        constexpr explicit TableView(Accessor accessor) : m_accessor(accessor) {}
        const Table& operator*() const { return m_accessor(); }
        const Table* operator->() const { return &m_accessor(); }

    private:
        Accessor m_accessor;
    };
    using Filter = StatisticsVocabulary::Filter;

    // Event names for which no parameters are prepared (the prepare operations return false).
    static const TableView<Filter> s_filteredEvents;
    // Apply-event names (statistics name and suffix) for which an application sends nothing.
    static const TableView<Filter> s_filteredStatisticSettings;
    // Keys that never reach a report.
    static const TableView<Filter> s_filteredParameters;
    // Painter class ids whose strokes send no statistics.
    static const TableView<Filter> s_filteredPaintTool;
    // The 17 rows, keyed by event name or effect class id.
    static const TableView<std::map<std::string, StatEvent>> s_statEventList;

    // The preprocessor that reports the event without parameters.
    static void RemoveAll(Params& params);

    // The table that s_statEventList shows, built on first use from the statistics value maps
    // and parameter lists, whose contents its rows copy.
    static const std::map<std::string, StatEvent>& GetStatEventList();

    // out becomes in processed by the row of name (in unchanged without a row; in and out may
    // be one map); false, with out untouched, when name is a filtered event. May replace name.
    static bool PrepareStatisticsParameters(std::string& name, const Params& in, Params& out);
    // Adds the flattened settings of effect to params (keys already there keep their values),
    // then runs the row of the effect's class id over all of params, or, without a row, drops
    // the filtered parameters from it. False, changing nothing, when name is a filtered event.
    static bool PrepareStatisticsParameters(std::string& name,
                                            const SP<const IEffectSettings>& effect,
                                            Params& params);
    // Adds the direct children of tree: flags as "YES" or "NO", scalar values as their text;
    // children without a value of their own, and empty texts, are left out. Keys already in
    // params keep their values.
    static void PrepareStatisticsParameters(const Core::Property& tree, Params& params);
    // False for a painter class id whose strokes send no statistics.
    static bool CheckPaintTool(const std::string& toolName);
};

} // namespace Helpers
} // namespace Daxen
} // namespace Kelvor
