// Which entries a session tree holds for what the engine holds, and the variant a project
// archive stores.
#include "Applications/Daxen/CoreUtil/SessionTree.h"

#include "Applications/Daxen/Painters/Settings/SettingsPainter.h"
#include "Applications/Daxen/Painters/Settings/SettingsPainterSel.h"
#include "Platform/Core/PropertySerializer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace Kelvor;
using namespace Kelvor::Daxen;

namespace {

// Names come in stored order, so comparing the result checks the order of the entries as well as
// their presence.
std::vector<std::string> Keys(const Core::Property& tree)
{
    std::vector<std::string> keys;
    for (std::size_t i = 0; i < tree.GetChildCount(); ++i)
        keys.push_back(tree.GetChild(i).GetName());
    return keys;
}

TEST(SessionTree, HoldsTheToolSettingsOnlyWhenAskedAndHeld)
{
    // Tool settings need two things at once: the caller asks for them, and the engine holds them.
    // The cases break one condition at a time.
    struct Case {
        std::string name;
        bool withToolSettings;
        bool brush;
        SP<const ISettingsPainter> painter;
        std::vector<std::string> keys;
    };
    const std::vector<std::string> both = {"ProductID",     "VersionNumber",   "File",
                                           "FormatCodec",   "ImageMetaData",   "SaveSettings",
                                           "BrushSettings", "PainterSettings", "CustomFrame",
                                           "UISettings"};
    // The same list without BrushSettings and PainterSettings; the other eight entries are written
    // in each case, in the same order.
    const std::vector<std::string> neither = {"ProductID",   "VersionNumber", "File",
                                              "FormatCodec", "ImageMetaData", "SaveSettings",
                                              "CustomFrame", "UISettings"};
    // The last case holds a brush and a lasso but does not ask for them, so both entries must be
    // missing from the project variant.
    const Case cases[] = {
        {"both held", true, true, MakeSP<SettingsPainterSelLasso>(), both},
        {"none held", true, false, nullptr, neither},
        // The empty tool is the engine's state before any tool: nothing to restore.
        {"the empty tool", true, false, MakeSP<SettingsPainter>(), neither},
        {"the project variant", false, true, MakeSP<SettingsPainterSelLasso>(), neither},
    };
    const std::string productId = "test product";
    const std::string version = "1.0";
    const ioPath file("/pictures/a.png");
    const SP<Conf::IFormatCodecVideo> codec = Conf::FormatCodecVideo::Create("png");
    const SP<IDaxenUndo> noHistory;
    SP<IDaxenUndo> unused;
    const CoreUtil::CustomFrameSetter customFrame(unused);
    const MetadataSettings metadata;
    const SettingsSave save;
    Core::Property ui{std::string()};
    // A nested value to look for after the round trip through text, which shows that child trees
    // survive and not just top-level names.
    ui["panel"].SetString("open");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A null brush stands for an engine that holds none; the writer must then leave the entry
        // out.
        const SP<SettingsBrush> brush = c.brush ? MakeSP<SettingsBrush>() : nullptr;
        // The members are filled by position, so this list must follow their declared order.
        const CoreUtil::SessionSource source{productId, version,   file,        codec,
                                             noHistory, metadata,  save,        c.withToolSettings,
                                             brush,     c.painter, customFrame, ui};
        const Core::Property tree = CoreUtil::WriteSessionTree(source);
        EXPECT_EQ(Keys(tree), c.keys);
        // The entry is found in the first case alone. Its class name must be that of the concrete
        // painter, as it tells a reader which settings type to build.
        if (const Core::Property* painter = tree.Find("PainterSettings")) {
            EXPECT_EQ(painter->GetClassName(), SettingsPainterSelLasso::CLASS_ID);
        }
        // The text form keeps the tree: what a project archive's "Session" holds reads back.
        const Core::Property read =
            Core::PropertySerializer::FromText(Core::PropertySerializer::ToText(tree, true));
        // The root's class name must survive the text form too, along with the entries below it.
        EXPECT_EQ(read.GetClassName(), "DaxenDump");
        EXPECT_EQ(read.Find("UISettings")->Find("panel")->GetString(), "open");
    }
}

} // namespace
