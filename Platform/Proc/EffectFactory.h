// Proc::IEffectFactory: creates processing effects by class id and implementation name.
//
// The factory is a registry: every implementation of an effect registers a creator under the
// effect's class id, its input kind and its implementation name. Implementations are listed in
// the order of preference in which they were registered, the preferred one first. Registering
// the same (kind, class id, name) again replaces the creator in place.
#pragma once

#include "Platform/Proc/Effect.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Kelvor {
namespace Proc {

enum class EffectInputKind : int { ONE = 0, TWO = 1, VARIABLE = 2 };

// The optional argument some effects take at creation; no effect here needs one.
using EffectArgument = SP<IRefCountable>;

class IEffectFactory : public virtual IRefCountable {
public:
    KELVOR_SP_ALIASES(IEffectFactory);

    using OneInputCreator = std::function<SP<IOneInputEffectVideo>(const EffectArgument&)>;
    using TwoInputCreator = std::function<SP<ITwoInputEffectVideo>(const EffectArgument&)>;
    using VarInputCreator = std::function<SP<IVarInputEffectVideo>(const EffectArgument&)>;

    // Implementation names in order of preference; empty when the class id is unknown.
    virtual std::vector<std::string>
    GetOneInputImplementations(const std::string& classId) const = 0;
    virtual std::vector<std::string>
    GetTwoInputImplementations(const std::string& classId) const = 0;
    virtual std::vector<std::string>
    GetVarInputImplementations(const std::string& classId) const = 0;

    // An unknown (class id, implementation) raises EffectException naming both.
    virtual SP<IOneInputEffectVideo>
    CreateOneInputEffect(const std::string& classId, const std::string& implName,
                         const EffectArgument& argument = {}) const = 0;
    virtual SP<ITwoInputEffectVideo>
    CreateTwoInputEffect(const std::string& classId, const std::string& implName,
                         const EffectArgument& argument = {}) const = 0;
    virtual SP<IVarInputEffectVideo>
    CreateVarInputEffect(const std::string& classId, const std::string& implName,
                         const EffectArgument& argument = {}) const = 0;

    // Adds an implementation after those already registered for the class id and kind.
    virtual void RegisterOneInput(const std::string& classId, const std::string& implName,
                                  OneInputCreator creator) = 0;
    virtual void RegisterTwoInput(const std::string& classId, const std::string& implName,
                                  TwoInputCreator creator) = 0;
    virtual void RegisterVarInput(const std::string& classId, const std::string& implName,
                                  VarInputCreator creator) = 0;
    // The registered creator, or an empty one.
    virtual OneInputCreator FindOneInputCreator(const std::string& classId,
                                                const std::string& implName) const = 0;
    virtual TwoInputCreator FindTwoInputCreator(const std::string& classId,
                                                const std::string& implName) const = 0;
    virtual VarInputCreator FindVarInputCreator(const std::string& classId,
                                                const std::string& implName) const = 0;
    // Removes one implementation; true when it was registered.
    virtual bool Unregister(EffectInputKind kind, const std::string& classId,
                            const std::string& implName) = 0;
};

// Keeps a registration for the lifetime of a scope; for tests that put their own effects into
// the process-wide factory. A registration that replaced an existing creator puts it back at
// the end of the scope, in its old place; otherwise the implementation is removed again.
class ScopedEffectRegistration {
public:
    ScopedEffectRegistration(EffectInputKind kind, std::string classId, std::string implName,
                             IEffectFactory::OneInputCreator one = {},
                             IEffectFactory::TwoInputCreator two = {},
                             IEffectFactory::VarInputCreator var = {});
    ~ScopedEffectRegistration();
    ScopedEffectRegistration(const ScopedEffectRegistration&) = delete;
    ScopedEffectRegistration& operator=(const ScopedEffectRegistration&) = delete;

    static ScopedEffectRegistration One(std::string classId, std::string implName,
                                        IEffectFactory::OneInputCreator creator);
    static ScopedEffectRegistration Two(std::string classId, std::string implName,
                                        IEffectFactory::TwoInputCreator creator);
    static ScopedEffectRegistration Var(std::string classId, std::string implName,
                                        IEffectFactory::VarInputCreator creator);

private:
    EffectInputKind m_kind;
    std::string m_classId;
    std::string m_implName;
    IEffectFactory::OneInputCreator m_previousOne;
    IEffectFactory::TwoInputCreator m_previousTwo;
    IEffectFactory::VarInputCreator m_previousVar;
};

// A new, empty registry; the process-wide one is Core::CoreManager's.
SP<IEffectFactory> CreateEffectFactory();

} // namespace Proc
} // namespace Kelvor
