/*
 * Creates format settings from a class id through a table of factories, and keeps settings lists
 * to one entry per class as long as they are filled through SetFormatSetting.
 */
#include "Platform/Quessa/FormatSettings.h"

#include "Platform/Quessa/CompressionSettings.h"
#include "Platform/Quessa/JpegFormatSettings.h"

#include <functional>
#include <stdexcept>

namespace Kelvor {
namespace Quessa {

const std::string IFormatSettings::FORMAT_SETTINGS = "formatSettings";
const std::string IFormatSettings::FORMAT_SETTING = "formatSetting";

namespace {

// classId refers to the class's static string and does not copy it, so a row must name a string
// that outlives the table, never a temporary.
struct Creator {
    const std::string& classId;
    std::function<SP<IFormatSettings>()> create;
};

// Built on first use, when the class ids of the other files already exist.
const std::vector<Creator>& Creators()
{
    // A settings class without a row here comes back as null from CreateFormatSettings.
    static const std::vector<Creator> creators = {
        {JpegFormatSettings::CLASS_ID,
         [] { return SP<IFormatSettings>(JpegFormatSettings::Create()); }},
        {CompressionSettings::CLASS_ID,
         [] { return SP<IFormatSettings>(CompressionSettings::Create()); }},
    };
    return creators;
}

} // namespace

SP<IFormatSettings> IFormatSettings::CreateFormatSettings(const std::string& className)
{
    for (const Creator& creator : Creators())
        if (creator.classId == className)
            return creator.create();
    return nullptr;
}

void IFormatSettings::SetFormatSetting(std::vector<SP<IFormatSettings>>& list,
                                       const SP<IFormatSettings>& settings)
{
    if (!settings)
        BOOST_THROW_EXCEPTION(AddStack(std::invalid_argument("SetFormatSetting: null settings")));
    // Null entries are passed over and stay in the list. The first entry of the same class is
    // replaced where it stands, so the order is kept.
    for (SP<IFormatSettings>& entry : list)
        if (entry && entry->GetClassId() == settings->GetClassId()) {
            entry = settings;
            return;
        }
    list.push_back(settings);
}

} // namespace Quessa
} // namespace Kelvor
