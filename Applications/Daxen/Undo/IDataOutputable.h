// IDataOutputable: lets a caller redirect where frame files are written and make the writing
// synchronous, as the project save does to put frames straight into archive entries.
#pragma once

#include "Platform/Core/DataStream.h"
#include "Platform/Core/Path.h"
#include "Platform/Core/RefCount.h"

#include <functional>

namespace Kelvor {
namespace Daxen {

class IDataOutputable {
public:
    // Opens the byte output of one frame file, given the storage directory and the bare name.
    using DataOutputCreator =
        std::function<SP<Core::IDataOutput>(const ioPath& directory, const ioPath& fileName)>;

    virtual void SetDataOutputCreator(DataOutputCreator creator) = 0;
    // True: frames chosen for swapping are written at once on the calling thread.
    virtual void SetSyncMode(bool sync) = 0;

    virtual ~IDataOutputable() = default;
};

// The creator a storage starts with: a plain file named fileName inside directory.
SP<Core::IDataOutput> DefaultDataOutputCreator(const ioPath& directory, const ioPath& fileName);

} // namespace Daxen
} // namespace Kelvor
