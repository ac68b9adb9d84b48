// Core::NotEnoughResource: the error of work that ran out of memory or disk space, which the
// user can remedy, unlike a fault.
#pragma once

#include "Platform/Core/Exception.h"

#include <cstdint>

namespace Kelvor {
namespace Core {

class NotEnoughResource : public virtual Exception {
public:
    enum class Resource : std::uint8_t { Memory, Disk };

    NotEnoughResource(Resource resource, const std::string& description)
        : Exception(description), m_resource(resource)
    {
    }

    Resource GetResource() const { return m_resource; }

private:
    Resource m_resource;
};

} // namespace Core
} // namespace Kelvor
