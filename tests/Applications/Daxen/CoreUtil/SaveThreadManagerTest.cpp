/*
 * Drives the save manager with a real worker thread and a fake encoder whose behaviour is picked
 * by a job name. A synchronous save comes back as a returned event or an exception, while a queued
 * one ends in the saved callback or the error callback, and both callbacks feed one mutex-guarded
 * collector. Tests steer the timing with a gate that holds the worker inside a job, then wait for
 * a number of results instead of sleeping. Destroying the manager ends the worker, so what is read
 * after that is final. A derived fixture sends project archives down the same path and reads their
 * entry names back.
 */
#include "Applications/Daxen/CoreUtil/SaveThreadManager.h"

#include "Applications/Daxen/CoreSettings/Settings.h"
#include "Applications/Daxen/Foundation/DaxenException.h"
#include "Platform/Conf/FormatCodecVideo.h"
#include "Platform/Core/PropertySerializer.h"
#include "Platform/Quessa/BlobDeserializerZip.h"
#include "Platform/Quessa/FormatHelper.h"
#include "Platform/Quessa/SaltPassword.h"
#include "tests/Applications/Daxen/CoreUtil/SaveTestSupport.h"
#include "tests/Support/LogCapture.h"

#include <gtest/gtest.h>
#include <thread>

using namespace Kelvor;
using namespace Kelvor::Daxen;
using namespace Kelvor::Testing;
using namespace Kelvor::SaveJobTest;

namespace {

// Jobs of this codec encode to the text of their encoding settings' "job" entry; the job named
// "blocked" waits at the gate first, and "failing" throws an error of no known kind.
const char* const TEST_CODEC = "test-save-worker";
const char* const JOB_KEY = "job";
// Serves both as the product id written into a session and as the salt for reading the archive, so
// the two must stay equal.
const char* const PRODUCT = "test product";

// Plain copy of an event, made inside the callback, so tests can compare it later without holding
// the event's blob or settings. The thread id tells whether the worker or the submitter made the
// call.
struct Delivered {
    std::string job;
    std::string fileName;
    bool lastInQueue = false;
    std::thread::id thread;
};

// Values taken from an error while its callback runs; the exception is passed by reference and may
// be gone once the callback returns.
struct Reported {
    std::string description;
    std::string action;
    DaxenError code = DaxenError(0);
    std::thread::id thread;
};

// Collects what the manager hands to its two callbacks, for tests to wait on.
class Outcomes {
public:
    // Runs on whichever thread calls back. The settings are dereferenced unchecked, so an event
    // must carry them to be collected.
    void Add(const ICoreEventHandler::SavedEvent& event)
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        m_events.push_back({BytesOf(event.blob), event.settings->GetSettings().fileName,
                            event.lastInQueue, std::this_thread::get_id()});
        m_changed.notify_all();
    }
    void Add(const std::exception& error, const std::string& action)
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        m_errors.push_back(
            {DescriptionOf(error), action, ErrorCodeOf(error), std::this_thread::get_id()});
        m_changed.notify_all();
    }
    // Waits until at least that many events and errors arrived.
    void WaitFor(std::size_t events, std::size_t errors)
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        // The condition is checked under the lock before sleeping, so results that came earlier
        // count too. There is no time limit: asking for more results than will arrive blocks for
        // good.
        m_changed.wait(lock,
                       [&] { return m_events.size() >= events && m_errors.size() >= errors; });
    }
    // Returns a copy made under the lock, so a test can walk through it while the worker still
    // adds results.
    std::vector<Delivered> Events()
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        return m_events;
    }
    std::vector<Reported> Errors()
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        return m_errors;
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::vector<Delivered> m_events;
    std::vector<Reported> m_errors;
};

// Owns the parts shared by a test and the worker. Member order matters here: the manager is built
// last and destroyed first, while the things its callbacks and the encoder use still exist.
class SaveThreadManagerTest : public ::testing::Test {
protected:
    SaveThreadManagerTest()
        : m_registration(TEST_CODEC,
                         [this](const SP<Proc::IVideoStream>& stream, const Core::Property& d) {
                             // The job name is read when the encoder is created and copied into
                             // the inner function, because the settings arrive by reference and
                             // encoding happens later. The entry is not checked, so a description
                             // that reaches this codec must hold "job".
                             const std::string job = d.Find(JOB_KEY)->GetString();
                             return FakeEncoderCreator([this, job](const SP<Proc::IDataVideo>&) {
                                 if (job == "blocked")
                                     m_gate.Pass();
                                 if (job == "failing")
                                     throw std::runtime_error("encoder crashed");
                                 return BlobOf(job);
                             })(stream, d);
                         })
    {
    }

    // Both callbacks end in m_outcomes through the fixture pointer, so a manager made here must
    // not outlive the fixture. A test passes its own retry policy when the length of a resource
    // wait matters.
    std::unique_ptr<CoreUtil::SaveThreadManager>
    MakeManager(const CoreUtil::ResourceRetryPolicy& retry = CoreUtil::ResourceRetryPolicy())
    {
        return std::make_unique<CoreUtil::SaveThreadManager>(
            *m_timer, [this](ICoreEventHandler::SavedEvent event) { m_outcomes.Add(event); },
            [this](const std::exception& error, const std::string& action) {
                m_outcomes.Add(error, action);
            },
            retry);
    }

    static SettingsSave Request(const std::string& fileName, bool synchronous)
    {
        SettingsSave settings;
        // The fixed directory lets tests tell a full path from a bare file name in error messages.
        settings.fileName = "/pictures/" + fileName;
        settings.fileExtension = "tst";
        settings.codecId = TEST_CODEC;
        settings.synchronous = synchronous;
        return settings;
    }

    // The job name sets both the encoded text and the file name: "now" gives a blob reading "now"
    // and the file /pictures/now.tst. For a queued save the returned event is empty, and the
    // outcome arrives through a callback.
    ICoreEventHandler::SavedEvent SaveImage(const std::string& job, bool synchronous)
    {
        Core::Property description;
        description[JOB_KEY].SetString(job);
        return m_manager->Save(m_frame, Request(job + ".tst", synchronous), PassThroughSettings(),
                               description);
    }

    // Queues the blocked job and returns once the worker runs it.
    void OccupyWorker()
    {
        SaveImage("blocked", false);
        // Without this wait the blocked job could still be queued, and the next queued save would
        // replace it instead of waiting behind it. A failed assertion here leaves this helper, not
        // the calling test.
        ASSERT_TRUE(m_gate.WaitForArrivals(1));
    }

    // Handed to the manager by reference, so it has to be declared before it.
    const SP<Core::PerformanceTimer> m_timer = Core::PerformanceTimer::Create();
    const SP<Proc::IDataVideo> m_frame = GradientFrame(PIX_FMT_BGRA, 4, 4);
    Gate m_gate;
    Outcomes m_outcomes;
    const Proc::ScopedEncoderRegistration m_registration;
    // Must stay the last member. Its initializer uses m_timer, and its destruction stops a worker
    // that may still be using the gate, the collector and the registered encoder.
    std::unique_ptr<CoreUtil::SaveThreadManager> m_manager = MakeManager();
};

TEST_F(SaveThreadManagerTest, SynchronousSaveReturnsItsEventAndCallsNoCallback)
{
    const ICoreEventHandler::SavedEvent event = SaveImage("now", true);

    EXPECT_EQ(BytesOf(event.blob), "now");
    ASSERT_TRUE(event.settings);
    EXPECT_EQ(event.settings->GetSettings().fileName, "/pictures/now.tst");
    EXPECT_TRUE(event.lastInQueue);
    // Ends the worker first, so no late callback can slip in after the two checks that follow.
    m_manager.reset();
    EXPECT_TRUE(m_outcomes.Events().empty());
    EXPECT_TRUE(m_outcomes.Errors().empty());
}

TEST_F(SaveThreadManagerTest, QueuedSaveDeliversItsEventOnTheWorkerWithTheSubmittedSettings)
{
    SettingsSave settings = Request("queued.tst", false);
    Core::Property description;
    description[JOB_KEY].SetString("queued");

    const ICoreEventHandler::SavedEvent returned =
        m_manager->Save(m_frame, settings, PassThroughSettings(), description);
    // Changed as soon as Save returns, when the worker may not have started yet. The delivered
    // name must still be /pictures/queued.tst, which shows that the job keeps its own copy of the
    // settings.
    settings.fileName = "changed after submission";
    m_outcomes.WaitFor(1, 0);

    // A queued save returns an empty event, which is how a caller can tell it from a finished one.
    EXPECT_FALSE(returned.blob);
    EXPECT_FALSE(returned.settings);
    const std::vector<Delivered> events = m_outcomes.Events();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].job, "queued");
    EXPECT_EQ(events[0].fileName, "/pictures/queued.tst");
    EXPECT_TRUE(events[0].lastInQueue);
    EXPECT_NE(events[0].thread, std::this_thread::get_id());
}

// One save can wait behind the running one. While "blocked" runs, "second" takes that place and
// "third" pushes it out, so two events and one error result from three submissions.
TEST_F(SaveThreadManagerTest, ReplacedWaitingSaveIsReportedAndTheNewestRuns)
{
    OccupyWorker();
    SaveImage("second", false);
    SaveImage("third", false);

    // The replacement is reported at once, on the submitting thread.
    const std::vector<Reported> errors = m_outcomes.Errors();
    // No wait is needed before this check: the error callback ran inside the Save call that
    // submitted "third".
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].action, "SAVE");
    EXPECT_NE(errors[0].description.find("'second.tst'"), std::string::npos);
    // The message names the file without its directory.
    EXPECT_EQ(errors[0].description.find("/pictures"), std::string::npos);
    EXPECT_EQ(errors[0].thread, std::this_thread::get_id());

    m_gate.Open();
    // Both remaining jobs must be through before reading the events; the error has been there
    // since before the gate opened.
    m_outcomes.WaitFor(2, 1);
    const std::vector<Delivered> events = m_outcomes.Events();
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].job, "blocked");
    // "third" was still waiting when this job finished, so the flag is false here and true on the
    // event after it.
    EXPECT_FALSE(events[0].lastInQueue);
    EXPECT_EQ(events[1].job, "third");
    EXPECT_TRUE(events[1].lastInQueue);
}

TEST_F(SaveThreadManagerTest, SynchronousSaveNeitherDropsNorDelaysTheWaitingOne)
{
    OccupyWorker();
    SaveImage("waiting", false);

    // The worker is held at the gate during this call, so the save can only return if it does not
    // depend on the worker. Its flag is true even though a queued save is waiting.
    EXPECT_TRUE(SaveImage("now", true).lastInQueue);

    m_gate.Open();
    m_outcomes.WaitFor(2, 0);
    const std::vector<Delivered> events = m_outcomes.Events();
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[1].job, "waiting");
    // A replaced save would have been reported as an error, so an empty list proves the waiting
    // one kept its place.
    EXPECT_TRUE(m_outcomes.Errors().empty());
}

TEST_F(SaveThreadManagerTest, FailedQueuedSaveIsReportedWithItsOwnErrorAndTheNextOneRuns)
{
    // The description is a fragment to look for in the reported message, not the whole text.
    struct Case {
        const char* job;
        const char* codecId;
        const char* description;
    };
    const Case cases[] = {
        {"failing", TEST_CODEC, "encoder crashed"},
        {"unknown codec", "no-such-codec", "Cannot save image"},
    };
    std::size_t count = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.job);
        SettingsSave settings = Request("a.tst", false);
        settings.codecId = c.codecId;
        Core::Property description;
        description[JOB_KEY].SetString(c.job);
        m_manager->Save(m_frame, settings, PassThroughSettings(), description);
        // The failure must arrive before the next submission, or "after" could replace a job that
        // is still waiting. In the first round this waits for 0 events and 1 error, in the second
        // for 1 and 2.
        m_outcomes.WaitFor(count, count + 1);
        SaveImage("after", false);

        ++count;
        // Each round adds one error and one event, so after the increment both totals equal count:
        // 1 and 1, then 2 and 2.
        m_outcomes.WaitFor(count, count);
        const std::vector<Reported> errors = m_outcomes.Errors();
        ASSERT_EQ(errors.size(), count);
        EXPECT_EQ(errors.back().action, "SAVE");
        EXPECT_NE(errors.back().description.find(c.description), std::string::npos);
        // Unlike a replaced save, a failed one is reported from the worker thread.
        EXPECT_NE(errors.back().thread, std::this_thread::get_id());
        EXPECT_EQ(m_outcomes.Events().back().job, "after");
    }
}

TEST_F(SaveThreadManagerTest, FailingSavedCallbackIsReportedAndTheWorkerGoesOn)
{
    int calls = 0;
    // Replaces the fixture's manager with one whose saved callback throws on its first call. That
    // call records no event, so the save of "first" shows up as an error alone.
    m_manager = std::make_unique<CoreUtil::SaveThreadManager>(
        *m_timer,
        [&](ICoreEventHandler::SavedEvent event) {
            if (++calls == 1)
                throw std::runtime_error("host handler failed");
            m_outcomes.Add(event);
        },
        [this](const std::exception& error, const std::string& action) {
            m_outcomes.Add(error, action);
        });
    SaveImage("first", false);
    // Waiting for the error makes sure "first" has left the queue; otherwise "second" could
    // replace it and the callback would not fail as planned.
    m_outcomes.WaitFor(0, 1);
    SaveImage("second", false);
    m_outcomes.WaitFor(1, 1);

    EXPECT_EQ(m_outcomes.Errors()[0].description, "host handler failed");
    EXPECT_EQ(m_outcomes.Events()[0].job, "second");
}

TEST_F(SaveThreadManagerTest, ShutdownFinishesTheRunningSaveAndReportsTheWaitingOne)
{
    OccupyWorker();
    SaveImage("waiting", false);

    // The running job may end only once the stop has begun, or the waiting one would run.
    m_manager->BeginShutdown();
    m_gate.Open();
    // Returns after the running job has delivered its event and the worker has ended, so the lists
    // can be read without WaitFor.
    m_manager.reset();

    const std::vector<Delivered> events = m_outcomes.Events();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].job, "blocked");
    const std::vector<Reported> errors = m_outcomes.Errors();
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].description.find("'waiting.tst'"), std::string::npos);
    EXPECT_NE(errors[0].description.find("Shutdown"), std::string::npos);
}

// An encoder that reports too little memory sends the worker into a retry wait; destroying the
// manager must cut that wait short and report the save as cancelled.
TEST_F(SaveThreadManagerTest, ShutdownDuringAResourceWaitDoesNotHang)
{
    CoreUtil::ResourceRetryPolicy patient;
    // With a first delay of 60 seconds and a limit of one hour, a shutdown that sat out the wait
    // would stall the test visibly.
    patient.firstDelay = std::chrono::seconds(60);
    patient.totalLimit = std::chrono::hours(1);
    m_manager = MakeManager(patient);
    Gate shortage;
    // Registered under the fixture's codec id, so the save below meets this creator instead of the
    // usual one. It uses the gate declared above it, which therefore has to be destroyed later.
    const Proc::ScopedEncoderRegistration shortOfMemory(
        TEST_CODEC,
        [&](const SP<Proc::IVideoStream>&, const Core::Property&) -> SP<Proc::IEncoderVideo> {
            // Here the gate works the other way round: the worker opens it and the test passes, so
            // the shutdown starts after the first attempt has begun.
            shortage.Open();
            BOOST_THROW_EXCEPTION(
                Core::NotEnoughResource(Core::NotEnoughResource::Resource::Memory, "full"));
        });
    SaveImage("short", false);
    shortage.Pass();

    m_manager.reset();

    const std::vector<Reported> errors = m_outcomes.Errors();
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].description, "Save cancelled by shutdown");
    EXPECT_TRUE(m_outcomes.Events().empty());
}

TEST_F(SaveThreadManagerTest, NullInputsAreRefusedAtSubmission)
{
    // Even a queued request is checked in the caller's thread when an input is null. The exception
    // is the sole report: nothing is queued, so the error callback stays silent after the worker
    // has ended.
    const SettingsSave queued = Request("x.tst", false);
    EXPECT_THROW(m_manager->Save(nullptr, queued, PassThroughSettings(), Core::Property()),
                 DaxenException);
    EXPECT_THROW(m_manager->Save(queued, std::string("{}"), nullptr), DaxenException);
    m_manager.reset();
    EXPECT_TRUE(m_outcomes.Errors().empty());
}

TEST_F(SaveThreadManagerTest, LifecycleIsLoggedInOrder)
{
    // The fixture's own manager must be gone before the capture starts, or its closing lines would
    // mix with those of the manager under test.
    m_manager.reset();
    const Testing::LogCapture log("ThreadWorker.h");
    // Creating and destroying a manager in one statement yields the whole lifecycle; the loop
    // below then cuts the shared prefix, so "Save manager created" becomes " created".
    MakeManager().reset();
    std::vector<std::string> lines;
    for (const std::string& line : log.Lines())
        if (line.rfind("Save manager", 0) == 0)
            lines.push_back(line.substr(std::string("Save manager").size()));
    EXPECT_EQ(lines,
              (std::vector<std::string>{" created", " wait for thread start", " thread started",
                                        " wait for thread stop", " thread stopped", " dead"}));
}

// Project jobs through the manager, with a store that writes real frame files.
class ProjectSaveTest : public SaveThreadManagerTest {
protected:
    // Builds the least session text these tests need. An empty product id is allowed here, because
    // one test checks that the save refuses it.
    static std::string Session(const std::string& productId)
    {
        Core::Property tree{std::string()};
        tree.MakeObject();
        tree[Settings::PRODUCT_ID].SetString(productId);
        tree[Settings::FILE].SetString("picture.jpg");
        return Core::PropertySerializer::ToText(tree, true);
    }

    // Frames differ in size: a count of 2 adds one made with 4 and one with 5 as the first
    // dimension. In the archive their names count from 1.
    SP<ProjectUndoStore> StoreWithFrames(int count)
    {
        const SP<ProjectUndoStore> store = MakeSP<ProjectUndoStore>(m_directory);
        for (int index = 0; index < count; ++index)
            store->Storage().AddFrame(GradientFrame(PIX_FMT_BGRA, 4 + index, 3));
        return store;
    }

    static SettingsSave ProjectRequest(bool synchronous)
    {
        SettingsSave settings;
        settings.fileName = "/projects/edit.prj";
        settings.codecId = Quessa::FormatHelper::FORMAT_PROJECT;
        settings.synchronous = synchronous;
        return settings;
    }

    // The product id must be the one in the saved session, since the archive's password is derived
    // from it.
    static std::vector<std::string> EntryNames(const SP<IBlob>& archive,
                                               const std::string& productId = PRODUCT)
    {
        return Quessa::BlobDeserializerZip::Create(SP<const IBlob>(archive),
                                                   Quessa::SaltPassword(productId))
            ->GetEntryNames();
    }

    const ioPath m_directory = ioPath(::testing::TempDir()) / "save-worker-no-such-dir";
};

TEST_F(ProjectSaveTest, SynchronousProjectSaveReturnsTheArchive)
{
    const ICoreEventHandler::SavedEvent event =
        m_manager->Save(ProjectRequest(true), Session(PRODUCT), StoreWithFrames(2));

    ASSERT_TRUE(event.blob);
    EXPECT_TRUE(event.lastInQueue);
    EXPECT_EQ(event.settings->GetSettings().fileName, "/projects/edit.prj");
    // Comparing vectors checks the order as well: frames come first, numbered from 1, and the
    // session comes last.
    EXPECT_EQ(EntryNames(event.blob),
              (std::vector<std::string>{"frame_1.raw", "frame_2.raw", "Session"}));
}

TEST_F(ProjectSaveTest, QueuedProjectSaveDeliversTheArchive)
{
    SP<IBlob> archive;
    m_manager = std::make_unique<CoreUtil::SaveThreadManager>(
        *m_timer,
        [&](ICoreEventHandler::SavedEvent event) {
            // Kept here because Outcomes stores the blob's bytes but not the blob. It is assigned
            // before Add, so once WaitFor returns the test thread can read it.
            archive = event.blob;
            m_outcomes.Add(event);
        },
        ErrorCallback());

    EXPECT_FALSE(m_manager->Save(ProjectRequest(false), Session(PRODUCT), StoreWithFrames(1)).blob);
    m_outcomes.WaitFor(1, 0);

    EXPECT_EQ(EntryNames(archive), (std::vector<std::string>{"frame_1.raw", "Session"}));
}

TEST_F(ProjectSaveTest, UnwritableFrameFailsTheProjectSave)
{
    const SP<ProjectUndoStore> store = StoreWithFrames(2);
    // The second frame fails here, after an earlier one has been stored; the queued run below
    // fails on the first. Both must end with the same error code and without an archive.
    store->failingNames = {"frame_2.raw"};
    try {
        m_manager->Save(ProjectRequest(true), Session(PRODUCT), store);
        FAIL() << "expected a DaxenException";
    } catch (const DaxenException& error) {
        EXPECT_EQ(error.GetErrorCode(), DAXEN_ERROR_FRAME_STORAGE);
    }

    const SP<ProjectUndoStore> queuedStore = StoreWithFrames(2);
    queuedStore->failingNames = {"frame_1.raw"};
    m_manager->Save(ProjectRequest(false), Session(PRODUCT), queuedStore);
    m_outcomes.WaitFor(0, 1);
    EXPECT_TRUE(m_outcomes.Events().empty());
    EXPECT_EQ(m_outcomes.Errors()[0].code, DAXEN_ERROR_FRAME_STORAGE);
    EXPECT_EQ(m_outcomes.Errors()[0].action, "SAVE");
}

TEST_F(ProjectSaveTest, SessionWithoutProductIdIsRefusedAndReported)
{
    EXPECT_THROW(m_manager->Save(ProjectRequest(true), Session(""), StoreWithFrames(1)),
                 DaxenException);

    // Submission does not throw this time. The missing id is found while the job runs, unlike a
    // null input, so the queued save reports it through the error callback.
    m_manager->Save(ProjectRequest(false), Session(""), StoreWithFrames(1));
    m_outcomes.WaitFor(0, 1);
    EXPECT_TRUE(m_outcomes.Events().empty());
    EXPECT_NE(m_outcomes.Errors()[0].description.find("product id"), std::string::npos);
}

} // namespace
