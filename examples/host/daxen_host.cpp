// A host of the installed engine, through its public headers alone: open an image, apply a blur
// as one step, undo and redo, save the picture beside the image under a name no file uses yet, save
// the session and resume it with a second engine. Exits non-zero when a step does not hold.
//
// Usage: daxen_host image temporary-directory
#include "Applications/Daxen/Daxen.h"

#include <cstdio>
#include <filesystem>
#include <string>

using namespace Kelvor;
using namespace Kelvor::Daxen;

namespace {

int Fail(const std::string& what)
{
    std::fprintf(stderr, "daxen_host: %s\n", what.c_str());
    return 1;
}

IDaxen::Initializer MakeInitializer(const char* image, const std::string& tempDir)
{
    IDaxen::Initializer initializer;
    initializer.productId = "daxen host example";
    initializer.versionNumber = "1.0";
    initializer.sessionId = "host";
    initializer.filePath = ioPath(image);
    initializer.tempDir = ioPath(tempDir);
    auto counter = std::make_shared<int>(0);
    initializer.frameNameGenerator = [counter] {
        return "host-" + std::to_string(++*counter) + ".raw";
    };
    return initializer;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3)
        return Fail("usage: daxen_host image temporary-directory");
    const std::string tempDir = std::filesystem::path(argv[2]).string() + "/";
    std::filesystem::remove_all(argv[2]);
    std::filesystem::create_directories(argv[2]);
    const IDaxen::Initializer initializer = MakeInitializer(argv[1], tempDir);

    unsigned step = 0;
    {
        const SP<IDaxen> engine = IDaxen::Create(initializer);
        EffectsSettings request;
        request.effects.push_back(
            IEffectSettings::CreateEffectSettings(Proc::SettingsEffectBlur::CLASS_ID));
        engine->ApplyEffect(request, {});
        if (engine->GetCurrentIndex() != 1)
            return Fail("the blur made no step");
        engine->Undo();
        engine->Redo();
        ioPath saved;
        if (engine->GetIOEngine().Save(saved) != 0)
            return Fail("the picture was not saved");
        engine->GetIOEngine().SaveSession();
        step = engine->GetCurrentIndex();
        std::printf("saved %s, session at step %u\n", saved.utf8string().c_str(), step);
    }
    const SP<IDaxen> resumed = IDaxen::Create(initializer);
    if (resumed->GetCurrentIndex() != step || !resumed->IsUndoEnabled())
        return Fail("the session did not resume");
    std::printf("resumed at step %u\n", resumed->GetCurrentIndex());
    return 0;
}
