// What the engine's host-level tests share: a temporary directory with a small PNG in it, the
// initializer a host fills for it, the recording handlers, and file helpers for session files.
#pragma once

#include "Applications/Daxen/Interfaces/IDaxen.h"
#include "Applications/Daxen/Interfaces/IDaxenIO.h"
#include "Platform/Core/Property.h"
#include "Platform/Core/PropertySerializer.h"
#include "tests/Platform/Core/TempDirectory.h"
#include "tests/Support/RecordingHandlers.h"

#include <gtest/gtest.h>
#include <opencv2/imgcodecs.hpp>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace Kelvor {
namespace Testing {

inline std::string ReadText(const ioPath& path)
{
    std::ifstream in(path.path(), std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

inline void WriteText(const ioPath& path, const std::string& text)
{
    std::ofstream(path.path(), std::ios::binary | std::ios::trunc) << text;
}

// The names of the directory's entries, sorted.
inline std::vector<std::string> Listing(const ioPath& directory)
{
    std::vector<std::string> names;
    for (const auto& item : std::filesystem::directory_iterator(directory.path()))
        names.push_back(item.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// The frame file names a session file's history holds, in the order of its stored frames.
inline std::vector<std::string> NamedFrameFiles(const ioPath& sessionFile)
{
    std::vector<std::string> names;
    const Core::Property tree = Core::PropertySerializer::FromText(ReadText(sessionFile));
    const Core::Property* undo = tree.Find("Undo");
    const Core::Property* frames = undo ? undo->Find("Frames") : nullptr;
    const Core::Property* items = frames ? frames->Find("StorageItems") : nullptr;
    for (std::size_t i = 0; items && i < items->GetChildCount(); ++i) {
        const Core::Property* item = items->GetChild(i).Find("StorageItem");
        const Core::Property* name = item ? item->Find("fileName") : nullptr;
        if (name && !name->GetString().empty())
            names.push_back(name->GetString());
    }
    return names;
}

// The threads of this process, to tell that an engine leaves none behind. A sanitizer's runtime
// starts a thread of its own at the process's first thread start; one thread started and joined
// first makes sure it is already counted.
inline std::size_t ThreadCount()
{
    std::thread([] {}).join();
    std::size_t count = 0;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/task")) {
        (void)entry;
        ++count;
    }
    return count;
}

class EngineTest : public ::testing::Test {
protected:
    static constexpr int WIDTH = 40;
    static constexpr int HEIGHT = 30;

    EngineTest()
        : m_tempDir(ioPath(m_dir.Path().utf8string() + "/session/")),
          m_image(m_dir.Path() / "picture.png")
    {
        std::filesystem::create_directories(m_tempDir.path());
        cv::Mat picture(HEIGHT, WIDTH, CV_8UC3);
        for (int y = 0; y < HEIGHT; ++y)
            for (int x = 0; x < WIDTH; ++x)
                picture.at<cv::Vec3b>(y, x) = cv::Vec3b(static_cast<unsigned char>(x * 6),
                                                        static_cast<unsigned char>(y * 8), 128);
        cv::imwrite(m_image.utf8string(), picture);
    }

    // What a host fills for the picture, with frame files named f1.raw, f2.raw, ...
    Daxen::IDaxen::Initializer MakeInitializer(const std::string& sessionId = "s1") const
    {
        Daxen::IDaxen::Initializer initializer;
        initializer.productId = "test product";
        initializer.versionNumber = "1.0";
        initializer.sessionId = sessionId;
        initializer.filePath = m_image;
        initializer.tempDir = m_tempDir;
        auto counter = m_frameCounter;
        initializer.frameNameGenerator = [counter] {
            return "f" + std::to_string(++*counter) + ".raw";
        };
        initializer.statisticsHandler = &statistics;
        return initializer;
    }

    // An engine with the recording handlers registered.
    SP<Daxen::IDaxen> Create(const Daxen::IDaxen::Initializer& initializer)
    {
        const SP<Daxen::IDaxen> engine = Daxen::IDaxen::Create(initializer);
        engine->GetEventHandlerRegistrator().RegisterCoreEventHandler(&core);
        engine->GetEventHandlerRegistrator().RegisterDrawerEventHandler(&drawer);
        return engine;
    }
    SP<Daxen::IDaxen> Create() { return Create(MakeInitializer()); }

    // The frame files of the temporary directory (f1.raw, f2.raw, ...) in the order the
    // engine's steps made them.
    std::vector<std::string> FrameFilesInStepOrder() const
    {
        std::vector<std::pair<int, std::string>> numbered;
        for (const std::string& name : Listing(m_tempDir))
            if (name.front() == 'f')
                numbered.emplace_back(std::stoi(name.substr(1)), name);
        std::sort(numbered.begin(), numbered.end());
        std::vector<std::string> names;
        for (const auto& entry : numbered)
            names.push_back(entry.second);
        return names;
    }

    ioPath SessionFile(const std::string& sessionId = "s1") const
    {
        return m_tempDir + (sessionId + ".json");
    }

    TempDirectory m_dir;
    const ioPath m_tempDir;
    const ioPath m_image;
    std::shared_ptr<std::atomic<int>> m_frameCounter = std::make_shared<std::atomic<int>>(0);
    RecordingCoreHandler core;
    RecordingDrawerHandler drawer;
    mutable RecordingStatisticsHandler statistics;
};

} // namespace Testing
} // namespace Kelvor
