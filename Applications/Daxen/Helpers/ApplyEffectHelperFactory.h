// Helpers::ApplyEffectHelperFactory: hands out the apply helper of an effect, chosen by the
// effect's class id from one table; every other id gets the general helper with
// APPLY_WITH_MASK.
#pragma once

#include "Applications/Daxen/Helpers/IApplyEffectHelper.h"
#include "Platform/Core/PerformanceTimer.h"

#include <cstddef>
#include <string>

namespace Kelvor {
namespace Daxen {

class IDaxenUndo;

namespace Helpers {

class ApplyEffectHelperFactory {
public:
    using Creator = SP<IApplyEffectHelper> (*)(Core::PerformanceTimer& timer, SP<IDaxenUndo>& undo);
    struct Row {
        const std::string* classId;
        Creator create;
    };

    // Both are the owner's objects, kept by reference and given to every helper.
    ApplyEffectHelperFactory(Core::PerformanceTimer& timer, SP<IDaxenUndo>& undo);

    // The first row whose id equals classId; no row (also for an empty id): the general
    // helper with APPLY_WITH_MASK. Safe from several threads.
    SP<IApplyEffectHelper> Create(const std::string& classId) const;

    // The table in row order, built on first use.
    static const Row* GetRows(std::size_t& count);

private:
    Core::PerformanceTimer& m_timer;
    SP<IDaxenUndo>& m_undo;
};

} // namespace Helpers
} // namespace Daxen
} // namespace Kelvor
