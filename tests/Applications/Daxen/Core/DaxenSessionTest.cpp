// The session file through the host's interfaces: a saved session resumes without the picture
// being decoded; a session that cannot be resumed (another product, a broken or hostile file, an
// id that leaves the temporary directory) starts a new session as if none had been there; a
// failed write keeps the previous file; a project archive resumes through the session file and a
// hostile one writes nothing.
#include "Applications/Daxen/CoreSettings/MaskInfo.h"
#include "Applications/Daxen/CoreSettings/Settings.h"
#include "Applications/Daxen/CoreSettings/SettingsBrush.h"
#include "Applications/Daxen/CoreSettings/SettingsCore.h"
#include "Applications/Daxen/CoreSettings/SettingsSave.h"
#include "Applications/Daxen/CoreUtil/SaveThreadManager.h"
#include "Applications/Daxen/Foundation/DaxenException.h"
#include "Applications/Daxen/Painters/Settings/SettingsPainterSel.h"
#include "Applications/Daxen/Undo/IDaxenUndo.h"
#include "Platform/Conf/FormatCodecVideo.h"
#include "Platform/Quessa/BlobDeserializerZip.h"
#include "Platform/Quessa/BlobSerializerZip.h"
#include "Platform/Quessa/FormatHelper.h"
#include "Platform/Quessa/SaltPassword.h"
#include "tests/Applications/Daxen/Core/EngineFixture.h"
#include "tests/Support/Frames.h"
#include "tests/Support/LogCapture.h"
#include "tests/Support/Unprivileged.h"

#include "tests/Support/FileSizeLimit.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <stdexcept>

using namespace Kelvor;
using namespace Kelvor::Daxen;
using namespace Kelvor::Testing;

namespace {

bool Logged(const std::vector<std::string>& lines, const std::string& text)
{
    for (const std::string& line : lines)
        if (line.find(text) != std::string::npos)
            return true;
    return false;
}

Core::Property ReadTree(const ioPath& file)
{
    return Core::PropertySerializer::FromText(ReadText(file));
}

// The frame file names a session tree's history holds.
template <typename Tree>
auto FrameFileNames(Tree& tree)
{
    std::vector<decltype(tree.Find(""))> names;
    auto* items = tree.Find(Settings::UNDO)->Find("Frames")->Find("StorageItems");
    for (std::size_t i = 0; i < items->GetChildCount(); ++i) {
        auto* name = items->GetChild(i).Find("StorageItem")->Find("fileName");
        if (!name->GetString().empty())
            names.push_back(name);
    }
    return names;
}

// The session file's tree, changed by edit and written back in its text form.
void EditSessionFile(const ioPath& file, const std::function<void(Core::Property&)>& edit)
{
    Core::Property tree = ReadTree(file);
    edit(tree);
    WriteText(file, Core::PropertySerializer::ToText(tree, true));
}

// The position of each key in text, in the order given; npos for a missing one.
std::vector<std::size_t> Positions(const std::string& text, const std::vector<std::string>& keys)
{
    std::vector<std::size_t> positions;
    for (const std::string& key : keys)
        positions.push_back(text.find("\n  \"" + key + "\":"));
    return positions;
}

class DaxenSession : public EngineTest {
protected:
    // An engine with two steps more than the picture, one of them undone, a brush, a lasso
    // and the host's own setting; its session is saved and the engine released.
    void SaveEditedSession(const std::string& sessionId = "s1")
    {
        SessionFile(sessionId).remove();
        const SP<IDaxen> engine = Create(MakeInitializer(sessionId));
        engine->Add(SettingsCore(), PatternFrame(PIX_FMT_BGRA, WIDTH, HEIGHT, 1), nullptr,
                    MaskInfo());
        engine->Add(SettingsCore(), PatternFrame(PIX_FMT_BGRA, WIDTH, HEIGHT, 2), nullptr,
                    MaskInfo());
        m_redoPicture = engine->GetVideoPure();
        engine->Undo();
        SettingsBrush brush;
        brush.size = 17;
        engine->SetBrush(brush);
        engine->PaintInit(MakeSP<SettingsPainterSelLasso>(), nullptr);
        engine->GetSerializeEngine()->WriteString("panel", "open");
        // The format keeps the metadata values a save of the picture embeds.
        engine->GetIOEngine().GetFormatCodec()->SetMetadataValue("Exif", "Image", "Artist",
                                                                 "the host");
        m_savedPicture = engine->GetVideoPure();
        engine->GetIOEngine().SaveSession();
        ASSERT_TRUE(SessionFile(sessionId).exists());
    }

    // What a new session on the picture gives, whatever session file was there.
    void ExpectNewSession(const IDaxen& engine) const
    {
        EXPECT_EQ(engine.GetCurrentIndex(), 0u);
        EXPECT_FALSE(engine.IsUndoEnabled());
        EXPECT_FALSE(engine.IsRedoEnabled());
        const IDaxenIO& io = engine.GetIOEngine();
        EXPECT_EQ(io.GetOriginalFileName(), m_image);
        EXPECT_EQ(io.GetSaveSettings().fileName, m_image.utf8string());
        EXPECT_EQ(io.GetSaveSettings().fileExtension, "png");
        EXPECT_EQ(io.GetSaveSettings().codecId, Conf::IFormatCodecVideo::CODEC_ID_PNG);
        EXPECT_FALSE(engine.GetSerializeEngine()->HasKey("panel"));
        EXPECT_FALSE(engine.GetBrushSettings());
        EXPECT_FALSE(engine.GetPaintSettings());
        EXPECT_EQ(engine.GetVideoInfo(0xFFFFFFFF), Conf::FrameInfo(WIDTH, HEIGHT));
    }

    SP<Proc::IDataVideo> m_savedPicture;
    SP<Proc::IDataVideo> m_redoPicture;
};

TEST_F(DaxenSession, TheFileHoldsEveryEntryInItsOrder)
{
    SaveEditedSession();
    const std::string text = ReadText(SessionFile());
    const std::vector<std::size_t> positions = Positions(
        text, {"ProductID", "VersionNumber", "File", "FormatCodec", "Undo", "ImageMetaData",
               "SaveSettings", "BrushSettings", "PainterSettings", "CustomFrame", "UISettings"});
    for (std::size_t i = 0; i < positions.size(); ++i) {
        ASSERT_NE(positions[i], std::string::npos) << i << "\n" << text;
        if (i > 0) {
            EXPECT_LT(positions[i - 1], positions[i]) << i;
        }
    }
    const Core::Property tree = Core::PropertySerializer::FromText(text);
    EXPECT_EQ(tree.GetClassName(), "DaxenDump");
    EXPECT_EQ(tree.Find("ProductID")->GetString(), "test product");
    EXPECT_EQ(tree.Find("File")->GetString(), m_image.utf8string());
    // The format is stored as its codec's description, in the same text form.
    const Core::Property codec =
        Core::PropertySerializer::FromText(tree.Find("FormatCodec")->GetString());
    EXPECT_EQ(codec.Find(Conf::IFormatCodec::TAG_CODEC_ID)->GetString(),
              Conf::IFormatCodecVideo::CODEC_ID_PNG);
    EXPECT_EQ(tree.Find("PainterSettings")->GetClassName(), SettingsPainterSelLasso::CLASS_ID);
    EXPECT_EQ(tree.Find("UISettings")->Find("panel")->GetString(), "open");
}

TEST_F(DaxenSession, ResumesTheSameStepsAndSettingsWithoutDecodingThePicture)
{
    SaveEditedSession();
    // Nothing could be decoded from the picture now.
    WriteText(m_image, "not a picture any more");
    const LogCapture log;

    const SP<IDaxen> engine = Create();

    EXPECT_TRUE(Logged(log.Lines(), "Last session loaded"));
    EXPECT_EQ(engine->GetCurrentIndex(), 1u);
    EXPECT_TRUE(engine->IsUndoEnabled());
    EXPECT_TRUE(engine->IsRedoEnabled());
    const SP<Proc::IDataVideo> picture = engine->GetVideoPure();
    ASSERT_TRUE(picture);
    EXPECT_TRUE(SamePixels(*picture, *m_savedPicture));
    EXPECT_EQ(engine->GetSerializeEngine()->ReadString("panel", ""), "open");
    ASSERT_TRUE(engine->GetBrushSettings());
    EXPECT_EQ(engine->GetBrushSettings()->size, 17u);
    ASSERT_TRUE(engine->GetPaintSettings());
    EXPECT_EQ(engine->GetPaintSettings()->GetClassId(), SettingsPainterSelLasso::CLASS_ID);
    const IDaxenIO& io = engine->GetIOEngine();
    EXPECT_EQ(io.GetOriginalFileName(), m_image);
    ASSERT_TRUE(io.GetFormatCodec());
    EXPECT_EQ(io.GetFormatCodec()->GetCodecId(), Conf::IFormatCodecVideo::CODEC_ID_PNG);
    const Core::Property metadata = io.GetFormatCodec()->GetMetadataProperties();
    ASSERT_TRUE(metadata.Find("Exif.Image.Artist"));
    EXPECT_EQ(metadata.Find("Exif.Image.Artist")->GetString(), "the host");
    EXPECT_EQ(io.GetSaveSettings().codecId, Conf::IFormatCodecVideo::CODEC_ID_PNG);
    EXPECT_TRUE(core.ThrowEvents().empty());

    engine->Redo();
    EXPECT_EQ(engine->GetCurrentIndex(), 2u);
    EXPECT_FALSE(engine->IsRedoEnabled());
    EXPECT_TRUE(SamePixels(*engine->GetVideoPure(), *m_redoPicture));
}

TEST_F(DaxenSession, AMissingOrOtherVersionNumberOnlyWarns)
{
    struct Case {
        std::string name;
        // Null removes the entry.
        const char* stored;
        std::string engineVersion;
        bool warned;
    };
    const Case cases[] = {
        {"missing", nullptr, "1.0", true},
        {"other", "0.9", "1.0", true},
        {"missing, with no version of the engine's own", nullptr, "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SaveEditedSession();
        EditSessionFile(SessionFile(), [&c](Core::Property& tree) {
            if (c.stored)
                tree[Settings::VERSION_NUMBER].SetString(c.stored);
            else
                tree.RemoveChildren(Settings::VERSION_NUMBER);
        });
        IDaxen::Initializer initializer = MakeInitializer();
        initializer.versionNumber = c.engineVersion;
        const LogCapture log;
        const SP<IDaxen> engine = Create(initializer);
        EXPECT_EQ(Logged(log.Lines(), "Version was changed from last session"), c.warned);
        EXPECT_TRUE(Logged(log.Lines(), "Last session loaded"));
        EXPECT_EQ(engine->GetCurrentIndex(), 1u);
        EXPECT_EQ(engine->GetSerializeEngine()->ReadString("panel", ""), "open");
    }
}

// A session that cannot be resumed is set aside, whole and with the record of its frames, so
// that no later save writes over it, and the engine starts a new session as if none had been
// there.
TEST_F(DaxenSession, ASessionThatCannotBeResumedIsSetAsideAndLeavesNothingOfItInTheNewSession)
{
    struct Case {
        std::string name;
        std::function<void(const ioPath& file)> spoil;
        std::string warning;
    };
    const auto edit = [](std::function<void(Core::Property&)> change) {
        return [change](const ioPath& file) { EditSessionFile(file, change); };
    };
    const Case cases[] = {
        {"another product",
         edit([](Core::Property& tree) { tree[Settings::PRODUCT_ID].SetString("other product"); }),
         "Cannot load another product session"},
        {"truncated",
         [](const ioPath& file) {
             const std::string text = ReadText(file);
             WriteText(file, text.substr(0, text.size() * 2 / 3));
         },
         ""},
        {"not a session tree", edit([](Core::Property& tree) { tree.SetClassName("Other"); }),
         "Cannot load last session info"},
        {"no custom frame record",
         edit([](Core::Property& tree) { tree.RemoveChildren("CustomFrame"); }),
         "The session has no entry \"CustomFrame\""},
        {"a format without a codec",
         edit([](Core::Property& tree) { tree["FormatCodec"].SetString("{}"); }),
         "stored codec description"},
        {"a painter class nobody registered",
         edit([](Core::Property& tree) { tree["PainterSettings"].SetClassName("typeNoSuch"); }),
         ""},
        {"a frame file outside the directory", edit([](Core::Property& tree) {
             for (Core::Property* name : FrameFileNames(tree))
                 name->SetString("../picture.png");
         }),
         ""},
        {"a missing frame file",
         [this](const ioPath& file) {
             const Core::Property tree = ReadTree(file);
             for (const Core::Property* name : FrameFileNames(tree))
                 (m_tempDir / name->GetString()).remove();
         },
         ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SaveEditedSession();
        // What a resume reads first, the file and the save settings, and would keep.
        EditSessionFile(SessionFile(), [](Core::Property& tree) {
            tree[Settings::FILE].SetString("/elsewhere/other.jpg");
            tree["SaveSettings"]["keySaveFileName"].SetString("/elsewhere/other.jpg");
        });
        c.spoil(SessionFile());
        const std::string spoiled = ReadText(SessionFile());
        const std::vector<std::string> before = Listing(m_tempDir);
        const LogCapture log("", google::GLOG_ERROR);

        const SP<IDaxen> engine = Create();

        ExpectNewSession(*engine);
        EXPECT_TRUE(Logged(log.Lines(), SessionFile().utf8string() + ": " + c.warning))
            << (log.Lines().empty() ? std::string("no error") : log.Lines().front());
        EXPECT_TRUE(core.ThrowEvents().empty());
        // The session and its record went aside under one suffix; nothing else moved, and the
        // new engine's lock came.
        EXPECT_FALSE(SessionFile().exists());
        std::vector<std::string> aside;
        for (const std::string& name : Listing(m_tempDir))
            if (std::find(before.begin(), before.end(), name) == before.end() && name != "s1.lock")
                aside.push_back(name);
        ASSERT_EQ(aside.size(), 2u);
        EXPECT_EQ(aside[0].rfind("s1.frames.unresumable-", 0), 0u) << aside[0];
        EXPECT_EQ(aside[1], "s1.json" + aside[0].substr(std::string("s1.frames").size()));
        EXPECT_TRUE(Logged(log.Lines(), "set aside as " + (m_tempDir / aside[1]).utf8string()));

        // The next save writes a new session file and leaves the one set aside, and its frames.
        engine->GetIOEngine().SaveSession();
        EXPECT_TRUE(SessionFile().exists());
        EXPECT_EQ(ReadText(m_tempDir / aside[1]), spoiled);
        for (const std::string& name : before) {
            if (name != "s1.json" && name != "s1.frames") {
                EXPECT_TRUE((m_tempDir / name).exists()) << name;
            }
        }
    }
}

// A session that can be neither resumed nor set aside (its directory takes no rename) is never
// written over: each save says so and writes nothing, until the directory lets it go aside. Root
// renames anywhere, so as root the test runs again as nobody.
TEST_F(DaxenSession, ASessionThatCannotBeSetAsideIsNeverWrittenOver)
{
    if (::geteuid() == 0)
        return RunAgainAsNobody();
    SaveEditedSession();
    std::vector<std::string> frames;
    const Core::Property saved = ReadTree(SessionFile());
    for (const Core::Property* name : FrameFileNames(saved))
        frames.push_back(name->GetString());
    ASSERT_FALSE(frames.empty());
    EditSessionFile(SessionFile(), [](Core::Property& tree) {
        tree[Settings::PRODUCT_ID].SetString("other product");
    });
    const std::string spoiled = ReadText(SessionFile());
    namespace fs = std::filesystem;
    fs::permissions(m_tempDir.path(), fs::perms::owner_read | fs::perms::owner_exec,
                    fs::perm_options::replace);

    const SP<IDaxen> engine = Create();
    ExpectNewSession(*engine);
    for (int save = 0; save < 2; ++save)
        engine->GetIOEngine().SaveSession();
    const auto refusals = core.ThrowEvents();
    ASSERT_EQ(refusals.size(), 2u);
    EXPECT_NE(refusals[0].description.find("cannot be set aside"), std::string::npos)
        << refusals[0].description;
    EXPECT_EQ(ReadText(SessionFile()), spoiled);

    fs::permissions(m_tempDir.path(), fs::perms::owner_all, fs::perm_options::replace);
    engine->GetIOEngine().SaveSession();
    EXPECT_EQ(core.ThrowEvents().size(), 2u);
    std::string aside;
    for (const std::string& name : Listing(m_tempDir))
        if (name.rfind("s1.json.unresumable-", 0) == 0)
            aside = name;
    ASSERT_FALSE(aside.empty());
    EXPECT_EQ(ReadText(m_tempDir / aside), spoiled);
    EXPECT_NE(ReadText(SessionFile()), spoiled);
    // The session set aside keeps its frames through the new session's cleaning and release.
    engine->GetIOEngine().SaveSession();
    for (const std::string& frame : frames)
        EXPECT_TRUE((m_tempDir / frame).exists()) << frame;
}

TEST_F(DaxenSession, AnIdThatLeavesTheTemporaryDirectoryIsNeverAFileName)
{
    // A session a hostile id could reach, one directory up.
    SaveEditedSession();
    std::filesystem::copy_file(SessionFile().path(), (m_dir.Path() / "s1.json").path());
    const std::vector<std::string> outside = Listing(m_dir.Path());
    const std::vector<std::string> inside = Listing(m_tempDir);

    for (const std::string& sessionId :
         {std::string("../s1"), std::string("a/b"), std::string(".."), std::string("..\\s1"),
          std::string("s1\0x", 4)}) {
        SCOPED_TRACE(sessionId);
        const LogCapture log("", google::GLOG_WARNING);
        RecordingCoreHandler events;
        const SP<IDaxen> engine = IDaxen::Create(MakeInitializer(sessionId));
        engine->GetEventHandlerRegistrator().RegisterCoreEventHandler(&events);
        ExpectNewSession(*engine);
        EXPECT_TRUE(Logged(log.Lines(), "no session file is used"));

        engine->GetIOEngine().SaveSession();

        // Nothing is written, and the host hears why, once per save.
        EXPECT_EQ(Listing(m_dir.Path()), outside);
        EXPECT_EQ(Listing(m_tempDir), inside);
        const auto thrown = events.ThrowEvents();
        ASSERT_EQ(thrown.size(), 1u);
        EXPECT_EQ(thrown[0].action, "SAVE");
        EXPECT_NE(thrown[0].description.find("names no file"), std::string::npos)
            << thrown[0].description;
    }
}

TEST_F(DaxenSession, AnEmptyDirectoryOrIdStartsANewSessionAndSavesNothing)
{
    SaveEditedSession();
    const std::vector<std::string> inside = Listing(m_tempDir);
    for (const bool emptyDirectory : {true, false}) {
        SCOPED_TRACE(emptyDirectory ? "empty directory" : "empty id");
        IDaxen::Initializer initializer = MakeInitializer(emptyDirectory ? "s1" : "");
        if (emptyDirectory)
            initializer.tempDir = ioPath();
        const SP<IDaxen> engine = Create(initializer);
        ExpectNewSession(*engine);
        engine->GetIOEngine().SaveSession();
        EXPECT_EQ(Listing(m_tempDir), inside);
        EXPECT_TRUE(core.ThrowEvents().empty());
    }
}

TEST_F(DaxenSession, AFailedWriteKeepsThePreviousSessionAndReachesTheHost)
{
    const SP<IDaxen> engine = Create();
    engine->GetIOEngine().SaveSession();
    const std::string previous = ReadText(SessionFile());
    const std::vector<std::string> inside = Listing(m_tempDir);
    engine->GetSerializeEngine()->WriteString("panel", "open");
    {
        const FileSizeLimit limit(64);
        EXPECT_NO_THROW(engine->GetIOEngine().SaveSession());
    }
    const auto thrown = core.ThrowEvents();
    ASSERT_EQ(thrown.size(), 1u);
    EXPECT_EQ(thrown[0].action, "SAVE");
    EXPECT_NE(thrown[0].description.find("bytes written"), std::string::npos)
        << thrown[0].description;
    EXPECT_EQ(ReadText(SessionFile()), previous);
    EXPECT_EQ(Listing(m_tempDir), inside) << "no partial file is left";

    // The engine goes on: the next save writes the whole session.
    engine->GetIOEngine().SaveSession();
    EXPECT_NE(ReadText(SessionFile()).find("\"panel\": \"open\""), std::string::npos);
}

// Lasso settings that fail while they are stored.
class UnstorableLasso : public SettingsPainterSelLasso {
public:
    UnstorableLasso() : ToolsId(IToolsId::NONE) {}

protected:
    void WriteKeys(const SP<Quessa::ISerializer>&) const override
    {
        throw std::runtime_error("the tool cannot be stored");
    }
};

TEST_F(DaxenSession, ASessionThatCannotBeStoredIsFatalAndTheHostHearsItOnce)
{
    // Before the engine's workers start: the capture switches the log levels.
    const LogCapture log("", google::GLOG_ERROR);
    const SP<IDaxen> engine = Create();
    engine->GetIOEngine().SaveSession();
    const std::string previous = ReadText(SessionFile());
    engine->PaintInit(MakeSP<UnstorableLasso>(), nullptr);

    EXPECT_NO_THROW(engine->GetIOEngine().SaveSession());

    EXPECT_TRUE(Logged(log.Lines(), "An std::exception-based exception has been caught: the "
                                    "tool cannot be stored"));
    auto thrown = core.ThrowEvents();
    ASSERT_EQ(thrown.size(), 1u);
    EXPECT_EQ(thrown[0].action, "FATAL_ERROR");
    EXPECT_EQ(thrown[0].description, "Cannot save the session");
    EXPECT_EQ(ReadText(SessionFile()), previous);

    // From now on saves are skipped and the history only reports the fatal state.
    engine->PaintInit(MakeSP<SettingsPainterSelLasso>(), nullptr);
    engine->GetIOEngine().SaveSession();
    EXPECT_EQ(ReadText(SessionFile()), previous);
    engine->Undo();
    thrown = core.ThrowEvents();
    ASSERT_EQ(thrown.size(), 2u);
    EXPECT_EQ(thrown[1].action, "FATAL_ERROR");
    EXPECT_EQ(thrown[1].description, "Cannot save the session");
}

class DaxenProject : public DaxenSession {
protected:
    // A project of the edited session, as the save worker archives it: the session tree
    // without history or tool settings, and a store of one step with the current picture.
    ioPath MakeProject()
    {
        const ioPath made = ioPath(m_dir.Path().utf8string() + "/made/");
        std::filesystem::create_directories(made.path());
        const ioPath madeFile = made + "s1.json";
        {
            Daxen::IDaxen::Initializer initializer = MakeInitializer();
            initializer.tempDir = made;
            const SP<IDaxen> engine = IDaxen::Create(initializer);
            engine->Add(SettingsCore(), PatternFrame(PIX_FMT_BGRA, WIDTH, HEIGHT, 5), nullptr,
                        MaskInfo());
            engine->GetSerializeEngine()->WriteString("panel", "project");
            m_savedPicture = engine->GetVideoPure();
            engine->GetIOEngine().SaveSession();
        }
        Core::Property session = Core::PropertySerializer::FromText(ReadText(madeFile));
        for (const char* key : {"Undo", "BrushSettings", "PainterSettings"})
            session.RemoveChildren(key);

        const SP<IDaxenUndo> store = IDaxenUndo::Create(made, [] { return "p1.raw"; });
        store->Add(SettingsCore(), m_savedPicture, nullptr, MaskInfo());
        const SP<Core::PerformanceTimer> timer = Core::PerformanceTimer::Create();
        const CoreUtil::SaveThreadManager manager(
            *timer, [](ICoreEventHandler::SavedEvent) {}, ErrorCallback());
        SettingsSave settings;
        settings.codecId = Quessa::FormatHelper::FORMAT_PROJECT;
        settings.synchronous = true;
        const ICoreEventHandler::SavedEvent event =
            manager.Save(settings, Core::PropertySerializer::ToText(session, true), store);
        // The format table knows the extension in any case.
        const ioPath project = m_dir.Path() / "picture.DXP";
        WriteText(project, std::string(reinterpret_cast<const char*>(event.blob->GetData()),
                                       static_cast<std::size_t>(event.blob->GetSize())));
        return project;
    }

    // session with every frame file its history names renamed to one that is nowhere.
    static std::string WithoutFrames(const std::string& session)
    {
        Core::Property tree = Core::PropertySerializer::FromText(session);
        for (Core::Property* name : FrameFileNames(tree))
            name->SetString("gone.raw");
        return Core::PropertySerializer::ToText(tree, true);
    }

    std::string Entry(const ioPath& project, const std::string& name) const
    {
        const SP<IBlob> bytes =
            Quessa::BlobDeserializerZip::Create(project, Quessa::SaltPassword("test product"))
                ->ExtractBlob(name);
        return std::string(reinterpret_cast<const char*>(bytes->GetData()),
                           static_cast<std::size_t>(bytes->GetSize()));
    }
};

TEST_F(DaxenProject, AnArchiveBecomesTheLastSessionAndIsResumed)
{
    const ioPath project = MakeProject();
    IDaxen::Initializer initializer = MakeInitializer("p1");
    initializer.filePath = project;

    const SP<IDaxen> engine = Create(initializer);

    EXPECT_EQ(engine->GetCurrentIndex(), 0u);
    EXPECT_FALSE(engine->IsUndoEnabled());
    EXPECT_TRUE(SamePixels(*engine->GetVideoPure(), *m_savedPicture));
    EXPECT_EQ(engine->GetSerializeEngine()->ReadString("panel", ""), "project");
    EXPECT_EQ(engine->GetIOEngine().GetSaveSettings().codecId,
              Conf::IFormatCodecVideo::CODEC_ID_PNG);
    EXPECT_EQ(Listing(m_tempDir),
              (std::vector<std::string>{"p1.frames", "p1.json", "p1.lock", "p1.raw"}));
    EXPECT_EQ(ReadText(SessionFile("p1")), Entry(project, Settings::SESSION));
    EXPECT_EQ(ReadText(m_tempDir / "p1.raw"), Entry(project, "p1.raw"));
}

// Opened again, the project replaces the session it made before; the frame that session left
// keeps its name until the next save of the new one takes it away.
TEST_F(DaxenProject, TheSameProjectOpensAgainBesideTheFramesItLeft)
{
    const ioPath project = MakeProject();
    IDaxen::Initializer initializer = MakeInitializer("p1");
    initializer.filePath = project;
    for (int opening = 0; opening < 2; ++opening) {
        SCOPED_TRACE(opening);
        const SP<IDaxen> engine = Create(initializer);
        EXPECT_TRUE(SamePixels(*engine->GetVideoPure(), *m_savedPicture));
        EXPECT_EQ(engine->GetSerializeEngine()->ReadString("panel", ""), "project");
        if (opening == 1)
            engine->GetIOEngine().SaveSession();
    }
    const std::vector<std::string> named = NamedFrameFiles(SessionFile("p1"));
    ASSERT_EQ(named.size(), 1u);
    EXPECT_NE(named[0], "p1.raw");
    EXPECT_EQ(ReadText(m_tempDir / named[0]), Entry(project, "p1.raw"));
    EXPECT_EQ(Listing(m_tempDir), (std::vector<std::string>{named[0], "p1.frames", "p1.json"}));
}

// A frame name that another session's file holds in the directory (a counter-based name
// generator makes it likely) no longer refuses the archive: the entry takes a new name, which
// the session the engine makes names.
TEST_F(DaxenProject, AnEntryWhoseNameIsTakenOpensUnderANewName)
{
    const ioPath project = MakeProject();
    WriteText(m_tempDir / "p1.raw", "another session's frame");
    WriteText(SessionFile("other"), "another session");
    IDaxen::Initializer initializer = MakeInitializer("p1");
    initializer.filePath = project;
    {
        const SP<IDaxen> engine = Create(initializer);
        EXPECT_TRUE(SamePixels(*engine->GetVideoPure(), *m_savedPicture));
        EXPECT_EQ(engine->GetSerializeEngine()->ReadString("panel", ""), "project");
        const std::vector<std::string> named = NamedFrameFiles(SessionFile("p1"));
        ASSERT_EQ(named.size(), 1u);
        EXPECT_NE(named[0], "p1.raw");
        EXPECT_EQ(ReadText(m_tempDir / named[0]), Entry(project, "p1.raw"));
        engine->Undo();
        engine->GetIOEngine().SaveSession();
    }
    // Resumed from the session it made, and the other session's files untouched.
    const SP<IDaxen> resumed = Create(MakeInitializer("p1"));
    EXPECT_TRUE(SamePixels(*resumed->GetVideoPure(), *m_savedPicture));
    EXPECT_EQ(ReadText(m_tempDir / "p1.raw"), "another session's frame");
    EXPECT_EQ(ReadText(SessionFile("other")), "another session");
    EXPECT_TRUE(core.ThrowEvents().empty());
}

TEST_F(DaxenProject, AnArchiveThatCannotBeTakenWritesNothing)
{
    const ioPath project = MakeProject();
    const std::string session = Entry(project, Settings::SESSION);
    const std::string frame = Entry(project, "p1.raw");
    // Another session's frame file of the same name, and its last session.
    WriteText(m_tempDir / "p1.raw", "another session's frame");
    WriteText(SessionFile("p1"), "another session");

    struct Case {
        std::string name;
        std::vector<std::pair<std::string, std::string>> entries;
    };
    const Case cases[] = {
        {"an entry that leaves the directory",
         {{"../evil.raw", "x"}, {"evil.raw", frame}, {Settings::SESSION, session}}},
        // Only a session that reads whole becomes the last session.
        {"a history naming a frame the archive lacks",
         {{"q1.raw", frame}, {Settings::SESSION, WithoutFrames(session)}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto zip =
            Quessa::BlobSerializerZip::Create(Quessa::SaltPassword("test product"), ioPath());
        for (const auto& entry : c.entries)
            zip->AddEntry(entry.first, Blob::Create(entry.second.data(), entry.second.size()));
        const SP<IBlob> archive = zip->Finish();
        const ioPath hostile = m_dir.Path() / "hostile.dxp";
        WriteText(hostile, std::string(reinterpret_cast<const char*>(archive->GetData()),
                                       static_cast<std::size_t>(archive->GetSize())));
        const std::vector<std::string> outside = Listing(m_dir.Path());
        IDaxen::Initializer initializer = MakeInitializer("p1");
        initializer.filePath = hostile;

        // The archive is refused, and the file is not decoded as a picture instead.
        EXPECT_THROW(IDaxen::Create(initializer), DaxenException);

        EXPECT_EQ(Listing(m_dir.Path()), outside);
        EXPECT_EQ(Listing(m_tempDir), (std::vector<std::string>{"p1.json", "p1.raw"}));
        EXPECT_EQ(ReadText(m_tempDir / "p1.raw"), "another session's frame");
        EXPECT_EQ(ReadText(SessionFile("p1")), "another session");
    }
}

// The host hears the archive's own reason for refusing it, in the exception and in the "OPEN"
// statistics event; a file that is not there is said not to exist.
TEST_F(DaxenProject, ARefusedArchiveTellsItsOwnReason)
{
    const ioPath project = MakeProject();
    const auto archiveOf = [](const std::vector<std::pair<std::string, std::string>>& entries,
                              const std::string& product) {
        const auto zip = Quessa::BlobSerializerZip::Create(Quessa::SaltPassword(product), ioPath());
        for (const auto& entry : entries)
            zip->AddEntry(entry.first, Blob::Create(entry.second.data(), entry.second.size()));
        const SP<IBlob> blob = zip->Finish();
        return std::string(reinterpret_cast<const char*>(blob->GetData()),
                           static_cast<std::size_t>(blob->GetSize()));
    };
    const std::string session = Entry(project, Settings::SESSION);
    const std::string frame = Entry(project, "p1.raw");
    std::string damaged =
        archiveOf({{"p1.raw", frame}, {Settings::SESSION, session}}, "test product");
    // A byte inside the first entry's pixels.
    damaged[damaged.size() / 4] = static_cast<char>(damaged[damaged.size() / 4] ^ 0x40);
    struct Case {
        const char* name;
        std::string file;
        std::string bytes;
        std::string reason;
    };
    const Case cases[] = {
        {"another product's password", "other.dxp",
         archiveOf({{"p1.raw", frame}, {Settings::SESSION, session}}, "other product"), "password"},
        {"a damaged entry", "damaged.dxp", damaged, "authentication code"},
        {"no session entry", "bare.dxp", archiveOf({{"p1.raw", frame}}, "test product"),
         "no entry 'Session'"},
        {"no file at all", "gone.dxp", "", "does not exist"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ioPath file = m_dir.Path() / c.file;
        if (!c.bytes.empty())
            WriteText(file, c.bytes);
        RecordingStatisticsHandler opening;
        IDaxen::Initializer initializer = MakeInitializer("p1");
        initializer.filePath = file;
        initializer.statisticsHandler = &opening;
        std::string description;
        try {
            IDaxen::Create(initializer);
            ADD_FAILURE() << "opened";
        } catch (const DaxenException& error) {
            EXPECT_EQ(error.GetErrorCode(), DAXEN_ERROR_OPEN);
            description = error.GetDescription();
        }
        EXPECT_NE(description.find(c.reason), std::string::npos) << description;
        EXPECT_NE(description.find(c.file), std::string::npos) << description;
        const auto events = opening.Events();
        ASSERT_EQ(events.size(), 1u);
        EXPECT_EQ(events[0].name, "OPEN");
        EXPECT_NE(events[0].params.at("ERROR").find(c.reason), std::string::npos)
            << events[0].params.at("ERROR");
    }
}

} // namespace
