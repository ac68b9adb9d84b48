/*
 * Writes the undo history of a session as a property tree, reads it back into a new store and
 * compares the two. The fixture builds one typical history; the tests then read its tree as it is,
 * count how it is read, or spoil one node first. Reading needs a new store, and a failed read must
 * leave that store as new, so the spoiled cases read the good tree into it afterwards. Frames live
 * in files that the tree names, which is why sync mode is set before a history is written.
 */
#include "tests/Applications/Daxen/Undo/DaxenUndoTestSupport.h"

#include "Applications/Daxen/CoreSettings/BackgroundSettings.h"
#include "tests/Applications/Daxen/StoredForm.h"

#include <gtest/gtest.h>

#include <cctype>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <stdexcept>

using namespace DaxenTest;

namespace {

// A row of 6 pixels takes 18 bytes at 24 bits, no multiple of 4, so the bitmap rows below really
// need padding.
constexpr int W = 6;
constexpr int H = 4;

// A 24-bit bottom-up bitmap of one grey value.
void WriteBmp(const std::string& path, int width, int height, std::uint8_t value)
{
    // Puts the low byte first, as the bitmap format wants it on any host: 54 in four bytes becomes
    // 54, 0, 0, 0.
    const auto le = [](std::ofstream& out, std::uint32_t v, int bytes) {
        for (int i = 0; i < bytes; ++i)
            out.put(static_cast<char>((v >> (8 * i)) & 0xFF));
    };
    // Bitmap rows are rounded up to a multiple of 4 bytes. Width 6 gives 18, then (18 + 3) / 4 * 4
    // = 20.
    const int rowBytes = (width * 3 + 3) / 4 * 4;
    std::ofstream out(path, std::ios::binary);
    out.put('B');
    out.put('M');
    // Size of the whole file: 14 bytes of file header, 40 of info header, then the rows. For 6 x 4
    // that is 54 + 20 * 4 = 134.
    le(out, 54 + rowBytes * height, 4);
    le(out, 0, 4);
    // Offset of the pixels, which follow straight after the two headers.
    le(out, 54, 4);
    le(out, 40, 4);
    le(out, width, 4);
    // A positive height is what marks the rows as stored bottom-up.
    le(out, height, 4);
    // One plane, 24 bits per pixel and no compression, so no palette stands between the headers
    // and the pixels.
    le(out, 1, 2);
    le(out, 24, 2);
    le(out, 0, 4);
    le(out, rowBytes * height, 4);
    // The first two rounds write the resolution in pixels per metre for x and y, the last two the
    // palette counts, which are zero.
    for (int i = 0; i < 4; ++i)
        le(out, i < 2 ? 2835 : 0, 4);
    // Runs to rowBytes and not to width * 3: bytes 18 and 19 of a 6 pixel row are the zero
    // padding.
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < rowBytes; ++x)
            out.put(x < width * 3 ? char(value) : 0);
}

// The section's node, passing every call on and counting, per key, the records and lists it
// hands out to be read.
class CountingSection : public virtual Quessa::ISerializer, public RefCountImpl {
public:
    // The counts go into the caller's map, held by reference, so the map must outlive this object
    // and can be checked after the read.
    CountingSection(SP<const Quessa::ISerializer> inner, std::map<std::string, int>& reads)
        : m_inner(std::move(inner)), m_reads(reads)
    {
    }

    // Writing and the non-const getters throw, so a reader that tries to change the section fails
    // the test. The const getters further down are the ones that count.
    void WriteString(const std::string&, const std::string&) override { Unused(); }
    void WriteInt(const std::string&, std::int64_t) override { Unused(); }
    void WriteBool(const std::string&, bool) override { Unused(); }
    void WriteDouble(const std::string&, double) override { Unused(); }
    void WriteObject(const std::string&, const Quessa::ISerializableBase&) override { Unused(); }
    SP<Quessa::ISerializer> CreateChild(const std::string&) override { Unused(); }
    SP<Quessa::ISerializerArray> CreateArray(const std::string&) override { Unused(); }
    SP<Quessa::ISerializer> GetChild(const std::string&) override { Unused(); }
    SP<Quessa::ISerializerArray> GetArray(const std::string&) override { Unused(); }
    bool& WriteDefaultsFlag() override { Unused(); }

    // HasKey and the plain value reads are passed on uncounted, so a key such as "Index" does not
    // show up in the map.
    bool HasKey(const std::string& key) const override { return m_inner->HasKey(key); }
    std::string ReadString(const std::string& key, const std::string& value) const override
    {
        return m_inner->ReadString(key, value);
    }
    std::int64_t ReadInt(const std::string& key, std::int64_t value) const override
    {
        return m_inner->ReadInt(key, value);
    }
    bool ReadBool(const std::string& key, bool value) const override
    {
        return m_inner->ReadBool(key, value);
    }
    double ReadDouble(const std::string& key, double value) const override
    {
        return m_inner->ReadDouble(key, value);
    }
    void ReadObject(const std::string& key, Quessa::ISerializableBase& object) const override
    {
        // A key not seen before starts at zero in the map, so the first read makes it 1.
        ++m_reads[key];
        m_inner->ReadObject(key, object);
    }
    SP<const Quessa::ISerializer> GetChild(const std::string& key) const override
    {
        ++m_reads[key];
        // The child is handed out unwrapped, so the reads inside it are not counted: the map
        // covers the top level of the section alone.
        return m_inner->GetChild(key);
    }
    SP<const Quessa::ISerializerArray> GetArray(const std::string& key) const override
    {
        ++m_reads[key];
        return m_inner->GetArray(key);
    }
    std::string GetClassName() const override { return m_inner->GetClassName(); }
    bool WriteDefaultsFlag() const override { return m_inner->WriteDefaultsFlag(); }

private:
    // Being noreturn lets the overrides that must return a value consist of this call alone.
    [[noreturn]] static void Unused() { throw std::logic_error("the section is only read"); }

    SP<const Quessa::ISerializer> m_inner;
    std::map<std::string, int>& m_reads;
};

class DaxenUndoSessionTest : public UndoStoreFixture {
protected:
    // Three steps, the current one step 1 with a mask change, one shape item; written with the
    // frames in their files.
    Core::Property WriteTypical()
    {
        // The first step has index 0, so Step(1), Step(2) and Step(3) become the steps 0, 1 and 2.
        store->Add(Step(1), Picture(W, H, 10), nullptr, MaskInfo());
        store->Add(Step(2), Picture(W, H, 20), nullptr, MaskInfo());
        // Goes to step 1, the current one at this point, and selects 2 x 2 = 4 pixels.
        store->AddMask(Mask(W, H, 1, 3, 1, 3), RectInfo(1, 3, 1, 3, IToolsId::BRUSH));
        store->SetShape(NewLine(), nullptr);
        store->Add(Step(3), Picture(W, H, 30), nullptr, MaskInfo());
        // Two undos leave step 1 current with its mask change still applied, while the shape and
        // step 2 wait to be redone. The tree thus holds both undo and redo steps.
        store->Undo(); // step 2
        store->Undo(); // the shape
        // Must come before the write: the section names frames by file, and the tests look for
        // those files as soon as Write returns.
        store->SetSyncMode(true);
        return Write(*store);
    }

    // Reads what ThroughText makes of the tree, not the tree itself. The tests that spoil a tree
    // call Read directly instead, because they expect it to throw and need the store afterwards.
    SP<DaxenUndo> ReadFresh(const Core::Property& tree)
    {
        SP<DaxenUndo> fresh = MakeStore(false);
        Read(*fresh, ThroughText(tree));
        return fresh;
    }
};

// The keys are compared as vectors, so a key written in another place fails just as a missing one
// does.
TEST_F(DaxenUndoSessionTest, WritesTheSectionInItsFixedOrder)
{
    const Core::Property tree = WriteTypical();
    EXPECT_EQ(KeysOf(tree), (std::vector<std::string>{"Shape", "UndoManager", "Frames",
                                                      "Background", "Index", "Items"}));
    EXPECT_EQ(tree.Find("Index")->GetInt64(), 1);
    const Core::Property& items = *tree.Find("Items");
    // Three records although step 1 is current: the undone step 2 is stored too.
    ASSERT_EQ(items.GetChildCount(), 3u);
    for (std::size_t i = 0; i < items.GetChildCount(); ++i)
        EXPECT_EQ(KeysOf(items.GetChild(i)),
                  (std::vector<std::string>{"Info", "FrameIndex", "Mask"}));
    // Every stored frame names a file that exists, also those only in memory before.
    const Core::Property& frames = *tree.Find("Frames")->Find("StorageItems");
    ASSERT_GT(frames.GetChildCount(), 0u);
    // Counts the names checked. Without it the loops would also pass if no item named a file at
    // all.
    std::size_t named = 0;
    for (std::size_t i = 0; i < frames.GetChildCount(); ++i) {
        const Core::Property& item = *frames.GetChild(i).Find("StorageItem");
        for (std::size_t k = 0; k < item.GetChildCount(); ++k) {
            const Core::Property& value = item.GetChild(k);
            if (value.GetType() != Core::Property::Type::String || value.GetString().empty())
                continue;
            ++named;
            // Stored names are relative to the store's directory, so they are joined to Dir()
            // before the lookup.
            EXPECT_TRUE(std::filesystem::exists(std::filesystem::path(Dir().utf8string()) /
                                                value.GetString()));
        }
    }
    // The three step frames and the mask, every one held only in memory before the write.
    EXPECT_GE(named, 4u);
}

TEST_F(DaxenUndoSessionTest, ReadingGivesAnEqualStore)
{
    const Core::Property tree = WriteTypical();
    const SP<DaxenUndo> read = ReadFresh(tree);
    // Registered after the read, so events sent during the read are not heard in this test.
    read->RegisterEventHandler(&events);

    ASSERT_EQ(read->GetVideoCount(), store->GetVideoCount());
    EXPECT_EQ(read->GetCurrentIndex(), 1u);
    EXPECT_EQ(read->GetCurrentMaskIndex(), store->GetCurrentMaskIndex());
    // Goes over all three steps, past the current one, so the step that can only be redone is
    // compared as well.
    for (Index i = 0; i < 3; ++i) {
        EXPECT_TRUE(read->GetSettings(i).effects == store->GetSettings(i).effects);
        EXPECT_EQ(Bytes(read->GetVideo(i)), Bytes(store->GetVideo(i)));
        EXPECT_EQ(Bytes(read->GetMask(i)), Bytes(store->GetMask(i)));
    }
    EXPECT_EQ(read->GetDrawableFrameInfo(), Conf::FrameInfo(W, H));
    // The shape was undone before the write. Its item is kept for the redo, hence one item but
    // none active.
    EXPECT_EQ(read->GetShapeItemCount(ShapeType::ALL), 1u);
    EXPECT_EQ(read->GetShapeActiveItemCount(ShapeType::ALL), 0u);
    // Undo has the mask change and step 1 to take back; redo has the shape and step 2.
    EXPECT_TRUE(read->IsUndoEnabled());
    EXPECT_TRUE(read->IsRedoEnabled());

    // The undo steps were rebuilt from the participants' names: the same walk as the original.
    read->Redo();
    store->Redo();
    EXPECT_EQ(read->GetShapeActiveItemCount(ShapeType::ALL), 1u);
    // These two undos take back the shape and then the mask change, so step 1 stays current with
    // nothing selected. The third undo below leaves step 1 itself.
    read->Undo();
    read->Undo();
    EXPECT_EQ(read->GetCurrentIndex(), 1u);
    EXPECT_EQ(read->GetMaskPixelCount({}), 0u);
    read->Undo();
    EXPECT_EQ(read->GetCurrentIndex(), 0u);
    // A resumed store writes the same section again.
    read->SetSyncMode(true);
    store->Undo();
    // The read store now stands on step 0 and still writes three records, as the position does not
    // cut the steps after it.
    EXPECT_EQ(Write(*read).Find("Items")->GetChildCount(), 3u);
}

TEST_F(DaxenUndoSessionTest, ReadingTakesEachRecordOnceAndMovesTheCheckedContentIn)
{
    const Core::Property tree = ThroughText(WriteTypical());
    // Taken from the tree so that the expected number of undo events follows the stored steps and
    // is not a fixed number here.
    const std::size_t storedSteps = tree.Find("UndoManager")->Find("Storage")->GetChildCount();
    // Throws away what building the history announced, so the later check sees the events of the
    // read alone.
    events.Take();
    std::map<std::string, int> reads;
    // No handler is registered here, yet events are expected below: unlike MakeStore(false), this
    // call returns a store that the fixture already listens to.
    const SP<DaxenUndo> read = MakeStore();
    read->Deserialize(SP<const Quessa::ISerializer>(
        new CountingSection(Quessa::SerializerProperty::Create(tree), reads)));
    // Comparing the whole map catches both a record read twice and one that was skipped.
    EXPECT_EQ(
        reads,
        (std::map<std::string, int>{
            {"Shape", 1}, {"UndoManager", 1}, {"Frames", 1}, {"Background", 1}, {"Items", 1}}));
    // One undo event per stored step; nothing else.
    EXPECT_EQ(events.Take(), (std::vector<std::string>(storedSteps, "Undo@172")));

    // What was read into the scratch store now answers here: its frames, its mask histories,
    // its shape items (with their events) and the undo steps naming them.
    EXPECT_EQ(Bytes(read->GetMask(1)), Bytes(store->GetMask(1)));
    read->Redo();
    const std::vector<std::string> heard = events.Take();
    EXPECT_NE(std::find(heard.begin(), heard.end(), "Shape:4"), heard.end());
    EXPECT_EQ(read->GetShapeActiveItemCount(ShapeType::ALL), 1u);
    // A new change after the redo cuts step 2 from the redo side and makes a second shape item.
    read->SetShape(NewLine(), nullptr);
    EXPECT_EQ(read->GetShapeItemCount(ShapeType::ALL), 2u);
    // The three undos take back the new shape, the redone shape and the mask change, in that
    // order, which leaves step 1 with an empty selection.
    read->Undo();
    read->Undo();
    read->Undo();
    EXPECT_EQ(read->GetCurrentIndex(), 1u);
    EXPECT_EQ(read->GetMaskPixelCount({}), 0u);
    read->UnregisterEventHandler(&events);
}

TEST_F(DaxenUndoSessionTest, AResumedStoreLeavesTheSessionsFrameFilesAlone)
{
    const Core::Property tree = WriteTypical();
    // The file names are noted after the write, when the frames of the session are on disk.
    std::set<std::string> sessionFiles;
    for (const auto& entry : std::filesystem::directory_iterator(Dir().utf8string()))
        sessionFiles.insert(entry.path().filename().string());
    ASSERT_FALSE(sessionFiles.empty());
    // The contents are copied out now, since they are compared after another store has worked in
    // the same directory.
    std::vector<std::vector<std::uint8_t>> frames;
    std::vector<std::vector<std::uint8_t>> masks;
    for (Index i = 0; i < 3; ++i) {
        frames.push_back(Bytes(store->GetVideo(i)));
        masks.push_back(Bytes(store->GetMask(i)));
    }

    {
        // Every change a stored frame can see: mask patches swapped back and forth, steps
        // walked, a new step that cuts the redo steps, and the store's end.
        const SP<DaxenUndo> read = ReadFresh(tree);
        // A threshold of 1 is passed by any frame, so this store has to use files from here on.
        read->SetSwapThreshold(1);
        // The first undo takes back the mask change and the second leaves step 1. The redo returns
        // to step 1 with its mask change still undone, so the next AddMask drops the redo steps
        // behind it.
        read->Undo();
        read->Undo();
        read->Redo();
        read->AddMask(Mask(W, H, 0, 1, 0, 1), RectInfo(0, 1, 0, 1));
        read->ResetMask(0);
        read->Add(Step(4), Picture(W, H, 40), nullptr, MaskInfo());
    }
    // The other store may have added files of its own; what counts is that the noted ones are
    // still there.
    for (const std::string& name : sessionFiles)
        EXPECT_TRUE(std::filesystem::exists(std::filesystem::path(Dir().utf8string()) / name))
            << name;
    // The store that wrote the session still reads its frames back.
    store->SetSwapThreshold(1);
    // Pushes the frames beyond the limit out of memory first, so that the comparison below reads
    // from the files and not from frames still held.
    store->CheckForSize();
    for (Index i = 0; i < 3; ++i) {
        EXPECT_EQ(Bytes(store->GetVideo(i)), frames[i]);
        EXPECT_EQ(Bytes(store->GetMask(i)), masks[i]);
    }
}

TEST_F(DaxenUndoSessionTest, BadStoredSectionsAreRejectedAndLeaveTheStoreAsItWas)
{
    const Core::Property good = WriteTypical();
    struct Case {
        const char* name;
        std::function<void(Core::Property&)> spoil;
    };
    // The return type is spelled out as a reference. A deduced one would be a copy, and the
    // spoiling would never reach the tree.
    const auto step = [](Core::Property& tree, std::size_t i) -> Core::Property& {
        return (*tree.Find("Items")).GetChild(i);
    };
    // Each case breaks one index or name only. The steps are 0 to 2, so an index of 3 is the first
    // that is out of range.
    const Case cases[] = {
        {"current index past the steps", [](Core::Property& t) { (*t.Find("Index")).SetInt64(3); }},
        {"frame index past the storage",
         [&](Core::Property& t) { (*step(t, 2).Find("FrameIndex")).SetInt64(40); }},
        {"mask frame index past the storage",
         [&](Core::Property& t) {
             // Step 1 is used because it is the step that was given a mask change.
             Core::Property& entry = (*step(t, 1).Find("Mask")->Find("Items")).GetChild(0);
             (*entry.Find("FrameIndex")).SetInt64(41);
         }},
        {"missing frame file",
         [&](Core::Property& t) {
             Core::Property& item = (*t.Find("Frames")->Find("StorageItems")).GetChild(0);
             Core::Property& stored = *item.Find("StorageItem");
             // Replaces each non-empty string of the first frame's record, so no name that leads
             // to a real file is left in it.
             for (std::size_t k = 0; k < stored.GetChildCount(); ++k)
                 if (stored.GetChild(k).GetType() == Core::Property::Type::String &&
                     !stored.GetChild(k).GetString().empty())
                     stored.GetChild(k).SetString("missing.raw");
         }},
        {"background frame past the storage",
         [&](Core::Property& t) {
             // The typical history has no background, so the entry is added here, with a frame
             // index far beyond the few stored frames.
             Core::Property& item = (*t.Find("Background")->Find("Items")).AddChild();
             item["Path"].SetString("a.bmp");
             item["Index"].SetInt64(77);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A copy per case, so one case's damage does not carry over into the next.
        Core::Property bad = good;
        c.spoil(bad);
        const SP<DaxenUndo> fresh = MakeStore(false);
        try {
            Read(*fresh, bad);
            ADD_FAILURE() << "no exception";
        } catch (const DaxenException& error) {
            EXPECT_EQ(error.GetErrorCode(), DAXEN_ERROR_FRAME_STORAGE);
        }
        // Nothing of the bad section stayed: the good one still reads into the same store.
        EXPECT_EQ(fresh->GetVideoCount(), 0u);
        EXPECT_EQ(fresh->GetShapeItemCount(ShapeType::ALL), 0u);
        EXPECT_FALSE(fresh->IsUndoEnabled());
        // Reading is refused by a store that already has steps, so success here shows that the
        // failed read left none behind.
        Read(*fresh, good);
        EXPECT_EQ(fresh->GetVideoCount(), 3u);
        EXPECT_EQ(fresh->GetShapeItemCount(ShapeType::ALL), 1u);
    }
}

// The node at path (keys, or element positions as digits) made an array holding it: stored
// text may hold a list where a record is expected.
void WrapInArray(Core::Property& tree, const std::vector<std::string>& path)
{
    // Walks down from the root. A part that starts with a digit is a position and the others are
    // keys: {"Items", "1"} ends at the second step. Each part must exist, and an empty path wraps
    // the root itself.
    Core::Property* node = &tree;
    for (const std::string& step : path)
        node = std::isdigit(static_cast<unsigned char>(step[0])) ? &node->GetChild(std::stoul(step))
                                                                 : node->Find(step);
    // Copied before the node is overwritten. The list takes over the node's name, so its parent
    // still finds it under the same key.
    const Core::Property element = *node;
    Core::Property list(node->GetName());
    list.MakeArray();
    list.AddChild() = element;
    *node = list;
}

TEST_F(DaxenUndoSessionTest, AnArrayWhereARecordIsExpectedIsAStoredInputErrorNamingTheKey)
{
    const Core::Property good = WriteTypical();
    struct Case {
        const char* record;
        std::vector<std::string> path;
        // The key the error names: the first one read from the array.
        const char* key;
    };
    // The paths rely on the typical history: step 1 has the mask change and the shape list has one
    // item. Each key is the one the reader asks for first and cannot find in a list.
    const Case cases[] = {
        {"the section, holding the step list", {}, "Index"},
        {"a step", {"Items", "1"}, "FrameIndex"},
        {"a step's settings", {"Items", "1", "Info"}, "tagPassThroughSettings"},
        {"a mask", {"Items", "1", "Mask"}, "MaskInfo"},
        {"a mask change", {"Items", "1", "Mask", "Items", "1"}, "FrameIndex"},
        {"the shape list", {"Shape"}, "Items"},
        {"a shape item", {"Shape", "Items", "0"}, "Name"},
        {"the undo manager's record", {"UndoManager"}, "ToolName"},
        {"an undo manager step", {"UndoManager", "Storage", "0"}, "ItemList"},
        {"the frame list", {"Frames"}, "StorageItems"},
        {"a frame", {"Frames", "StorageItems", "0"}, "StorageItem"},
        {"the background list", {"Background"}, "Items"},
    };
    // What a store without any history writes, used below to show that a failed read left nothing
    // behind.
    const Core::Property empty = Write(*MakeStore(false));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.record);
        Core::Property bad = good;
        WrapInArray(bad, c.path);
        const SP<DaxenUndo> fresh = MakeStore(false);
        std::string message;
        // Either of the first two exception types is accepted. The general handler comes last,
        // because handlers are tried in order, and turns anything else into a failure without
        // ending the remaining cases.
        try {
            Read(*fresh, bad);
            ADD_FAILURE() << "no exception";
        } catch (const Quessa::SerializerException& error) {
            message = error.what();
        } catch (const DaxenException& error) {
            message = error.what();
        } catch (const std::exception& error) {
            ADD_FAILURE() << "neither a stored-input nor an engine error: " << error.what();
        }
        // The quotes are part of the search, so an error about 'FrameIndex' does not pass for
        // 'Index'. If nothing was thrown the message is empty and this fails too.
        EXPECT_NE(message.find("'" + std::string(c.key) + "'"), std::string::npos) << message;
        EXPECT_EQ(Write(*fresh), empty);
        // Nothing of the bad read stayed registered either.
        Read(*fresh, good);
        EXPECT_EQ(fresh->GetShapeItemCount(ShapeType::ALL), 1u);
        // The shape and step 2 were undone when the tree was written, so a complete read must
        // offer a redo.
        EXPECT_TRUE(fresh->IsRedoEnabled());
    }
}

TEST_F(DaxenUndoSessionTest, AResetChainThatRunsInACircleIsRejected)
{
    store->Add(Step(1), Picture(W, H, 10), nullptr, MaskInfo());
    // This becomes step 1 and names step 1 as its source, the shortest possible circle. Adding and
    // writing it succeed; it is the read that must refuse.
    store->Add(ResetStep(IToolsId::CROP, 1), Picture(W, H, 10), nullptr, MaskInfo());
    store->SetSyncMode(true);
    const Core::Property tree = Write(*store);
    const SP<DaxenUndo> fresh = MakeStore(false);
    EXPECT_THROW(Read(*fresh, tree), DaxenException);
    EXPECT_EQ(fresh->GetVideoCount(), 0u);
}

TEST_F(DaxenUndoSessionTest, ReadingIsOnlyForANewStore)
{
    const Core::Property tree = WriteTypical();
    // The tree is good, so the refusal comes from the store already holding steps. Its three steps
    // must survive.
    EXPECT_THROW(Read(*store, tree), DaxenException);
    EXPECT_EQ(store->GetVideoCount(), 3u);
}

TEST_F(DaxenUndoSessionTest, BackgroundFilesNamedByAStoredSessionAreNeverOpened)
{
    // The image really exists, so when a store does not return it, a missing file cannot be the
    // reason.
    const std::string image = (std::filesystem::path(Dir().utf8string()) / "outside.bmp").string();
    WriteBmp(image, W, H, 200);
    SettingsCore withBackground = Step(1);
    withBackground.background = MakeSP<BackgroundSettings>();
    withBackground.background->fileName = image;
    store->Add(withBackground, Picture(W, H, 10), nullptr, MaskInfo());
    store->SetSyncMode(true);
    // Written before this store was asked for the background, so the section has the path in a
    // step but no frame for it.
    const Core::Property tree = Write(*store);

    // A path asked for in this session is loaded; the same path from a stored step is not.
    const SP<DaxenUndo> fresh = MakeStore(false);
    ASSERT_TRUE(fresh->GetBackground(ioPath(image)));
    const SP<DaxenUndo> resumed = ReadFresh(tree);
    EXPECT_FALSE(resumed->GetBackground(ioPath(image)));

    // A background stored with its frame comes from that frame.
    ASSERT_TRUE(store->GetBackground(ioPath(image)));
    // The background was loaded just above, so this second write includes its frame, and the new
    // store can serve the path without the image file.
    const SP<DaxenUndo> withFrame = ReadFresh(Write(*store));
    const SP<Proc::IDataVideo> served = withFrame->GetBackground(ioPath(image));
    ASSERT_TRUE(served);
    EXPECT_EQ(served->GetFrameInfo().width, W);
    // Written again, the section names the file once.
    withFrame->SetSyncMode(true);
    // Having served the background from its stored frame must not add a second entry for the same
    // path.
    EXPECT_EQ(Write(*withFrame).Find("Background")->Find("Items")->GetChildCount(), 1u);
}

TEST_F(DaxenUndoSessionTest, ASectionWithoutStepsReadsAsAnEmptyHistory)
{
    // Keys other than the section's are ignored.
    Core::Property tree;
    // The tree has none of the section's own keys. That is no error: the result equals a new
    // store, with no steps, a default frame size and no change.
    tree["Other"].SetInt64(1);
    const SP<DaxenUndo> fresh = MakeStore(false);
    Read(*fresh, tree);
    EXPECT_EQ(fresh->GetVideoCount(), 0u);
    EXPECT_EQ(fresh->GetDrawableFrameInfo(), Conf::FrameInfo());
    EXPECT_FALSE(fresh->HasChange());
}

} // namespace
