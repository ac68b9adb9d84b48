/*
 * Writes project archives with ProjectArchiveWriter and reads them back with BlobDeserializerZip
 * to check entry names, order, compression, encryption and content. The fixture keeps a
 * FrameStorage and its own references to the frames put into it, so an extracted entry can be
 * compared with its source. The product id in the session text is also what the reader's password
 * is made from, so both sides must use the same one. The remaining tests cover refused input, a
 * failing frame output, unusual frame names and an empty store.
 */
#include "Applications/Daxen/CoreUtil/ProjectArchiveWriter.h"
#include "Applications/Daxen/CoreUtil/ProjectArchiveReader.h"

#include "Applications/Daxen/CoreSettings/Settings.h"
#include "Applications/Daxen/CoreUtil/RawDataVideoStorage.h"
#include "Applications/Daxen/Foundation/DaxenException.h"
#include "Platform/Conf/FormatFile.h"
#include "Platform/Core/PropertySerializer.h"
#include "Platform/Quessa/BlobDeserializerZip.h"
#include "Platform/Quessa/SaltPassword.h"
#include "tests/Applications/Daxen/CoreUtil/SaveTestSupport.h"

#include <gtest/gtest.h>

using namespace Kelvor;
using namespace Kelvor::Daxen;
using namespace Kelvor::SaveJobTest;

namespace {

// Serves as the default for both Session and Open, so a test that names no id gets a matching
// password.
const char* const PRODUCT = "test product";

// A frame storage stands in for the undo store: it is the part that writes frame files, and its
// stored form lists them.
class ProjectArchiveWriterTest : public ::testing::Test {
protected:
    // The nested value has nothing to do with saving; it is there to show that unrelated settings
    // come through unchanged when the whole tree is compared.
    static Core::Property SessionTree(const std::string& productId)
    {
        Core::Property tree{std::string()};
        tree.MakeObject();
        tree[Settings::PRODUCT_ID].SetString(productId);
        tree[Settings::FILE].SetString("picture.jpg");
        tree["Nested"]["Value"].SetInt64(7);
        return tree;
    }

    static std::string Session(const std::string& productId = PRODUCT)
    {
        return Core::PropertySerializer::ToText(SessionTree(productId), true);
    }

    // Widths start at 5 and grow by one, so two frames are 5x3 and 6x3 and swapped entries would
    // show in their frame info.
    void AddFrames(int count)
    {
        for (int index = 0; index < count; ++index) {
            m_frames.push_back(GradientFrame(PIX_FMT_BGRA, 5 + index, 3));
            m_storage.AddFrame(m_frames.back());
        }
    }

    // The storage goes in twice: once as the store whose record lands in the session, once as the
    // target that is given the writer's output creator.
    SP<IBlob> Write(const std::string& session)
    {
        return CoreUtil::ProjectArchiveWriter::Write(session, m_storage, m_storage);
    }

    // An id other than the one in the session gives the reader a wrong password.
    static SP<Quessa::BlobDeserializerZip> Open(const SP<IBlob>& archive,
                                                const std::string& productId = PRODUCT)
    {
        return Quessa::BlobDeserializerZip::Create(SP<const IBlob>(archive),
                                                   Quessa::SaltPassword(productId));
    }

    static Core::Property SessionOf(const Quessa::BlobDeserializerZip& archive)
    {
        return Core::PropertySerializer::FromText(BytesOf(archive.ExtractBlob(Settings::SESSION)));
    }

    // The frame file names that the stored storage record lists, in index order.
    static std::vector<std::string> ListedFiles(const Core::Property& session)
    {
        // Follows Undo, StorageItems, the item, StorageItem and then the file name tag. Each level
        // must exist, because the results of Find are dereferenced directly.
        std::vector<std::string> names;
        const Core::Property& items = *session.Find(Settings::UNDO)->Find("StorageItems");
        for (std::size_t index = 0; index < items.GetChildCount(); ++index)
            names.push_back(items.GetChild(index)
                                .Find("StorageItem")
                                ->Find(Conf::IFormatFile::TAG_FILENAME)
                                ->GetString());
        return names;
    }

    // Must stay declared before m_storage, whose initializer uses it; members are initialized in
    // declaration order.
    const ioPath m_directory = ioPath(::testing::TempDir()) / "archive-writer-no-such-dir";
    // gtest builds a new fixture for each test, so the name counter starts again and the first
    // frame is frame_1.raw.
    FrameStorage m_storage{m_directory, FrameNames()};
    // The same frames as in the storage, in the order they were added.
    std::vector<SP<Proc::IDataVideo>> m_frames;
};

TEST_F(ProjectArchiveWriterTest, ArchiveHoldsEachFrameFileThenTheSession)
{
    AddFrames(2);

    const SP<Quessa::BlobDeserializerZip> archive = Open(Write(Session()));

    const std::vector<std::string> names = archive->GetEntryNames();
    // Has to be an ASSERT, since the loop below indexes names by frame number.
    ASSERT_EQ(names, (std::vector<std::string>{"frame_1.raw", "frame_2.raw", "Session"}));
    // Runs over the frames, not the entries, which leaves out the trailing Session entry.
    for (std::size_t index = 0; index < m_frames.size(); ++index) {
        SCOPED_TRACE(names[index]);
        const SP<IBlob> bytes = archive->ExtractBlob(names[index]);
        SP<Proc::IDataVideo> read;
        CoreUtil::LoadRawFrame(read,
                               Core::DataInputMemory::Create(bytes->GetData(), bytes->GetSize()));
        EXPECT_EQ(read->GetFrameInfo(), m_frames[index]->GetFrameInfo());
        // This is the last pixel of the 5x3 frame, so a frame read short or shifted would differ
        // here. GradientFrame gives it red 64, green 32, blue 6.
        EXPECT_EQ(PixelAt(*read, 4, 2), PixelAt(*m_frames[index], 4, 2));
    }
    // Covers the session entry as well as the frames.
    for (const Quessa::ZipEntryInfo& entry : archive->GetEntries())
        EXPECT_EQ(entry.encryption, Quessa::ZipEncryption::Aes256) << entry.name;
}

// Frame pixels barely shrink for the time deflate takes; the session text does.
TEST_F(ProjectArchiveWriterTest, FramesAreStoredAndTheSessionDeflated)
{
    AddFrames(2);

    const SP<Quessa::BlobDeserializerZip> archive = Open(Write(Session()));

    for (const Quessa::ZipEntryInfo& entry : archive->GetEntries()) {
        // The stored bytes of an AES entry hold 28 bytes besides the (compressed) data.
        if (entry.name == Settings::SESSION) {
            // The AES overhead is 16 bytes of salt, 2 of password check and 10 of authentication
            // code. Taking it off leaves the deflated size, which must be below the plain size.
            EXPECT_LT(entry.compressedSize, entry.size + 28) << entry.name;
        } else {
            // Equality proves that no compression took place: the 5x3 BGRA frame is 20 header
            // bytes plus 60 pixel bytes, so its entry holds 108.
            EXPECT_EQ(entry.compressedSize, entry.size + 28) << entry.name;
        }
    }
}

TEST_F(ProjectArchiveWriterTest, SessionEntryIsTheGivenTreeWithTheStoreUnderUndo)
{
    AddFrames(2);

    const SP<Quessa::BlobDeserializerZip> archive = Open(Write(Session()));
    Core::Property session = SessionOf(*archive);

    ASSERT_TRUE(session.HasChild(Settings::UNDO));
    EXPECT_EQ(ListedFiles(session), (std::vector<std::string>{"frame_1.raw", "frame_2.raw"}));
    // With the added history taken out, whole-tree equality shows that the writer changed nothing
    // else.
    session.RemoveChildren(Settings::UNDO);
    EXPECT_EQ(session, SessionTree(PRODUCT));
}

TEST_F(ProjectArchiveWriterTest, HistoryLeftInTheSessionTextIsReplacedByTheStore)
{
    AddFrames(1);
    Core::Property stale = SessionTree(PRODUCT);
    // An empty list makes the outcome clear: had the old history been kept, no file would be
    // listed.
    stale[Settings::UNDO]["StorageItems"].MakeArray();

    const Core::Property session =
        SessionOf(*Open(Write(Core::PropertySerializer::ToText(stale, true))));

    EXPECT_EQ(ListedFiles(session), std::vector<std::string>{"frame_1.raw"});
}

TEST_F(ProjectArchiveWriterTest, OnlyTheSameProductIdOpensTheArchive)
{
    AddFrames(1);
    const SP<IBlob> archive = Write(Session());

    EXPECT_NO_THROW(Open(archive)->ExtractBlob(Settings::SESSION));
    // Opening and extracting sit in one expectation, so the test does not settle which of the two
    // steps throws.
    EXPECT_THROW(Open(archive, "other product")->ExtractBlob(Settings::SESSION),
                 Quessa::ZipWrongPasswordException);
}

TEST_F(ProjectArchiveWriterTest, SessionWithoutProductIdIsRefusedBeforeAnythingIsWritten)
{
    AddFrames(1);
    Core::Property withoutKey = SessionTree(PRODUCT);
    withoutKey.RemoveChildren(Settings::PRODUCT_ID);
    // An empty id and an absent id are separate cases and both must be refused.
    const std::string sessions[] = {Session(""),
                                    Core::PropertySerializer::ToText(withoutKey, true)};
    // Both rounds use the same storage, so the second also starts from what the first refusal left
    // behind.
    for (const std::string& session : sessions) {
        EXPECT_THROW(Write(session), DaxenException);
        // The frame is still in memory, not handed to an archive that was never finished.
        EXPECT_GT(m_storage.GetSize(), 0u);
    }
}

TEST_F(ProjectArchiveWriterTest, MalformedSessionTextFails)
{
    AddFrames(1);
    // Expects the general Exception type only, whereas a missing product id has to give a
    // DaxenException.
    EXPECT_THROW(Write("{ not json"), Exception);
}

TEST_F(ProjectArchiveWriterTest, FrameFileThatCannotBeWrittenFailsTheSave)
{
    AddFrames(2);
    // Outputs that hand the storage a refusing output for the second frame file.
    class RefuseSecond : public IDataOutputable {
    public:
        explicit RefuseSecond(FrameStorage& storage) : m_storage(storage) {}
        void SetDataOutputCreator(DataOutputCreator creator) override
        {
            // Wraps the writer's creator instead of replacing it, so other frames still reach the
            // archive. The creator is captured by value because the storage keeps the lambda after
            // this call returns.
            m_storage.SetDataOutputCreator(
                [creator](const ioPath& directory, const ioPath& name) -> SP<Core::IDataOutput> {
                    if (name.utf8string() == "frame_2.raw")
                        return MakeSP<RefusingOutput>();
                    return creator(directory, name);
                });
        }
        void SetSyncMode(bool sync) override { m_storage.SetSyncMode(sync); }

    private:
        FrameStorage& m_storage;
    } outputs(m_storage);

    try {
        // The real storage is still what gets serialized; only the outputs go through the wrapper.
        CoreUtil::ProjectArchiveWriter::Write(Session(), m_storage, outputs);
        // Reached only when nothing was thrown. A try block is used instead of EXPECT_THROW
        // because the error code is checked too.
        FAIL() << "expected a DaxenException";
    } catch (const DaxenException& error) {
        EXPECT_EQ(error.GetErrorCode(), DAXEN_ERROR_FRAME_STORAGE);
    }
}

// A generator's name with a directory part never becomes an entry: the storage names the frame
// itself.
TEST_F(ProjectArchiveWriterTest, FrameFileNameWithADirectoryIsNeverAnEntryName)
{
    // The generator's first name would be sub/frame_1.raw.
    FrameStorage storage(m_directory, FrameNames("sub/frame_"));
    const SP<Proc::IDataVideo> frame = GradientFrame(PIX_FMT_BGRA, 4, 4);
    storage.AddFrame(frame);
    const SP<Quessa::BlobDeserializerZip> archive =
        Open(CoreUtil::ProjectArchiveWriter::Write(Session(), storage, storage));
    const std::vector<std::string> names = archive->GetEntryNames();
    // One frame entry and the session.
    ASSERT_EQ(names.size(), 2u);
    for (const std::string& name : names)
        EXPECT_TRUE(IsPlainFileName(name)) << name;
}

TEST_F(ProjectArchiveWriterTest, StoreWithoutFramesGivesTheSessionAlone)
{
    const SP<Quessa::BlobDeserializerZip> archive = Open(Write(Session()));
    // An empty store must not leave a placeholder entry behind.
    EXPECT_EQ(archive->GetEntryNames(), std::vector<std::string>{"Session"});
}

} // namespace
