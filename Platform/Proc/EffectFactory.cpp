/*
 * Keeps three registries of effect creators, one for each input kind, and builds effects by
 * looking up a creator and running it. Class ids map to ordered lists of named creators, and that
 * order is what callers get when they ask for the implementations. The factory guards the three
 * registries with one reader-writer lock, held for lookups and changes but not while a creator
 * runs. Scoped registrations sit on top: they work on the factory of the core manager, save what
 * they displace and put it back on destruction.
 */
#include "Platform/Proc/EffectFactory.h"

#include "Platform/Core/CoreManager.h"

#include <map>
#include <mutex>
#include <shared_mutex>
#include <tuple>
#include <utility>

namespace Kelvor {
namespace Proc {
namespace {

// Holds the creators of one input kind and does no locking of its own, so each call must be made
// under the mutex of the owning factory. No class id is kept with an empty list: Add fills a new
// one at once and Remove drops it with its last entry.
template <class Creator>
class Registry {
public:
    std::vector<std::string> List(const std::string& classId) const
    {
        std::vector<std::string> names;
        // A lookup with find leaves the map unchanged for an unknown class id, where operator[]
        // would insert an empty list and could not be used in a const method.
        auto found = m_rows.find(classId);
        if (found != m_rows.end())
            for (const auto& row : found->second)
                names.push_back(row.first);
        return names;
    }

    Creator Find(const std::string& classId, const std::string& implName) const
    {
        auto found = m_rows.find(classId);
        if (found != m_rows.end())
            for (const auto& row : found->second)
                if (row.first == implName)
                    return row.second;
        // An empty std::function stands for "not registered"; Create and the scoped registration
        // both test for it.
        return {};
    }

    void Add(const std::string& classId, const std::string& implName, Creator creator)
    {
        // Creates the list on the first registration for this class id.
        auto& rows = m_rows[classId];
        for (auto& row : rows)
            if (row.first == implName) {
                // Overwriting in place keeps the position and so the preference. With A and B
                // registered, adding A again leaves A, B with a new creator for A, while adding C
                // gives A, B, C.
                row.second = std::move(creator);
                return;
            }
        rows.emplace_back(implName, std::move(creator));
    }

    bool Remove(const std::string& classId, const std::string& implName)
    {
        auto found = m_rows.find(classId);
        if (found == m_rows.end())
            return false;
        auto& rows = found->second;
        for (auto row = rows.begin(); row != rows.end(); ++row)
            if (row->first == implName) {
                // Erasing invalidates the loop iterator, so the method must return without
                // advancing it. One match is enough because Add never stores a name twice in a
                // list.
                rows.erase(row);
                if (rows.empty())
                    m_rows.erase(found);
                return true;
            }
        return false;
    }

private:
    // Class id to (implementation name, creator) pairs. A vector keeps the pairs in registration
    // order, which a map keyed by name would lose; names are searched linearly.
    std::map<std::string, std::vector<std::pair<std::string, Creator>>> m_rows;
};

// Serves both failures of Create: no creator found, and a creator that returned null.
[[noreturn]] void ThrowUnknown(const std::string& classId, const std::string& implName)
{
    BOOST_THROW_EXCEPTION(
        AddStack(EffectException("No effect implementation '" + implName + "' for " + classId)));
}

class EffectFactory : public IEffectFactory, public RefCountImpl {
public:
    std::vector<std::string> GetOneInputImplementations(const std::string& classId) const override
    {
        // Readers share the lock, and the names are copied out under it, so the caller holds a
        // snapshot that later registrations do not change.
        std::shared_lock<std::shared_mutex> lock(m_mutex);
        return m_one.List(classId);
    }
    std::vector<std::string> GetTwoInputImplementations(const std::string& classId) const override
    {
        std::shared_lock<std::shared_mutex> lock(m_mutex);
        return m_two.List(classId);
    }
    std::vector<std::string> GetVarInputImplementations(const std::string& classId) const override
    {
        std::shared_lock<std::shared_mutex> lock(m_mutex);
        return m_var.List(classId);
    }

    SP<IOneInputEffectVideo> CreateOneInputEffect(const std::string& classId,
                                                  const std::string& implName,
                                                  const EffectArgument& argument) const override
    {
        // Passing m_one by reference without the lock is fine here, since Create reads its
        // contents only after locking.
        return Create(m_one, classId, implName, argument);
    }
    SP<ITwoInputEffectVideo> CreateTwoInputEffect(const std::string& classId,
                                                  const std::string& implName,
                                                  const EffectArgument& argument) const override
    {
        return Create(m_two, classId, implName, argument);
    }
    SP<IVarInputEffectVideo> CreateVarInputEffect(const std::string& classId,
                                                  const std::string& implName,
                                                  const EffectArgument& argument) const override
    {
        return Create(m_var, classId, implName, argument);
    }

    void RegisterOneInput(const std::string& classId, const std::string& implName,
                          OneInputCreator creator) override
    {
        std::unique_lock<std::shared_mutex> lock(m_mutex);
        m_one.Add(classId, implName, std::move(creator));
    }
    void RegisterTwoInput(const std::string& classId, const std::string& implName,
                          TwoInputCreator creator) override
    {
        std::unique_lock<std::shared_mutex> lock(m_mutex);
        m_two.Add(classId, implName, std::move(creator));
    }
    void RegisterVarInput(const std::string& classId, const std::string& implName,
                          VarInputCreator creator) override
    {
        std::unique_lock<std::shared_mutex> lock(m_mutex);
        m_var.Add(classId, implName, std::move(creator));
    }

    OneInputCreator FindOneInputCreator(const std::string& classId,
                                        const std::string& implName) const override
    {
        // Returns a copy of the creator, which stays usable after the entry is replaced or
        // removed.
        std::shared_lock<std::shared_mutex> lock(m_mutex);
        return m_one.Find(classId, implName);
    }
    TwoInputCreator FindTwoInputCreator(const std::string& classId,
                                        const std::string& implName) const override
    {
        std::shared_lock<std::shared_mutex> lock(m_mutex);
        return m_two.Find(classId, implName);
    }
    VarInputCreator FindVarInputCreator(const std::string& classId,
                                        const std::string& implName) const override
    {
        std::shared_lock<std::shared_mutex> lock(m_mutex);
        return m_var.Find(classId, implName);
    }

    bool Unregister(EffectInputKind kind, const std::string& classId,
                    const std::string& implName) override
    {
        std::unique_lock<std::shared_mutex> lock(m_mutex);
        switch (kind) {
        case EffectInputKind::ONE:
            return m_one.Remove(classId, implName);
        case EffectInputKind::TWO:
            return m_two.Remove(classId, implName);
        case EffectInputKind::VARIABLE:
            return m_var.Remove(classId, implName);
        }
        // Reached only when kind holds a value outside the three enumerators, as a cast from an
        // integer can produce.
        return false;
    }

private:
    // The creator runs outside the lock, so an effect may itself create effects.
    template <class Creator>
    typename Creator::result_type Create(const Registry<Creator>& registry,
                                         const std::string& classId, const std::string& implName,
                                         const EffectArgument& argument) const
    {
        // A copy rather than a reference into the registry: another thread may replace or remove
        // the entry once the lock is released, and the callable must outlive its own run.
        Creator creator;
        {
            // The inner block ends the lock before the creator is called. std::shared_mutex is not
            // recursive, so a creator that came back to this factory with the lock still held
            // could deadlock.
            std::shared_lock<std::shared_mutex> lock(m_mutex);
            creator = registry.Find(classId, implName);
        }
        if (!creator)
            ThrowUnknown(classId, implName);
        auto effect = creator(argument);
        // A creator may decline by returning null; callers then get the same exception as for an
        // unknown name, never a null effect.
        if (!effect)
            ThrowUnknown(classId, implName);
        return effect;
    }

    // One mutex covers all three registries; mutable because the const lookups lock it too.
    mutable std::shared_mutex m_mutex;
    Registry<OneInputCreator> m_one;
    Registry<TwoInputCreator> m_two;
    Registry<VarInputCreator> m_var;
};

} // namespace

SP<IEffectFactory> CreateEffectFactory()
{
    return MakeSP<EffectFactory>();
}

// Only the creator that matches kind is used; the other two are ignored. At most one of the
// m_previous members is therefore ever set, which the destructor relies on. The strings are moved
// into the members first, so the body must use m_classId and m_implName, not the emptied
// parameters.
ScopedEffectRegistration::ScopedEffectRegistration(EffectInputKind kind, std::string classId,
                                                   std::string implName,
                                                   IEffectFactory::OneInputCreator one,
                                                   IEffectFactory::TwoInputCreator two,
                                                   IEffectFactory::VarInputCreator var)
    : m_kind(kind), m_classId(std::move(classId)), m_implName(std::move(implName))
{
    auto factory = Core::CoreManager::Instance()->GetEffectFactory();
    switch (kind) {
    case EffectInputKind::ONE:
        // The lookup has to come before the registration, which would overwrite the creator to be
        // saved. An empty result records that the name was new.
        m_previousOne = factory->FindOneInputCreator(m_classId, m_implName);
        factory->RegisterOneInput(m_classId, m_implName, std::move(one));
        break;
    case EffectInputKind::TWO:
        m_previousTwo = factory->FindTwoInputCreator(m_classId, m_implName);
        factory->RegisterTwoInput(m_classId, m_implName, std::move(two));
        break;
    case EffectInputKind::VARIABLE:
        m_previousVar = factory->FindVarInputCreator(m_classId, m_implName);
        factory->RegisterVarInput(m_classId, m_implName, std::move(var));
        break;
    }
}

// Scopes on the same name must end in reverse order of creation, as nested locals do: an inner
// scope saves the creator of the outer one and hands it back. With A and B registered, a scope on
// A restores the old A in first place, and a scope on C removes C again.
ScopedEffectRegistration::~ScopedEffectRegistration()
{
    auto factory = Core::CoreManager::Instance()->GetEffectFactory();
    // Registering an existing name replaces its creator in place, so the old order comes back.
    if (m_previousOne)
        factory->RegisterOneInput(m_classId, m_implName, std::move(m_previousOne));
    else if (m_previousTwo)
        factory->RegisterTwoInput(m_classId, m_implName, std::move(m_previousTwo));
    else if (m_previousVar)
        factory->RegisterVarInput(m_classId, m_implName, std::move(m_previousVar));
    else
        factory->Unregister(m_kind, m_classId, m_implName);
}

// Returns a prvalue, which C++17 constructs directly in the caller's variable. The class cannot be
// copied, and no temporary is destroyed on the way that would undo the registration at once.
ScopedEffectRegistration ScopedEffectRegistration::One(std::string classId, std::string implName,
                                                       IEffectFactory::OneInputCreator creator)
{
    return ScopedEffectRegistration(EffectInputKind::ONE, std::move(classId), std::move(implName),
                                    std::move(creator));
}

ScopedEffectRegistration ScopedEffectRegistration::Two(std::string classId, std::string implName,
                                                       IEffectFactory::TwoInputCreator creator)
{
    // The empty braces fill the one-input slot so that the creator lands in the two-input
    // parameter.
    return ScopedEffectRegistration(EffectInputKind::TWO, std::move(classId), std::move(implName),
                                    {}, std::move(creator));
}

ScopedEffectRegistration ScopedEffectRegistration::Var(std::string classId, std::string implName,
                                                       IEffectFactory::VarInputCreator creator)
{
    return ScopedEffectRegistration(EffectInputKind::VARIABLE, std::move(classId),
                                    std::move(implName), {}, {}, std::move(creator));
}

} // namespace Proc
} // namespace Kelvor
