// A save the host makes while a detached application runs: it waits for the application's step
// and saves that step, instead of reading the history while the application changes it.
#include "Applications/Daxen/CoreSettings/SettingsSave.h"
#include "Platform/Conf/FormatCodecVideo.h"
#include "Platform/Quessa/FormatHelper.h"
#include "tests/Applications/Daxen/Core/ApplyFixture.h"

#include <gtest/gtest.h>
#include <opencv2/imgcodecs.hpp>

#include <chrono>
#include <filesystem>
#include <future>
#include <string>

using namespace Kelvor;
using namespace Kelvor::Daxen;
using namespace Kelvor::Testing;

namespace {

// The codec is held as a pointer to the shared constant, so building this static table copies no
// string; the test dereferences it when it runs.
struct SaveCase {
    const char* name;
    const std::string* codecId;
    const char* extension;
};

const SaveCase SAVES[] = {
    {"Png", &Conf::IFormatCodecVideo::CODEC_ID_PNG, "png"},
    {"Project", &Quessa::FormatHelper::FORMAT_PROJECT, "dxp"},
};

class DaxenSaveBesideApplication : public ApplyTest,
                                   public ::testing::WithParamInterface<SaveCase> {};

TEST_P(DaxenSaveBesideApplication, WaitsForTheRunningApplicationAndSavesItsStep)
{
    SettingsSave request;
    request.fileName = (m_dir.Path() / (std::string("saved.") + GetParam().extension)).utf8string();
    request.fileExtension = GetParam().extension;
    request.codecId = *GetParam().codecId;
    lab.Register(EFFECT_A(), {EffectScript::Mode::GATE, 40});
    engine->ApplyEffect(Request({EFFECT_A()}, false), {});
    // The save must start while the application stands at the gate. Asked for earlier, it could
    // finish before the application had anything to change.
    ASSERT_TRUE(lab.gate.WaitForArrivals(1));

    // The save blocks until the gate opens, so it runs on a thread of its own; called here it
    // would never let this thread reach Open.
    auto saved =
        std::async(std::launch::async, [&] { return engine->GetIOEngine().Save(request); });
    // A timeout is the passing result: after 100 ms the save is still waiting, where one that
    // ignored the application would normally be ready.
    EXPECT_EQ(saved.wait_for(std::chrono::milliseconds(100)), std::future_status::timeout)
        << "the save read the history while the application changed it";
    lab.gate.Open();
    ASSERT_EQ(saved.wait_for(std::chrono::seconds(20)), std::future_status::ready);
    EXPECT_EQ(saved.get(), 0);
    ASSERT_TRUE(WaitForClosings(1));

    EXPECT_TRUE(core.ThrowEvents().empty());
    EXPECT_EQ(engine->GetCurrentIndex(), 1u);
    if (request.codecId == Conf::IFormatCodecVideo::CODEC_ID_PNG) {
        // With IMREAD_UNCHANGED OpenCV gives an image with alpha as BGRA, so index 2 is red. The
        // project's picture below is compared at byte 1 of its first pixel instead.
        const cv::Mat file = cv::imread(request.fileName, cv::IMREAD_UNCHANGED);
        ASSERT_FALSE(file.empty());
        EXPECT_EQ(file.at<cv::Vec4b>(0, 0)[2], FirstByte()) << "the file holds the applied step";
        return;
    }
    // The project opens as a picture of its own, the applied one.
    IDaxen::Initializer opened = MakeInitializer("project");
    opened.filePath = ioPath(request.fileName);
    // The second engine gets a temporary directory apart from that of the running one, and it is
    // created before Create is called.
    opened.tempDir = ioPath(m_dir.Path().utf8string() + "/opened/");
    std::filesystem::create_directories(opened.tempDir.path());
    const SP<IDaxen> project = IDaxen::Create(opened);
    const SP<Proc::IDataVideo> picture = project->GetVideoPure();
    ASSERT_TRUE(picture);
    EXPECT_EQ(static_cast<const Proc::IDataVideo&>(*picture).GetPlane(0).GetOffsetPtr(0, 0)[1],
              FirstByte())
        << "the project holds the applied step";
}

INSTANTIATE_TEST_SUITE_P(Saves, DaxenSaveBesideApplication, ::testing::ValuesIn(SAVES),
                         [](const ::testing::TestParamInfo<SaveCase>& info) {
                             return std::string(info.param.name);
                         });

} // namespace
