// A serializer node over a Core::Property tree; see Serializer.h for the rules it follows.
#pragma once

#include "Platform/Core/Property.h"
#include "Platform/Quessa/Serializer.h"

namespace Kelvor {
namespace Quessa {

class SerializerProperty {
public:
    // The node writes into and reads from tree, which must outlive every node made from it.
    static SP<ISerializer> Create(Core::Property& tree);
    static SP<const ISerializer> Create(const Core::Property& tree);
};

} // namespace Quessa
} // namespace Kelvor
