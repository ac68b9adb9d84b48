// Raw frame files, as the frame storage and project archives hold them.
#include "Applications/Daxen/CoreUtil/RawDataVideoStorage.h"
#include "Platform/Core/DataStream.h"
#include "tests/fuzz/FuzzSupport.h"

using namespace Kelvor;
using namespace Kelvor::Daxen;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    Fuzz::Expect([&] {
        const std::string bytes = Fuzz::Text(data, size);
        SP<Proc::IDataVideo> frame;
        CoreUtil::LoadRawFrame(frame, Core::DataInputString::Create(&bytes));
        // A frame that loaded must save again.
        std::string saved;
        CoreUtil::SaveRawFrame(frame, Core::DataOutputString::Create(&saved));
    });
    return 0;
}
