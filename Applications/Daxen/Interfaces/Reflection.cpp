#include "Applications/Daxen/Interfaces/Reflection.h"

#include "Platform/Core/Exception.h"

#include <stdexcept>

namespace Kelvor {
namespace Daxen {
namespace Reflection {

namespace Detail {

namespace {

// AddStack would append the stack to what(); callers compare what(), so it goes into error
// information instead and the message stays as it is.
template <class E>
[[noreturn]] void ThrowWithStack(const char* message)
{
    BOOST_THROW_EXCEPTION(boost::enable_error_info(E(message))
                          << TagCallStack(CallStack::Capture(1)));
}

} // namespace

void ThrowInvalidArgument(const char* message)
{
    ThrowWithStack<std::invalid_argument>(message);
}
void ThrowOutOfRange(const char* message)
{
    ThrowWithStack<std::out_of_range>(message);
}
void ThrowRuntimeError(const char* message)
{
    ThrowWithStack<std::runtime_error>(message);
}

} // namespace Detail

std::shared_ptr<IMetaClass> MetaClassContainer::GetMetaClass(const std::string& classId) const
{
    const auto found = m_metaClasses.find(classId);
    return found == m_metaClasses.end() ? nullptr : found->second;
}

std::string MetaClassContainer::FindMetaClass(const Proc::Settings& settings) const
{
    const std::string& classId = settings.GetClassId();
    for (const auto& entry : m_metaClasses)
        if (entry.second->GetClassId() == classId)
            return entry.first;
    return std::string();
}

MetaClassContainer& MetaClassContainer::Add(const std::shared_ptr<IMetaClass>& metaClass)
{
    if (!metaClass)
        Detail::ThrowInvalidArgument("Null metaclass");
    m_metaClasses.emplace(metaClass->GetClassId(), metaClass);
    return *this;
}

} // namespace Reflection
} // namespace Daxen
} // namespace Kelvor
