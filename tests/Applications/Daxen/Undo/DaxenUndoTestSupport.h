// Test support for the undo store: a store over its own swap directory, small frames and masks,
// settings with one effect, and the drawer events the store's handlers hear.
#pragma once

#include "Applications/Daxen/CoreSettings/MaskInfo.h"
#include "Applications/Daxen/CoreSettings/SettingsCore.h"
#include "Applications/Daxen/CoreSettings/ShapeInfo/LineInfo.h"
#include "Applications/Daxen/Foundation/DaxenException.h"
#include "Applications/Daxen/Interfaces/IDaxenDrawer.h"
#include "Applications/Daxen/Interfaces/ISettingsPainter.h"
#include "Applications/Daxen/Undo/DaxenUndo.h"
#include "Platform/Proc/DataVideoFF.h"
#include "Platform/Proc/EffectSettings/All.h"
#include "tests/Applications/Daxen/Undo/UndoTestSupport.h"
#include "tests/Support/Frames.h"
#include "tests/Support/WaitFor.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace DaxenTest {

using namespace Kelvor;
using namespace Kelvor::Daxen;

// BGR24, every byte value.
inline SP<Proc::IDataVideo> Picture(int width, int height, std::uint8_t value)
{
    return Kelvor::Testing::FilledFrame(PIX_FMT_BGR24, width, height, value);
}

// A mask with value inside [left, right) x [top, bottom) and 0 elsewhere.
inline SP<Proc::IDataVideo> Mask(int width, int height, int left, int right, int top, int bottom,
                                 std::uint8_t value = 90)
{
    const SP<Proc::IDataVideo> mask =
        Proc::DataVideoFF::Create(PIX_FMT_GRAY8, Conf::FrameInfo(width, height));
    mask->FillPlane(0, 0);
    const Proc::PlaneView plane = mask->GetPlane(0);
    for (int y = top; y < bottom; ++y)
        std::memset(plane.GetData() + std::int64_t(y) * plane.GetPitch() + left, value,
                    std::size_t(right - left));
    return mask;
}

inline MaskInfo RectInfo(std::uint32_t left, std::uint32_t right, std::uint32_t top,
                         std::uint32_t bottom, IToolsId::Value tool = IToolsId::NONE)
{
    MaskInfo info;
    info.left = left;
    info.right = right;
    info.top = top;
    info.bottom = bottom;
    if (tool != IToolsId::NONE) {
        const SP<ISettingsPainter> painter =
            ISettingsPainter::CreatePainterSettings("typePaintSelBrush");
        painter->SetCurrentTool(tool);
        info.infoEx.painterSettings = painter;
    }
    return info;
}

// The bytes of plane 0, row by row without padding; empty for no frame.
inline std::vector<std::uint8_t> Bytes(const SP<Proc::IDataVideo>& frame)
{
    std::vector<std::uint8_t> bytes;
    if (!frame)
        return bytes;
    const SP<const Proc::IDataVideo> view = frame;
    const Proc::ConstPlaneView plane = view->GetPlane(0);
    const std::int64_t rowBytes = plane.GetRowBytes();
    for (int y = 0; y < plane.GetRows(); ++y) {
        const std::uint8_t* row = plane.GetData() + std::int64_t(y) * plane.GetPitch();
        bytes.insert(bytes.end(), row, row + rowBytes);
    }
    return bytes;
}

// A step whose one effect is a blur of the given iterations, made with tool.
inline SettingsCore Step(int iterations, IToolsId::Value tool = IToolsId::EFFECTS,
                         const std::string& packageName = "valPackageTest")
{
    const IEffectSettings::Ptr effect =
        IEffectSettings::CreateEffectSettings(Proc::SettingsEffectBlur::CLASS_ID);
    Proc::SettingsEffectBlur blur;
    blur.SetIterations(iterations);
    effect->SetEffectSettings(blur);
    SettingsCore settings(effect);
    settings.effects.package.packageName = packageName;
    settings.effects.package.SetCurrentTool(tool);
    return settings;
}

// A step that resets: the reset package name with one empty effect.
inline SettingsCore ResetStep(IToolsId::Value tool, Index packageIndex)
{
    SettingsCore settings(
        IEffectSettings::CreateEffectSettings(Proc::SettingsEffectEmpty::CLASS_ID));
    settings.effects.package.packageName = IDaxenDrawer::VAL_EFFECT_SETTINGS_PACKAGE_NAME_RESET;
    settings.effects.package.SetCurrentTool(tool);
    settings.effects.package.packageIndex = packageIndex;
    return settings;
}

inline ShapeInfo NewLine()
{
    return ShapeInfo(*LineInfo::Create(IToolsId::SHAPE_LINE));
}

using Kelvor::Testing::WaitFor;

// A store over a fresh swap directory of its own, with a recording drawer handler registered
// through the store.
class UndoStoreFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        static std::atomic<int> next{0};
        m_dir = std::filesystem::temp_directory_path() /
                ("daxen-undo-" + std::to_string(::getpid()) + "-" + std::to_string(next++));
        std::filesystem::create_directories(m_dir);
        store = MakeStore();
    }

    void TearDown() override
    {
        if (store)
            store->UnregisterEventHandler(&events);
        store.reset();
        std::error_code ignored;
        std::filesystem::remove_all(m_dir, ignored);
    }

    // Every store of the fixture draws its file names from one sequence, as the engine's
    // stores over one swap directory do: a name is never handed out twice.
    SP<DaxenUndo> MakeStore(bool withHandler = true)
    {
        const std::shared_ptr<std::atomic<int>> counter = m_names;
        const SP<DaxenUndo> made = MakeSP<DaxenUndo>(ioPath(m_dir.string()), [counter] {
            return "frame" + std::to_string((*counter)++) + ".raw";
        });
        if (withHandler)
            made->RegisterEventHandler(&events);
        return made;
    }

    ioPath Dir() const { return ioPath(m_dir.string()); }

    RecordingDrawerHandler events;
    SP<DaxenUndo> store;

private:
    std::filesystem::path m_dir;
    const std::shared_ptr<std::atomic<int>> m_names = std::make_shared<std::atomic<int>>(0);
};

} // namespace DaxenTest
