/*
 * Throws the error once per resource kind and catches it by its base class, so description,
 * concrete type and resource must survive the throw.
 */
#include "Platform/Core/NotEnoughResource.h"

#include <gtest/gtest.h>

using namespace Kelvor;

TEST(NotEnoughResource, KeepsResourceAndDescriptionThroughTheThrow)
{
    using Resource = Core::NotEnoughResource::Resource;
    for (const Resource resource : {Resource::Memory, Resource::Disk}) {
        try {
            BOOST_THROW_EXCEPTION(AddStack(Core::NotEnoughResource(resource, "tile cache full")));
        } catch (const Exception& error) {
            EXPECT_EQ(error.GetDescription(), "tile cache full");
            // Succeeds only if the throw kept the dynamic type.
            const auto* notEnough = dynamic_cast<const Core::NotEnoughResource*>(&error);
            ASSERT_NE(notEnough, nullptr);
            EXPECT_EQ(notEnough->GetResource(), resource);
        }
    }
}
