// Creating the engine on a picture: the first step, the save settings it takes from the file,
// the saved state by open mode, the load size, the figures and the teardown.
#include "Applications/Daxen/CoreSettings/SettingsSave.h"
#include "Applications/Daxen/Interfaces/IDaxenBackground.h"
#include "Applications/Daxen/Interfaces/IDaxenTracker.h"
#include "Platform/Conf/FormatCodecVideo.h"
#include "Platform/Core/PerformanceTimer.h"
#include "Platform/Proc/DataVideoFF.h"
#include "tests/Applications/Daxen/Core/EngineFixture.h"
#include "tests/Support/Frames.h"
#include "tests/Support/LogCapture.h"

#include <gtest/gtest.h>

using namespace Kelvor;
using namespace Kelvor::Daxen;
using namespace Kelvor::Testing;

namespace {

using DaxenCreate = EngineTest;

// Looks for the text anywhere within a line, not for an equal line; an empty list gives false.
bool Contains(const std::vector<std::string>& lines, const std::string& text)
{
    for (const std::string& line : lines)
        if (line.find(text) != std::string::npos)
            return true;
    return false;
}

TEST_F(DaxenCreate, OnAPictureMakesOneSavedStepWithTheFilesFormat)
{
    const SP<IDaxen> engine = Create();

    EXPECT_EQ(engine->GetCurrentIndex(), 0u);
    EXPECT_FALSE(engine->IsUndoEnabled());
    EXPECT_FALSE(engine->IsRedoEnabled());
    // The index 0xFFFFFFFF reads the current step, which is step 0 here.
    EXPECT_EQ(engine->GetVideoInfo(0xFFFFFFFF), Conf::FrameInfo(WIDTH, HEIGHT));
    const IDaxenIO& io = engine->GetIOEngine();
    EXPECT_TRUE(io.IsSaved());
    EXPECT_EQ(io.GetOriginalFileName(), m_image);
    EXPECT_EQ(io.GetSaveSettings().fileName, m_image.utf8string());
    EXPECT_EQ(io.GetSaveSettings().fileExtension, "png");
    EXPECT_EQ(io.GetSaveSettings().codecId, Conf::IFormatCodecVideo::CODEC_ID_PNG);
    ASSERT_TRUE(io.GetFormatCodec());
    EXPECT_EQ(io.GetFormatCodec()->GetCodecId(), Conf::IFormatCodecVideo::CODEC_ID_PNG);
    EXPECT_FALSE(io.WasResizedOnLoading());
    EXPECT_EQ(io.GetSessionID(), "s1");
    EXPECT_EQ(io.GetTemporaryDirPath(), m_tempDir);
    EXPECT_EQ(io.GetWin32SizeLimit(), 8000);

    const SP<Proc::IDataVideo> original = engine->GetVideoOriginal();
    ASSERT_TRUE(original);
    EXPECT_EQ(original->GetFrameInfo(), Conf::FrameInfo(WIDTH, HEIGHT));
    EXPECT_EQ(original->GetPixelFormat(), PIX_FMT_ARGB) << "the default output colour space";
    const SP<Proc::IDataVideo> pure = engine->GetVideoPure();
    ASSERT_TRUE(pure);
    // With no step above the first one and the same output colour space for both, the pure picture
    // has to match the original byte for byte.
    EXPECT_TRUE(SamePixels(*pure, *original));
    EXPECT_TRUE(core.ThrowEvents().empty());
}

TEST_F(DaxenCreate, OpenModeTwoMarksTheFirstStepNotSaved)
{
    for (const std::uint32_t mode : {0u, 1u, 2u, 3u}) {
        SCOPED_TRACE(mode);
        IDaxen::Initializer initializer = MakeInitializer("");
        initializer.openMode = mode;
        // A new engine is made for each mode. It lives until the end of this statement, long
        // enough for the reference from GetIOEngine to be read.
        EXPECT_EQ(IDaxen::Create(initializer)->GetIOEngine().IsSaved(), mode != 2);
    }
}

TEST_F(DaxenCreate, TheSaveExtensionIsTheFileNamesLastOneWithoutItsDot)
{
    struct Case {
        std::string file;
        std::string extension;
    };
    // The cases fix three rules: letter case is kept, only the part after the last dot counts, so
    // archive.tar.gz gives gz, and a name without a dot gives an empty extension.
    const Case cases[] = {
        {"photo.JPG", "JPG"},
        {"archive.tar.gz", "gz"},
        {"no-extension", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        IDaxen::Initializer initializer = MakeInitializer("");
        // A ready frame stands for the picture, so the file need not exist.
        initializer.frame = PatternFrame(PIX_FMT_BGR24, 8, 6);
        initializer.filePath = m_dir.Path() / c.file;
        const SP<IDaxen> engine = IDaxen::Create(initializer);
        EXPECT_EQ(engine->GetIOEngine().GetSaveSettings().fileExtension, c.extension);
        EXPECT_EQ(engine->GetVideoInfo(0xFFFFFFFF), Conf::FrameInfo(8, 6));
    }
}

TEST_F(DaxenCreate, TheLoadSizeResizesOnlyWhenItDiffersFromTheDecodedSize)
{
    struct Case {
        std::uint32_t width, height;
        Conf::FrameInfo expected;
        bool resized;
    };
    // A zero leaves that side as decoded, so WIDTH by 0 asks for the size the picture already has
    // and counts as no resize. The last case also shows that proportions are not enforced: 40x30
    // becomes exactly 20x10.
    const Case cases[] = {
        {0, 0, Conf::FrameInfo(WIDTH, HEIGHT), false},
        {WIDTH, 0, Conf::FrameInfo(WIDTH, HEIGHT), false},
        {20, 10, Conf::FrameInfo(20, 10), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        // Made anew for each case and before the engine, so a resize line logged by one case
        // cannot be found by another.
        const LogCapture log;
        IDaxen::Initializer initializer = MakeInitializer("");
        initializer.loadWidth = c.width;
        initializer.loadHeight = c.height;
        const SP<IDaxen> engine = IDaxen::Create(initializer);
        EXPECT_EQ(engine->GetVideoInfo(0xFFFFFFFF), c.expected);
        EXPECT_EQ(engine->GetIOEngine().WasResizedOnLoading(), c.resized);
        EXPECT_EQ(Contains(log.Lines(), "Original image was resized to 20x10"), c.resized);
    }
}

// A picture given as a frame has no file to read metadata from: it starts with empty metadata,
// and that is nothing to warn about.
TEST_F(DaxenCreate, AReadyFrameWithoutAFileStartsWithEmptyMetadataAndNoWarning)
{
    for (const ioPath& file : {ioPath(), m_dir.Path() / "never-written.png"}) {
        SCOPED_TRACE(file.utf8string());
        // Starts listening before the engine is created, because the metadata is dealt with during
        // creation.
        const WarningLog warnings("DaxenIO.cpp");
        IDaxen::Initializer initializer = MakeInitializer("");
        initializer.frame = PatternFrame(PIX_FMT_BGR24, 8, 6);
        initializer.filePath = file;
        const SP<IDaxen> engine = IDaxen::Create(initializer);
        // Empty metadata is still an object: callers get a pointer that is set, not null.
        EXPECT_TRUE(engine->GetIOEngine().GetMetadataSettings().imageMetadata);
        EXPECT_EQ(warnings.Lines(), std::vector<std::string>());
    }
}

TEST_F(DaxenCreate, APictureThatCannotBeDecodedFailsTheCreationAndLeavesNoThread)
{
    // Taken before the failing creation, so a worker that was started and not joined on the error
    // path would show up as a higher count.
    const std::size_t threadsBefore = ThreadCount();
    IDaxen::Initializer initializer = MakeInitializer("");
    initializer.filePath = m_dir.WriteFile("broken.png", "not a picture");
    EXPECT_THROW(IDaxen::Create(initializer), std::exception);
    EXPECT_EQ(ThreadCount(), threadsBefore);
    // The host's statistics hear only that the file did not open, with the reason.
    const auto events = statistics.Events();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].name, "OPEN");
    EXPECT_NE(events[0].params.at("ERROR").find("broken.png"), std::string::npos)
        << events[0].params.at("ERROR");
}

// What a host is thrown carries its throw site as the file's path in the tree, not the directory
// of the machine that built the library.
TEST_F(DaxenCreate, AFailureNamesItsThrowSiteByItsPathInTheTree)
{
    IDaxen::Initializer initializer = MakeInitializer("");
    initializer.filePath = m_dir.Path() / "gone.png";
    // Caught by hand instead of with EXPECT_THROW, because the throw site has to be read from the
    // exception object. Boost returns null when that information is not attached, hence the check
    // before it is used.
    try {
        IDaxen::Create(initializer);
        ADD_FAILURE() << "a missing file opened";
    } catch (const DaxenException& error) {
        const char* const* file = boost::get_error_info<boost::throw_file>(error);
        ASSERT_NE(file, nullptr);
        const std::string site(*file);
        // Searching backwards from position 0 can match only at the start, so this tests for a
        // prefix; a path with a build directory in front of it fails.
        EXPECT_EQ(site.rfind("Applications/Daxen/", 0), 0u) << site;
    }
}

TEST_F(DaxenCreate, ReleasingTheEngineLogsItsFiguresAndJoinsEveryThread)
{
    const std::size_t threadsBefore = ThreadCount();
    const LogCapture log;
    // Declared outside the block because the engine is released at its closing brace, and the
    // count from just before that is compared afterwards.
    int drawerEvents = 0;
    {
        const SP<IDaxen> engine = Create();
        EXPECT_GT(ThreadCount(), threadsBefore) << "the save worker runs";
        EXPECT_TRUE(engine->GetVideoPure());
        drawerEvents = drawer.Events();
    }
    EXPECT_EQ(ThreadCount(), threadsBefore);
    EXPECT_EQ(drawer.Events(), drawerEvents) << "teardown tells the host nothing";
    EXPECT_TRUE(core.ThrowEvents().empty());
    EXPECT_TRUE(core.Saved().empty());
    const std::vector<std::string> lines = log.Lines();
    // The figures are logged during release, so they are searched for only after the block. The
    // iterator points into lines, which must outlive it.
    const auto figures = std::find_if(lines.begin(), lines.end(), [](const std::string& line) {
        return line.rfind("GetStatistic ", 0) == 0;
    });
    ASSERT_NE(figures, lines.end());
    // What follows the prefix is a serialized property. It holds a nested record of the same name,
    // and the single GetVideoPure call above is counted in the nested one while the outer count
    // stays 0.
    const Core::Property record =
        Core::PropertySerializer::FromText(figures->substr(std::string("GetStatistic ").size()));
    ASSERT_EQ(record.GetChildCount(), 3u) << *figures;
    const Core::Property* nested = record.Find("GetStatistic");
    ASSERT_NE(nested, nullptr) << *figures;
    EXPECT_EQ(record.Find(Core::PerformanceTimer::COUNT)->GetInt64(), 0);
    EXPECT_EQ(nested->Find(Core::PerformanceTimer::COUNT)->GetInt64(), 1)
        << "one render of the pure picture";
    EXPECT_EQ(nested->Find(Core::PerformanceTimer::MILLISECONDS)->GetDouble(), 0.0);
}

TEST_F(DaxenCreate, TheStatisticsHandlerOfTheInitializerHearsTrackOnce)
{
    {
        const SP<IDaxen> engine = Create();
        engine->GetTrackerEngine().TrackOnce("EVENT", {{"KEY", "VALUE"}});
    }
    const auto events = statistics.Events();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].name, "EVENT");
    // TrackOnce marks its event as such, whereas the event of a paste arrives with this flag
    // false.
    EXPECT_TRUE(events[0].once);
    EXPECT_EQ(events[0].params, (std::map<std::string, std::string>{{"KEY", "VALUE"}}));

    IDaxen::Initializer initializer = MakeInitializer("");
    // Without a handler tracking must do nothing and not fail; the count staying at 1 shows that
    // the fixture's handler was not reached by another way.
    initializer.statisticsHandler = nullptr;
    IDaxen::Create(initializer)->GetTrackerEngine().TrackOnce("EVENT", {});
    EXPECT_EQ(statistics.Events().size(), 1u);
}

TEST_F(DaxenCreate, ErrorParametersNameTheFileAndThePictureSize)
{
    const SP<IDaxen> engine = Create();
    // The sizes are sent as decimal text and the file with its full path, since the parameters are
    // a map from string to string.
    EXPECT_EQ(engine->GetTrackerEngine().GetProgramErrorParams(),
              (std::map<std::string, std::string>{
                  {"FILE_NAME", m_image.utf8string()}, {"WIDTH", "40"}, {"HEIGHT", "30"}}));
}

} // namespace
