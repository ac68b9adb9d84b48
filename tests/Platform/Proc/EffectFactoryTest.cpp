// The effect registry: preference order, replacement, removal and the errors of creation.
#include "Platform/Proc/EffectFactory.h"

#include "Platform/Core/CoreManager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace Kelvor;
using namespace Kelvor::Proc;

namespace {

using Names = std::vector<std::string>;

// A one-input effect that only tells which creator made it.
class NamedEffect : public IOneInputEffectVideo, public RefCountImpl {
public:
    explicit NamedEffect(std::string name) : name(std::move(name)) {}
    void SetSettings(const Settings&) override {}
    // There is no settings object to return a reference to, so a call ends in an exception.
    const Settings& GetSettings() const override { throw std::logic_error("no settings"); }
    void SetProgressController(const SP<Core::IProgressController>&) override {}
    Core::Property GetStatistics() const override { return {}; }
    // Leaves the frame as it is; these tests create effects but do not run them.
    void Process(SP<IDataVideo>&) override {}

    const std::string name;
};

// The name is captured by value, so the creator stays usable after the argument string is gone.
// Each call makes a new effect and ignores the EffectArgument.
IEffectFactory::OneInputCreator Maker(const std::string& name)
{
    return [name](const EffectArgument&) -> SP<IOneInputEffectVideo> {
        return MakeSP<NamedEffect>(name);
    };
}

// Tells which creator is registered by running it and reading the name off the product. The cast
// to a reference throws std::bad_cast for any other effect type, and the name is returned as a
// copy because the effect is released on return.
std::string MadeBy(const IEffectFactory& factory, const std::string& classId,
                   const std::string& implName)
{
    const auto effect = factory.CreateOneInputEffect(classId, implName);
    return dynamic_cast<const NamedEffect&>(*effect).name;
}

TEST(EffectFactory, ListsImplementationsInRegistrationOrderPerKind)
{
    const auto factory = CreateEffectFactory();
    factory->RegisterOneInput("blur", "fast", Maker("fast"));
    factory->RegisterOneInput("blur", "exact", Maker("exact"));
    factory->RegisterOneInput("blur", "gpu", Maker("gpu"));
    // An empty creator is enough here, as the test lists this implementation without creating it.
    factory->RegisterTwoInput("blur", "masked", {});

    EXPECT_EQ(factory->GetOneInputImplementations("blur"), (Names{"fast", "exact", "gpu"}));
    EXPECT_EQ(factory->GetTwoInputImplementations("blur"), (Names{"masked"}));
    // A class id without implementations of the asked kind gives an empty list, not an exception,
    // and so does an unknown class id below.
    EXPECT_TRUE(factory->GetVarInputImplementations("blur").empty());
    EXPECT_TRUE(factory->GetOneInputImplementations("sharpen").empty());
    EXPECT_EQ(MadeBy(*factory, "blur", "exact"), "exact");
}

TEST(EffectFactory, RegisteringAgainReplacesTheCreatorInItsPlace)
{
    const auto factory = CreateEffectFactory();
    factory->RegisterOneInput("blur", "fast", Maker("fast v1"));
    factory->RegisterOneInput("blur", "exact", Maker("exact"));
    // Same class id and name as the first registration. The list must stay two entries long with
    // "fast" in front, since the order expresses preference and replacing a creator must not
    // change it.
    factory->RegisterOneInput("blur", "fast", Maker("fast v2"));

    EXPECT_EQ(factory->GetOneInputImplementations("blur"), (Names{"fast", "exact"}));
    EXPECT_EQ(MadeBy(*factory, "blur", "fast"), "fast v2");
}

TEST(EffectFactory, CreationFailuresAreEffectExceptionsNamingClassAndImplementation)
{
    const auto factory = CreateEffectFactory();
    factory->RegisterOneInput("blur", "fast", Maker("fast"));
    // A creator that returns a null pointer. The factory has to turn this into an exception, so
    // callers do not receive an empty effect.
    factory->RegisterOneInput("blur", "empty",
                              [](const EffectArgument&) { return SP<IOneInputEffectVideo>(); });

    struct Case {
        const char* what;
        std::string classId;
        std::string implName;
    };
    const Case cases[] = {
        {"unknown class id", "sharpen", "fast"},
        {"unknown implementation", "blur", "slow"},
        {"creator that makes nothing", "blur", "empty"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        try {
            factory->CreateOneInputEffect(c.classId, c.implName);
            // Reached only when creation did not throw. An exception of another type passes the
            // catch below and fails the test as well.
            ADD_FAILURE() << "no exception";
        } catch (const EffectException& error) {
            const std::string description = error.GetDescription();
            // The description has to contain both names as given in the request, whichever of the
            // three causes applied.
            EXPECT_NE(description.find(c.classId), std::string::npos) << description;
            EXPECT_NE(description.find(c.implName), std::string::npos) << description;
        }
    }
    // A one-input implementation does not serve the other kinds.
    EXPECT_THROW(factory->CreateTwoInputEffect("blur", "fast"), EffectException);
    EXPECT_THROW(factory->CreateVarInputEffect("blur", "fast"), EffectException);
}

TEST(EffectFactory, UnregisterRemovesOneImplementationOfOneKind)
{
    const auto factory = CreateEffectFactory();
    factory->RegisterOneInput("blur", "fast", Maker("fast"));
    factory->RegisterOneInput("blur", "exact", Maker("exact"));

    // The kind is part of the key: asking for the two-input kind finds nothing, returns false and
    // leaves the one-input entry for the next line to remove.
    EXPECT_FALSE(factory->Unregister(EffectInputKind::TWO, "blur", "fast"));
    EXPECT_TRUE(factory->Unregister(EffectInputKind::ONE, "blur", "fast"));
    // A second removal returns false and does not throw.
    EXPECT_FALSE(factory->Unregister(EffectInputKind::ONE, "blur", "fast"));
    EXPECT_EQ(factory->GetOneInputImplementations("blur"), (Names{"exact"}));
    EXPECT_THROW(factory->CreateOneInputEffect("blur", "fast"), EffectException);
}

TEST(EffectFactory, ScopedRegistrationLivesForItsScopeInTheProcessWideFactory)
{
    // The factory is shared by the whole process, so the class id carries the test's name to stay
    // clear of other registrations.
    const std::string classId = "EffectFactoryTest.Scoped";
    const auto factory = Core::CoreManager::Instance()->GetEffectFactory();
    {
        // The registration lasts as long as this object, so it has to be held in a named variable.
        // A discarded result would be unregistered at the end of the statement.
        const auto first = ScopedEffectRegistration::One(classId, "first", Maker("first"));
        {
            const auto second = ScopedEffectRegistration::One(classId, "second", Maker("second"));
            EXPECT_EQ(factory->GetOneInputImplementations(classId), (Names{"first", "second"}));
            EXPECT_EQ(MadeBy(*factory, classId, "second"), "second");
        }
        // Leaving the inner scope removed "second" alone; the outer registration is still in
        // force.
        EXPECT_EQ(factory->GetOneInputImplementations(classId), (Names{"first"}));
    }
    EXPECT_TRUE(factory->GetOneInputImplementations(classId).empty());
    EXPECT_THROW(factory->CreateOneInputEffect(classId, "first"), EffectException);
}

} // namespace

namespace {

TEST(EffectFactory, ScopedRegistrationOverAnExistingOneRestoresIt)
{
    const std::string classId = "EffectFactoryTest.Restored";
    const auto factory = Core::CoreManager::Instance()->GetEffectFactory();
    const auto kept = ScopedEffectRegistration::One(classId, "a", Maker("original a"));
    // Registered after "a" so that the order can be checked later: if "a" were removed and added
    // again, the list would read b, a.
    const auto after = ScopedEffectRegistration::One(classId, "b", Maker("b"));
    {
        // Takes the place of the creator already registered under "a" until the scope ends, when
        // the earlier one has to come back.
        const auto overriding = ScopedEffectRegistration::One(classId, "a", Maker("test a"));
        EXPECT_EQ(MadeBy(*factory, classId, "a"), "test a");
    }
    // Both the position and the creator of "a" are restored, so overriding an effect in one test
    // leaves nothing behind for the next.
    EXPECT_EQ(factory->GetOneInputImplementations(classId), (Names{"a", "b"}));
    EXPECT_EQ(MadeBy(*factory, classId, "a"), "original a");
}

} // namespace
