// A host that edits a picture and saves its session in a loop until it is killed, for the test
// that kills it at random moments (DaxenSessionKill). It links the shared library and uses public
// headers only, as a host does, and names its frame files with a counter that starts anew in each
// process, as a simple host would.
//
// Usage: daxen_session_editor <temporary directory, with its separator> <picture> <session id>
//        <seed>
// Writes one line to its standard output when the engine is made ("ready <step> <tag>"), or when
// it is refused ("refused <description>", then it ends with status 3), and one before and one
// after each SaveSession ("saving <step> <tag>", "saved <step> <tag>"): the current step and the
// tag of its frame. Each step's frame is SessionEditorPattern of the tag that the
// step's resolution carries, so that whoever resumes the session can check every frame.
#include "Applications/Daxen/CoreSettings/MaskInfo.h"
#include "Applications/Daxen/CoreSettings/SettingsCore.h"
#include "Applications/Daxen/Interfaces/IDaxen.h"
#include "Applications/Daxen/Interfaces/IDaxenIO.h"
#include "Platform/Core/Exception.h"
#include "tests/Processes/SessionEditorPattern.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <memory>
#include <random>
#include <string>

using namespace Kelvor;
using namespace Kelvor::Daxen;

namespace {

void Say(const char* what, const IDaxen& engine)
{
    const unsigned step = engine.GetCurrentIndex();
    std::printf("%s %u %.0f\n", what, step, engine.GetSettings(step).passThrough.resolution);
    std::fflush(stdout);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 5) {
        std::fprintf(stderr, "usage: %s <temporary directory> <picture> <session id> <seed>\n",
                     argv[0]);
        return 2;
    }
    const int seed = std::atoi(argv[4]);
    IDaxen::Initializer initializer;
    initializer.productId = "test product";
    initializer.versionNumber = "1.0";
    initializer.tempDir = ioPath(std::string(argv[1]));
    initializer.filePath = ioPath(std::string(argv[2]));
    initializer.sessionId = argv[3];
    auto counter = std::make_shared<int>(0);
    initializer.frameNameGenerator = [counter] {
        return "f" + std::to_string(++*counter) + ".raw";
    };
    SP<IDaxen> engine;
    try {
        engine = IDaxen::Create(initializer);
    } catch (const std::exception& error) {
        std::printf("refused %s\n", DescriptionOf(error).c_str());
        std::fflush(stdout);
        return 3;
    }
    Say("ready", *engine);

    std::mt19937 random(static_cast<unsigned>(seed));
    int made = 0;
    // Bounded, and ends with its parent, should the parent fail to kill it.
    for (int round = 0; round < 100000 && ::getppid() != 1; ++round) {
        // Often back a few steps first: the new step then drops those after it, whose files the
        // last saved session names.
        if (engine->GetCurrentIndex() > 3 && random() % 2 == 0) {
            const unsigned undos = 1 + random() % 3;
            for (unsigned i = 0; i < undos; ++i)
                engine->Undo();
        }
        for (unsigned steps = 1 + random() % 2; steps > 0; --steps) {
            const int tag = seed * 10000 + ++made;
            SettingsCore settings;
            settings.passThrough.resolution = tag;
            engine->Add(settings, Testing::SessionEditorPattern(tag), nullptr, MaskInfo());
        }
        Say("saving", *engine);
        engine->GetIOEngine().SaveSession();
        Say("saved", *engine);
    }
    return 0;
}
