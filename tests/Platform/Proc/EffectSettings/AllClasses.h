// One entry per processing settings class, from SettingsTable.def and the hand-written list, for
// the tests that hold for every class.
#pragma once

#include "Platform/Proc/EffectSettings/All.h"

#include <boost/preprocessor/cat.hpp>
#include <memory>
#include <vector>

namespace EffectSettingsTest {

struct ClassEntry {
    const char* name;
    const std::string& classId;
    std::unique_ptr<Kelvor::Proc::Settings> (*make)();
    // The class's operator==, reached through the base.
    bool (*equal)(const Kelvor::Proc::Settings&, const Kelvor::Proc::Settings&);
    // Whether IsEqualTo compares instead of refusing.
    bool compared;
};

template <class P>
std::unique_ptr<Kelvor::Proc::Settings> Make()
{
    return std::make_unique<P>();
}

template <class P>
bool Equal(const Kelvor::Proc::Settings& left, const Kelvor::Proc::Settings& right)
{
    return dynamic_cast<const P&>(left) == dynamic_cast<const P&>(right);
}

#define DAXEN_TEST_IS_COMPARED true
#define DAXEN_TEST_IS_UNCOMPARED false
#define DAXEN_TEST_ENTRY(Class, Compare)                                                           \
    ClassEntry{#Class, Kelvor::Proc::Class::CLASS_ID, &Make<Kelvor::Proc::Class>,                  \
               &Equal<Kelvor::Proc::Class>, BOOST_PP_CAT(DAXEN_TEST_IS_, Compare)},

inline const std::vector<ClassEntry>& AllClasses()
{
    static const std::vector<ClassEntry> entries = {
#define DAXEN_SETTINGS(Class, Types, Compare, ...) DAXEN_TEST_ENTRY(Class, Compare)
#include "Platform/Proc/EffectSettings/SettingsTable.def"
#undef DAXEN_SETTINGS
        DAXEN_HANDWRITTEN_PROC_SETTINGS(DAXEN_TEST_ENTRY)};
    return entries;
}

} // namespace EffectSettingsTest
