// Saving images and projects through the engine, automatic names beside the opened file, and
// mask files: every file replaces its target whole or not at all.
#include "Applications/Daxen/CoreSettings/MaskInfo.h"
#include "Applications/Daxen/CoreSettings/SettingsCore.h"
#include "Applications/Daxen/CoreSettings/ShapeInfo/ArrowInfo.h"
#include "Applications/Daxen/CoreSettings/ShapeInfo/LassoInfo.h"
#include "Applications/Daxen/CoreSettings/ShapeInfo/TextInfo.h"
#include "Applications/Daxen/Foundation/DaxenException.h"
#include "Applications/Daxen/Foundation/ErrorCallback.h"
#include "Applications/Daxen/Helpers/FormatHelper.h"
#include "Applications/Daxen/Interfaces/ISettingsPainter.h"
#include "Platform/Conf/FormatCodecVideo.h"
#include "Platform/Proc/DataVideoFF.h"
#include "Platform/Proc/ImageMetadata.h"
#include "Platform/Quessa/FormatHelper.h"
#include "Platform/Quessa/JpegFormatSettings.h"
#include "tests/Applications/Daxen/Core/EngineFixture.h"
#include "tests/Support/FileSizeLimit.h"
#include "tests/Support/Frames.h"
#include "tests/Support/Unprivileged.h"

#include <gtest/gtest.h>
#include <opencv2/imgcodecs.hpp>

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

using namespace Kelvor;
using namespace Kelvor::Daxen;
using namespace Kelvor::Testing;

namespace {

constexpr unsigned CURRENT = 0xFFFFFFFF;

mode_t ModeOf(const ioPath& file)
{
    struct stat info;
    return ::stat(file.path().c_str(), &info) == 0 ? info.st_mode & 07777 : 0;
}

ino_t InodeOf(const ioPath& file)
{
    struct stat info;
    return ::stat(file.path().c_str(), &info) == 0 ? info.st_ino : 0;
}

class DaxenSave : public EngineTest {
protected:
    DaxenSave() : engine(Create()), io(engine->GetIOEngine()) {}

    // A request for an image file of the codec in the test's directory.
    SettingsSave Request(const std::string& name, const std::string& codecId) const
    {
        SettingsSave request;
        request.fileName = (m_dir.Path() / name).utf8string();
        request.fileExtension = ioPath(name).extension().substr(1);
        request.codecId = codecId;
        return request;
    }

    // A step with the pattern picture at the resolution.
    void AddPicture(double resolution, int seed = 3)
    {
        SettingsCore step;
        step.passThrough.resolution = resolution;
        engine->Add(step, PatternFrame(PIX_FMT_BGR24, WIDTH, HEIGHT, seed), nullptr, MaskInfo());
    }

    std::vector<std::string> Actions() const { return core.Actions(); }

    SP<IDaxen> engine;
    IDaxenIO& io;
};

// A selection mask of the picture's size with value inside the box [left, right) x [top, bottom).
SP<Proc::IDataVideo> BoxMask(int left, int right, int top, int bottom, std::uint8_t value = 200)
{
    const SP<Proc::IDataVideo> mask = FilledFrame(PIX_FMT_GRAY8, 40, 30, 0);
    const Proc::PlaneView plane = mask->GetPlane(0);
    for (int y = top; y < bottom; ++y)
        for (int x = left; x < right; ++x)
            plane.GetOffsetPtr(x, y)[0] = value;
    return mask;
}

MaskInfo BoxInfo(std::uint32_t left, std::uint32_t right, std::uint32_t top, std::uint32_t bottom)
{
    MaskInfo info;
    info.left = left;
    info.right = right;
    info.top = top;
    info.bottom = bottom;
    return info;
}

TEST_F(DaxenSave, ImagesCarryTheStepsResolutionAndTheSessionFollowsTheSavedFile)
{
    AddPicture(299.5);
    struct Case {
        const char* name;
        const std::string& codecId;
        bool metadata;
    };
    for (const Case& c : {Case{"out.jpg", Conf::IFormatCodecVideo::CODEC_ID_MJPEG, false},
                          Case{"exif.jpg", Conf::IFormatCodecVideo::CODEC_ID_MJPEG, true},
                          Case{"out.png", Conf::IFormatCodecVideo::CODEC_ID_PNG, false}}) {
        SCOPED_TRACE(c.name);
        io.SetSaved(false);
        SettingsSave request = Request(c.name, c.codecId);
        if (c.metadata)
            request.metadataSettings.imageMetadata = Proc::ImageMetadata::Create();
        ASSERT_EQ(io.Save(request), 0);

        const ioPath file = m_dir.Path() / c.name;
        EXPECT_EQ(Helpers::FormatHelper::Create(c.codecId, file)->GetResolution(),
                  Helpers::FormatHelper::Resolution(300, 300));
        const cv::Mat decoded = cv::imread(file.utf8string(), cv::IMREAD_UNCHANGED);
        EXPECT_EQ(decoded.cols, WIDTH);
        EXPECT_EQ(decoded.rows, HEIGHT);
        EXPECT_TRUE(io.IsSaved());
        EXPECT_EQ(io.GetSaveSettings().fileName, request.fileName);
        EXPECT_EQ(io.GetSaveSettings().codecId, c.codecId);
    }
    // Saving again replaces the file, and nothing is left beside it.
    ASSERT_EQ(io.Save(Request("out.png", Conf::IFormatCodecVideo::CODEC_ID_PNG)), 0);
    EXPECT_EQ(Listing(m_dir.Path()), (std::vector<std::string>{"exif.jpg", "out.jpg", "out.png",
                                                               "picture.png", "session"}));
    EXPECT_TRUE(Actions().empty());
}

TEST_F(DaxenSave, AQueuedRequestStillWritesTheWholeFile)
{
    AddPicture(72);
    SettingsSave request = Request("queued.png", Conf::IFormatCodecVideo::CODEC_ID_PNG);
    request.synchronous = false;

    ASSERT_EQ(io.Save(request), 0);

    const ioPath file = m_dir.Path() / "queued.png";
    const cv::Mat decoded = cv::imread(file.utf8string(), cv::IMREAD_UNCHANGED);
    EXPECT_EQ(decoded.cols, WIDTH);
    EXPECT_EQ(decoded.rows, HEIGHT);
    // The host still hears of the save it queued, with the bytes that were written.
    const std::vector<ICoreEventHandler::SavedEvent> saved = core.Saved();
    ASSERT_EQ(saved.size(), 1u);
    ASSERT_TRUE(saved[0].blob);
    EXPECT_EQ(saved[0].blob->GetSize(), std::filesystem::file_size(file.path()));
    EXPECT_TRUE(Actions().empty());
}

// What a failed save must leave: the previous target's bytes, nothing beside it, the session's
// save settings as they were, the history unsaved, and one "SAVE" event.
class DaxenSaveFailure : public DaxenSave {
protected:
    void ExpectUntouched(const ioPath& target, const std::string& before,
                         const SettingsSave& settingsBefore)
    {
        EXPECT_EQ(ReadText(target), before);
        EXPECT_EQ(Listing(target.parent_path()),
                  std::vector<std::string>{target.filename().utf8string()});
        EXPECT_EQ(io.GetSaveSettings().fileName, settingsBefore.fileName);
        EXPECT_EQ(io.GetSaveSettings().codecId, settingsBefore.codecId);
        EXPECT_FALSE(io.IsSaved());
        EXPECT_EQ(Actions(), std::vector<std::string>{CoreAction::SAVE});
    }
};

TEST_F(DaxenSaveFailure, AFullDiskKeepsThePreviousFile)
{
    AddPicture(72);
    const ioPath directory = m_dir.Path() / "out";
    std::filesystem::create_directories(directory.path());
    const ioPath target = directory / "old.png";
    WriteText(target, "the previous picture");
    const SettingsSave before = io.GetSaveSettings();

    SettingsSave request = Request("out/old.png", Conf::IFormatCodecVideo::CODEC_ID_PNG);
    int result = -1;
    {
        const FileSizeLimit limit(16);
        result = io.Save(request);
    }

    EXPECT_EQ(result, 2);
    ExpectUntouched(target, "the previous picture", before);
}

// A directory that takes no new file: a file the user may write is written in place, whole; one
// the user may not write keeps its bytes. Root writes anywhere, so as root the test runs again as
// nobody.
TEST_F(DaxenSaveFailure, ADirectoryThatTakesNoNewFileSavesInPlaceOrKeepsThePreviousFile)
{
    if (::geteuid() == 0)
        return RunAgainAsNobody();
    AddPicture(72);
    struct Case {
        const char* name;
        std::filesystem::perms file;
        int result;
    };
    const Case cases[] = {
        {"a file the user may write",
         std::filesystem::perms::owner_read | std::filesystem::perms::owner_write, 0},
        {"a file the user may not write", std::filesystem::perms::owner_read, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        core.Clear();
        const ioPath directory = m_dir.Path() / "locked";
        std::filesystem::create_directories(directory.path());
        const ioPath target = directory / "old.jpg";
        WriteText(target, "the previous picture");
        std::filesystem::permissions(target.path(), c.file);
        const ino_t inode =
            std::filesystem::status(target.path()).type() == std::filesystem::file_type::regular
                ? InodeOf(target)
                : 0;
        std::filesystem::permissions(directory.path(), std::filesystem::perms::owner_read |
                                                           std::filesystem::perms::owner_exec);
        const SettingsSave before = io.GetSaveSettings();

        const int result =
            io.Save(Request("locked/old.jpg", Conf::IFormatCodecVideo::CODEC_ID_MJPEG));

        std::filesystem::permissions(directory.path(), std::filesystem::perms::owner_all);
        EXPECT_EQ(result, c.result);
        if (c.result == 0) {
            const cv::Mat decoded = cv::imread(target.utf8string(), cv::IMREAD_UNCHANGED);
            EXPECT_EQ(decoded.cols, WIDTH);
            EXPECT_EQ(InodeOf(target), inode);
            EXPECT_EQ(Listing(directory), std::vector<std::string>{"old.jpg"});
            EXPECT_TRUE(Actions().empty());
        } else {
            ExpectUntouched(target, "the previous picture", before);
        }
        std::filesystem::permissions(target.path(), std::filesystem::perms::owner_all);
        std::filesystem::remove_all(directory.path());
        io.SetSaved(false);
    }
}

// Saving replaces a file's bytes and never what the file is: its mode, its owner, the symbolic
// link it is reached through, the other names of a hard-linked file.
TEST_F(DaxenSave, ASavedFileStaysWhatItWas)
{
    AddPicture(72);
    const bool root = ::geteuid() == 0;
    const passwd* nobody = ::getpwnam("nobody");
    struct Case {
        const char* name;
        // Makes the files of the case in directory; answers the name saved to.
        std::function<std::string(const ioPath& directory)> make;
        std::function<void(const ioPath& directory)> check;
    };
    const auto picture = [](const ioPath& file) {
        const cv::Mat decoded = cv::imread(file.utf8string(), cv::IMREAD_UNCHANGED);
        return decoded.cols == WIDTH && decoded.rows == HEIGHT;
    };
    const Case cases[] = {
        {"a private file",
         [](const ioPath& directory) {
             WriteText(directory / "private.jpg", "old");
             ::chmod((directory / "private.jpg").path().c_str(), 0600);
             return std::string("private.jpg");
         },
         [&](const ioPath& directory) {
             EXPECT_EQ(ModeOf(directory / "private.jpg"), 0600u);
             EXPECT_TRUE(picture(directory / "private.jpg"));
         }},
        {"a file of another user's, as root",
         [&](const ioPath& directory) {
             WriteText(directory / "theirs.jpg", "old");
             ::chmod((directory / "theirs.jpg").path().c_str(), 0640);
             if (root && nobody) {
                 EXPECT_EQ(::chown((directory / "theirs.jpg").path().c_str(), nobody->pw_uid,
                                   nobody->pw_gid),
                           0);
             }
             return std::string("theirs.jpg");
         },
         [&](const ioPath& directory) {
             struct stat info;
             ASSERT_EQ(::stat((directory / "theirs.jpg").path().c_str(), &info), 0);
             EXPECT_EQ(info.st_mode & 07777, 0640u);
             if (root && nobody) {
                 EXPECT_EQ(info.st_uid, nobody->pw_uid);
                 EXPECT_EQ(info.st_gid, nobody->pw_gid);
             }
             EXPECT_TRUE(picture(directory / "theirs.jpg"));
         }},
        {"a symbolic link",
         [](const ioPath& directory) {
             std::filesystem::create_directories((directory / "real").path());
             WriteText(directory / "real" / "target.jpg", "old");
             std::filesystem::create_symlink("real/target.jpg", (directory / "link.jpg").path());
             return std::string("link.jpg");
         },
         [&](const ioPath& directory) {
             EXPECT_TRUE(std::filesystem::is_symlink((directory / "link.jpg").path()));
             EXPECT_EQ(std::filesystem::read_symlink((directory / "link.jpg").path()),
                       std::filesystem::path("real/target.jpg"));
             EXPECT_TRUE(picture(directory / "real" / "target.jpg"));
             EXPECT_EQ(Listing(directory / "real"), std::vector<std::string>{"target.jpg"});
         }},
        {"a hard link",
         [](const ioPath& directory) {
             WriteText(directory / "one.jpg", "old");
             std::filesystem::create_hard_link((directory / "one.jpg").path(),
                                               (directory / "two.jpg").path());
             return std::string("one.jpg");
         },
         [&](const ioPath& directory) {
             EXPECT_EQ(InodeOf(directory / "one.jpg"), InodeOf(directory / "two.jpg"));
             EXPECT_TRUE(picture(directory / "two.jpg"));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ioPath directory = m_dir.Path() / "identity";
        std::filesystem::create_directories(directory.path());
        const std::string name = c.make(directory);
        const std::vector<std::string> files = Listing(directory);

        ASSERT_EQ(io.Save(Request("identity/" + name, Conf::IFormatCodecVideo::CODEC_ID_MJPEG)), 0);

        c.check(directory);
        EXPECT_EQ(Listing(directory), files) << "nothing is left beside the file";
        std::filesystem::remove_all(directory.path());
    }
    EXPECT_TRUE(Actions().empty());
}

TEST_F(DaxenSaveFailure, AMissingDirectoryIsAnIOFailure)
{
    AddPicture(72);
    EXPECT_EQ(io.Save(Request("none/out.png", Conf::IFormatCodecVideo::CODEC_ID_PNG)), 2);
    EXPECT_EQ(Actions(), std::vector<std::string>{CoreAction::SAVE});
    EXPECT_FALSE((m_dir.Path() / "none").exists());
}

TEST_F(DaxenSaveFailure, AnEncodingFailureOverTheOpenedPhotoLeavesIt)
{
    AddPicture(72);
    const std::string photo = ReadText(m_image);
    const SettingsSave before = io.GetSaveSettings();
    SettingsSave request = Request("picture.png", "no such codec");

    EXPECT_EQ(io.Save(request), 3);

    EXPECT_EQ(ReadText(m_image), photo);
    EXPECT_EQ(io.GetSaveSettings().codecId, before.codecId);
    EXPECT_EQ(Actions(), std::vector<std::string>{CoreAction::SAVE});
    EXPECT_EQ(Listing(m_dir.Path()), (std::vector<std::string>{"picture.png", "session"}));
}

TEST_F(DaxenSave, SavingOverTheOpenedPhotoReplacesItWhole)
{
    AddPicture(72, 9);
    ASSERT_EQ(io.Save(Request("picture.png", Conf::IFormatCodecVideo::CODEC_ID_PNG)), 0);

    const cv::Mat decoded = cv::imread(m_image.utf8string(), cv::IMREAD_UNCHANGED);
    ASSERT_EQ(decoded.cols, WIDTH);
    // The original step still answers from the engine's own copy.
    EXPECT_TRUE(engine->GetVideoOriginal());
    EXPECT_EQ(Listing(m_dir.Path()), (std::vector<std::string>{"picture.png", "session"}));
}

TEST_F(DaxenSave, AutomaticNamesTakeTheFirstFreeNumber)
{
    // The session's target is the opened picture, which exists.
    ioPath first;
    ASSERT_EQ(io.Save(first), 0);
    EXPECT_EQ(first, m_dir.Path() / "picture_1.png");
    EXPECT_EQ(io.GetSaveSettings().fileName, first.utf8string());

    // The next engine on the same picture finds picture_1.png taken as well.
    io.SaveSettings().fileName = m_image.utf8string();
    ioPath second;
    ASSERT_EQ(io.Save(second), 0);
    EXPECT_EQ(second, m_dir.Path() / "picture_2.png");
    EXPECT_TRUE(second.exists());
    EXPECT_EQ(io.GetSaveSettings().fileName, second.utf8string());
}

TEST_F(DaxenSave, AReadOnlySourceFormatBecomesJpegWithoutTransparency)
{
    io.SaveSettings().codecId = Conf::IFormatCodecVideo::CODEC_ID_PGM;
    io.SaveSettings().fileExtension = "pgm";
    io.SaveSettings().fileName = (m_dir.Path() / "scan.pgm").utf8string();

    ioPath chosen;
    ASSERT_EQ(io.Save(chosen), 0);

    EXPECT_EQ(chosen, m_dir.Path() / "scan.jpg");
    EXPECT_EQ(io.GetSaveSettings().codecId, Conf::IFormatCodecVideo::CODEC_ID_MJPEG);
    EXPECT_FALSE(io.IsFormatReadOnly());
}

// The project of a history: one flattened step, the carried shapes in z order, the others left.
TEST_F(DaxenSave, AProjectOpensAgainWithItsShapesInDepthOrder)
{
    AddPicture(72, 5);
    const SP<Proc::IDataVideo> picture = engine->GetVideoPure();
    const SP<TextInfo> back = TextInfo::Create(IToolsId::TEXT);
    back->GetRenderingType().SetText("back");
    back->SetZValue(1);
    const SP<ArrowInfo> front = ArrowInfo::Create(IToolsId::SHAPE_ARROW);
    front->SetZValue(2);
    engine->SetShape(ShapeInfo(*front), nullptr);
    engine->SetShape(ShapeInfo(*back), nullptr);
    engine->SetShape(ShapeInfo(*LassoInfo::Create(IToolsId::NONE)), nullptr);
    ASSERT_EQ(engine->GetShapeActiveItemCount(ShapeType::ALL), 3u);
    io.SetSaved(false);

    SettingsSave request = Request("work.dxp", Quessa::FormatHelper::FORMAT_PROJECT);
    ASSERT_EQ(io.Save(request), 0);
    EXPECT_FALSE(io.IsSaved()) << "a project leaves the history's saved state";
    EXPECT_EQ(io.GetSaveSettings().codecId, Conf::IFormatCodecVideo::CODEC_ID_PNG)
        << "a project keeps the image's own target";

    IDaxen::Initializer initializer = MakeInitializer("p2");
    initializer.filePath = m_dir.Path() / "work.dxp";
    const SP<IDaxen> reopened = IDaxen::Create(initializer);
    EXPECT_EQ(reopened->GetCurrentIndex(), 0u) << "one flattened picture step";
    EXPECT_TRUE(SamePixels(*reopened->GetVideoPure(), *picture));
    const std::vector<ShapeInfo> shapes = reopened->GetShapeActiveItems(ShapeType::ALL);
    ASSERT_EQ(shapes.size(), 2u);
    EXPECT_EQ(shapes[0]->GetShapeType(), ShapeType::TEXT);
    EXPECT_EQ(shapes[1]->GetShapeType(), ShapeType::ARROW);
    EXPECT_EQ(reopened->GetShapeItemCount(ShapeType::LASSO), 0u);
}

TEST_F(DaxenSave, MasksAreSavedAsGreyMapsAndReadBackByteEqual)
{
    const SP<Proc::IDataVideo> mask = PatternFrame(PIX_FMT_GRAY8, WIDTH, HEIGHT, 1);
    engine->Add(SettingsCore(), engine->GetVideoPure(), mask, BoxInfo(0, WIDTH, 0, HEIGHT));
    const ioPath file = m_dir.Path() / "mask.pgm";

    io.SaveMask(file, nullptr);

    EXPECT_EQ(ReadText(file).substr(0, 2), "P5");
    const SP<Proc::IDataVideo> read = io.ReadMask(file);
    ASSERT_TRUE(read);
    EXPECT_TRUE(SamePixels(*read, *mask));
    EXPECT_TRUE(Actions().empty());
}

TEST_F(DaxenSave, MaskFileFailuresAreEventsOnly)
{
    const ioPath file = m_dir.Path() / "mask.pgm";
    io.SaveMask(file, nullptr);
    EXPECT_FALSE(file.exists()) << "no selection, no file";
    WriteText(file, "not an image");
    EXPECT_FALSE(io.ReadMask(file));
    io.LoadMask(file);
    EXPECT_EQ(Actions(), (std::vector<std::string>{CoreAction::SAVE_MASK, CoreAction::READ_MASK,
                                                   CoreAction::READ_MASK}));
    EXPECT_FALSE(engine->IsUndoEnabled());
}

class DaxenLoadMask : public DaxenSave {
protected:
    DaxenLoadMask()
    {
        engine->Add(SettingsCore(), engine->GetVideoPure(), before, BoxInfo(2, 12, 3, 9));
        engine->SetCurrentTool(IToolsId::TEXT);
    }

    ioPath MaskFile(const SP<Proc::IDataVideo>& mask)
    {
        const ioPath file = m_dir.Path() / "loaded.pgm";
        io.SaveMask(file, mask);
        return file;
    }

    const SP<Proc::IDataVideo> before = BoxMask(2, 12, 3, 9);
};

TEST_F(DaxenLoadMask, UndoBringsThePreviousSelectionBackWhole)
{
    const SP<Proc::IDataVideo> loaded = BoxMask(20, 35, 15, 28, 90);
    io.LoadMask(MaskFile(loaded));

    EXPECT_TRUE(SamePixels(*engine->GetMask(CURRENT), *loaded))
        << "the old selection outside the new one's box is gone";
    const MaskInfo& info = engine->GetMaskInfo(CURRENT);
    ASSERT_TRUE(info.infoEx.painterSettings);
    EXPECT_EQ(info.infoEx.painterSettings->GetClassId(), "typePaintEmpty");
    EXPECT_EQ(dynamic_cast<const IToolsId&>(*info.infoEx.painterSettings).GetCurrentToolID(),
              IToolsId::TEXT);

    engine->Undo();
    EXPECT_TRUE(SamePixels(*engine->GetMask(CURRENT), *before));
}

TEST_F(DaxenLoadMask, AnEmptyFileClearsTheSelectionAsOneStep)
{
    io.LoadMask(MaskFile(BoxMask(0, 0, 0, 0)));

    const SP<Proc::IDataVideo> cleared = engine->GetMask(CURRENT);
    EXPECT_TRUE(!cleared || SamePixels(*cleared, *BoxMask(0, 0, 0, 0)));
    engine->Undo();
    EXPECT_TRUE(SamePixels(*engine->GetMask(CURRENT), *before));
}

TEST_F(DaxenLoadMask, AMaskOfAnotherSizeIsRefusedWithoutAStep)
{
    const ioPath file = m_dir.Path() / "wide.pgm";
    io.SaveMask(file, FilledFrame(PIX_FMT_GRAY8, WIDTH + 1, HEIGHT, 50));
    const unsigned steps = engine->GetCoreSize();
    const unsigned maskIndex = engine->GetCurrentMaskIndex();

    try {
        io.LoadMask(file);
        ADD_FAILURE() << "a mask of another size was loaded";
    } catch (const DaxenException& error) {
        EXPECT_EQ(error.GetErrorCode(), DAXEN_ERROR_MASK_SIZE);
    }
    EXPECT_EQ(engine->GetCoreSize(), steps);
    EXPECT_EQ(engine->GetCurrentMaskIndex(), maskIndex);
    EXPECT_TRUE(SamePixels(*engine->GetMask(CURRENT), *before));
}

} // namespace
