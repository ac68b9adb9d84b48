// Intrusive reference counting: the base of every shared object, and SP, the pointer that holds it.
#pragma once

#include <atomic>
#include <boost/intrusive_ptr.hpp>
#include <utility>

namespace Kelvor {

// Inherited virtually, so that an object reached through several interfaces has one count.
class IRefCountable {
public:
    virtual void AddRef() const = 0;
    virtual long GetRefCount() const = 0;
    // Returns the count left; the object is destroyed when it reaches zero.
    virtual long Release() const = 0;

protected:
    virtual ~IRefCountable() = default;
};

// The embedded counter. Copying or assigning an object does not copy its count: a copy starts
// unowned and the assigned-to object keeps its owners.
class RefCountImpl : public virtual IRefCountable {
public:
    RefCountImpl() = default;
    RefCountImpl(const RefCountImpl&) : IRefCountable() {}
    RefCountImpl& operator=(const RefCountImpl&) { return *this; }

    void AddRef() const override { m_count.fetch_add(1, std::memory_order_relaxed); }
    long GetRefCount() const override { return m_count.load(std::memory_order_acquire); }
    long Release() const override
    {
        const long left = m_count.fetch_sub(1, std::memory_order_acq_rel) - 1;
        if (left == 0)
            delete this;
        return left;
    }

protected:
    ~RefCountImpl() override = default;

private:
    mutable std::atomic<long> m_count{0};
};

template <class T>
using SP = boost::intrusive_ptr<T>;

inline void intrusive_ptr_add_ref(const IRefCountable* object)
{
    object->AddRef();
}
inline void intrusive_ptr_release(const IRefCountable* object)
{
    object->Release();
}

// Builds a reference-counted object and hands it out holding one reference. It is the one way
// to make an SP of a new object: nothing else writes SP<T>(new T(...)). A class that keeps its
// constructors private or protected so that its objects only ever exist under an SP (callers go
// through its Create) declares KELVOR_MAKE_SP_FRIEND beside them, and its Create calls MakeSP
// like everyone else; that keeps what the hidden constructors guard, since MakeSP hands out
// nothing but an SP.
template <class T, class... Args>
SP<T> MakeSP(Args&&... args)
{
    return SP<T>(new T(std::forward<Args>(args)...));
}

} // namespace Kelvor

// Inside a class body: lets MakeSP reach the class's private and protected constructors.
#define KELVOR_MAKE_SP_FRIEND                                                                      \
    template <class MadeT, class... MadeArgs>                                                      \
    friend ::Kelvor::SP<MadeT>(::Kelvor::MakeSP)(MadeArgs && ...)

// Declares the Ptr and ConstPtr aliases of a reference-counted class.
#define KELVOR_SP_ALIASES(Class)                                                                   \
    using Ptr = ::Kelvor::SP<Class>;                                                               \
    using ConstPtr = ::Kelvor::SP<const Class>
