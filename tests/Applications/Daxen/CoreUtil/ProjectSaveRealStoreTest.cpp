// A project save of a real undo store, built as the engine builds the store of a project save:
// one step holding the current picture, no mask.
#include "Applications/Daxen/CoreSettings/MaskInfo.h"
#include "Applications/Daxen/CoreSettings/Settings.h"
#include "Applications/Daxen/CoreSettings/SettingsCore.h"
#include "Applications/Daxen/CoreUtil/RawDataVideoStorage.h"
#include "Applications/Daxen/CoreUtil/SaveThreadManager.h"
#include "Platform/Conf/FormatFile.h"
#include "Platform/Core/PropertySerializer.h"
#include "Platform/Quessa/BlobDeserializerZip.h"
#include "Platform/Quessa/FormatHelper.h"
#include "Platform/Quessa/SaltPassword.h"
#include "tests/Applications/Daxen/CoreUtil/SaveTestSupport.h"

#include <gtest/gtest.h>

using namespace Kelvor;
using namespace Kelvor::Daxen;
using namespace Kelvor::SaveJobTest;

namespace {

TEST(ProjectSaveRealStore, PictureWithoutMasksOrShapesGivesItsFrameFileThenTheSession)
{
    // At 6x5 the width and height differ, so a mix-up of the two would show in the frame info.
    const SP<Proc::IDataVideo> picture = GradientFrame(PIX_FMT_BGRA, 6, 5);
    const SP<IDaxenUndo> store = IDaxenUndo::Create(
        ioPath(::testing::TempDir()) / "real-store-no-such-dir", FrameNames("picture_"));
    // The null frame stands for the absent mask.
    store->Add(SettingsCore(), picture, nullptr, MaskInfo());

    Core::Property session{std::string()};
    session.MakeObject();
    session[Settings::PRODUCT_ID].SetString("test product");
    const SP<Core::PerformanceTimer> timer = Core::PerformanceTimer::Create();
    // Neither callback is needed, as the result is taken from the event that Save returns.
    const CoreUtil::SaveThreadManager manager(
        *timer, [](ICoreEventHandler::SavedEvent) {}, ErrorCallback());
    SettingsSave settings;
    settings.codecId = Quessa::FormatHelper::FORMAT_PROJECT;
    // Makes the archive available in the returned event, with no waiting for a callback.
    settings.synchronous = true;

    const ICoreEventHandler::SavedEvent event =
        manager.Save(settings, Core::PropertySerializer::ToText(session, true), store);

    const SP<Quessa::BlobDeserializerZip> archive = Quessa::BlobDeserializerZip::Create(
        SP<const IBlob>(event.blob), Quessa::SaltPassword("test product"));
    const std::vector<std::string> names = archive->GetEntryNames();
    // Guards the indexing of names[0] and names[1] below.
    ASSERT_EQ(names.size(), 2u);
    // The frame's name is left open; only the session's name and its last place are fixed.
    EXPECT_EQ(names[1], Settings::SESSION);

    SP<Proc::IDataVideo> read;
    const SP<IBlob> bytes = archive->ExtractBlob(names[0]);
    CoreUtil::LoadRawFrame(read, Core::DataInputMemory::Create(bytes->GetData(), bytes->GetSize()));
    EXPECT_EQ(read->GetFrameInfo(), picture->GetFrameInfo());
    // The last pixel of the 6x5 picture: red 80, green 64, blue 9.
    EXPECT_EQ(PixelAt(*read, 5, 4), PixelAt(*picture, 5, 4));

    const Core::Property stored =
        Core::PropertySerializer::FromText(BytesOf(archive->ExtractBlob(Settings::SESSION)));
    const Core::Property* frames = stored.Find(Settings::UNDO);
    ASSERT_TRUE(frames);
    // Looks up each level on its own, so a missing one fails the test before it is dereferenced.
    frames = frames->Find("Frames");
    ASSERT_TRUE(frames);
    // Searches the text of the record, so the test does not depend on the layout below Frames. The
    // added quotes make the match cover a whole string value and not part of a longer name.
    EXPECT_NE(Core::PropertySerializer::ToText(*frames, false).find("\"" + names[0] + "\""),
              std::string::npos);
}

} // namespace
