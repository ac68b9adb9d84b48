// One table of the effects implemented here; every other processing settings class gets the
// stand-in, under the input kind the engine gives that effect.
#include "Platform/Proc/Effects/BuiltinEffects.h"

#include "Platform/Proc/EffectSettings/All.h"
#include "Platform/Proc/Effects/Effects.h"
#include "Platform/Proc/ImplNames.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace Kelvor {
namespace Proc {

namespace {

struct BuiltinRow {
    const std::string* classId;
    SP<IOneInputEffectVideo> (*one)();
    SP<ITwoInputEffectVideo> (*two)();
    SP<IVarInputEffectVideo> (*var)();
};

// clang-format off
const BuiltinRow BUILTIN_ROWS[] = {
    {&SettingsColorspaceConverter::CLASS_ID,        &Effects::CreateColorspaceConverter, nullptr, nullptr},
    {&SettingsResizer::CLASS_ID,                    &Effects::CreateResizer,             nullptr, nullptr},
    {&SettingsEffectCrop::CLASS_ID,                 &Effects::CreateCrop,                nullptr, nullptr},
    {&SettingsEffectRotate::CLASS_ID,               &Effects::CreateRotate,              nullptr, nullptr},
    {&SettingsEffectTranspose::CLASS_ID,            &Effects::CreateTranspose,           nullptr, nullptr},
    {&SettingsEffectFlip::CLASS_ID,                 &Effects::CreateFlip,                nullptr, nullptr},
    {&SettingsEffectPad::CLASS_ID,                  &Effects::CreatePad,                 nullptr, nullptr},
    {&SettingsEffectMorphology::CLASS_ID,           &Effects::CreateMorphology,          nullptr, nullptr},
    {&SettingsEffectBlur::CLASS_ID,                 &Effects::CreateBlur,                nullptr, nullptr},
    {&SettingsEffectGrayscale::CLASS_ID,            &Effects::CreateGrayscale,           nullptr, nullptr},
    {&SettingsEffectAlphaExtractor::CLASS_ID,       &Effects::CreateAlphaExtractor,      nullptr, nullptr},
    {&SettingsEffectAlphaInserter::CLASS_ID,        nullptr, &Effects::CreateAlphaInserter, nullptr},
    {&SettingsEffectExtraAlphaExtractor::CLASS_ID,  &Effects::CreateExtraAlphaExtractor, nullptr, nullptr},
    {&SettingsEffectImageBlender::CLASS_ID,         nullptr, &Effects::CreateImageBlender, nullptr},
    {&SettingsEffectShapeMask::CLASS_ID,            &Effects::CreateShapeMask,           nullptr, nullptr},
    {&SettingsEffectBlendPalette::CLASS_ID,         nullptr, &Effects::CreateBlendPalette, nullptr},
    {&SettingsEffectFindContours::CLASS_ID,         &Effects::CreateFindContours,        nullptr, nullptr},
    {&SettingsEffectDrawContours::CLASS_ID,         &Effects::CreateDrawContours,        nullptr, nullptr},
    {&SettingsEffectFloodFill::CLASS_ID,            &Effects::CreateFloodFill,           nullptr, nullptr},
    {&SettingsFrameDownloader::CLASS_ID,            &Effects::CreateFrameDownloader,     nullptr, nullptr},
    {&SettingsEffectRemoveBackground::CLASS_ID,     nullptr, nullptr, &Effects::CreateRemoveBackground},
    {&SettingsEffectSegmentation::CLASS_ID,         nullptr, &Effects::CreateSegmentation, nullptr},
    {&SettingsEffectMatting::CLASS_ID,              nullptr, nullptr, &Effects::CreateMatting},
    {&SettingsEffectEdgeRemove::CLASS_ID,           nullptr, nullptr, &Effects::CreateEdgeRemove},
};
// clang-format on

// Effects whose settings ask for an implementation by name: each is registered under that name
// as well as the default one, so a request by either name finds the same effect.
struct NamedImplementation {
    // A pointer rather than a copy, so the table can be set up before the string it points at is
    // constructed; the text is read only when registration runs.
    const std::string* classId;
    const std::string* implName;
};

// An entry takes effect only if its class also has a row in BUILTIN_ROWS, because the list is
// consulted only while those rows are walked.
const NamedImplementation NAMED_IMPLEMENTATIONS[] = {
    {&SettingsResizer::CLASS_ID, &ImplNames::FFMPEG},
};

// The stand-ins that the engine runs with a second input.
const std::string* const TWO_INPUT_STAND_INS[] = {
    &SettingsEffectInpaint::CLASS_ID,
    &SettingsEffectReduceLocalLuma::CLASS_ID,
};

struct SettingsClass {
    const std::string* classId;
    // A plain function pointer, so a creator can copy it and call it long after the list holding
    // this entry is gone.
    std::unique_ptr<Settings> (*make)();
};

// Gives every settings class the same function signature, returning the base type, so that one
// field can hold the maker of any of them.
template <class P>
std::unique_ptr<Settings> Make()
{
    return std::make_unique<P>();
}

// Builds the list by expanding the settings macros into push_back calls. Both macros name the
// local variable classes, so renaming it means changing them too.
std::vector<SettingsClass> AllSettingsClasses()
{
    std::vector<SettingsClass> classes;
#define DAXEN_SETTINGS(Class, ...) classes.push_back({&Class::CLASS_ID, &Make<Class>});
#include "Platform/Proc/EffectSettings/SettingsTable.def"
#undef DAXEN_SETTINGS
// Compare is accepted because the list macro supplies it, but it has no use here.
#define DAXEN_BUILTIN_HANDWRITTEN(Class, Compare)                                                  \
    classes.push_back({&Class::CLASS_ID, &Make<Class>});
    DAXEN_HANDWRITTEN_PROC_SETTINGS(DAXEN_BUILTIN_HANDWRITTEN)
#undef DAXEN_BUILTIN_HANDWRITTEN
    return classes;
}

// N is deduced from the array, so a table can grow without a count to update. The strings are
// compared by value, not by address.
template <std::size_t N>
bool Lists(const std::string* const (&ids)[N], const std::string& classId)
{
    return std::any_of(std::begin(ids), std::end(ids),
                       [&](const std::string* id) { return *id == classId; });
}

bool IsBuiltin(const std::string& classId)
{
    return std::any_of(std::begin(BUILTIN_ROWS), std::end(BUILTIN_ROWS),
                       [&](const BuiltinRow& row) { return *row.classId == classId; });
}

// Registers under the default name only. A class missing from TWO_INPUT_STAND_INS becomes a
// one-input effect, so an effect run with a second input must be listed there.
void RegisterStandIn(IEffectFactory& factory, const SettingsClass& settingsClass)
{
    // Each creator makes its own defaults, so effects never share a settings object.
    const auto make = settingsClass.make;
    const std::string& classId = *settingsClass.classId;
    if (Lists(TWO_INPUT_STAND_INS, classId))
        factory.RegisterTwoInput(classId, ImplNames::DEFAULT, [make](const EffectArgument&) {
            return Effects::CreateStandInTwoInput(*make());
        });
    else
        factory.RegisterOneInput(classId, ImplNames::DEFAULT, [make](const EffectArgument&) {
            return Effects::CreateStandInOneInput(*make());
        });
}

// Tests one, then var, and otherwise uses two without a check, so a row with all three null would
// register a null function.
void RegisterRow(IEffectFactory& factory, const BuiltinRow& row, const std::string& implName)
{
    if (row.one) {
        // The lambda captures this copy of the pointer and so does not depend on the row reference
        // after the call returns.
        const auto create = row.one;
        factory.RegisterOneInput(*row.classId, implName,
                                 [create](const EffectArgument&) { return create(); });
    } else if (row.var) {
        const auto create = row.var;
        factory.RegisterVarInput(*row.classId, implName,
                                 [create](const EffectArgument&) { return create(); });
    } else {
        const auto create = row.two;
        factory.RegisterTwoInput(*row.classId, implName,
                                 [create](const EffectArgument&) { return create(); });
    }
}

} // namespace

void RegisterBuiltinEffects(IEffectFactory& factory)
{
    for (const BuiltinRow& row : BUILTIN_ROWS) {
        RegisterRow(factory, row, ImplNames::DEFAULT);
        // For example, the resizer's row is registered twice, first as DEFAULT and then as FFMPEG,
        // with the same create function.
        for (const NamedImplementation& named : NAMED_IMPLEMENTATIONS)
            if (*named.classId == *row.classId)
                RegisterRow(factory, row, *named.implName);
    }
    for (const SettingsClass& settingsClass : AllSettingsClasses())
        if (!IsBuiltin(*settingsClass.classId))
            RegisterStandIn(factory, settingsClass);
}

} // namespace Proc
} // namespace Kelvor
