/*
 * Counts references and deletes an object when its last one is dropped; the pool holds handed-over
 * references until clear() releases them.
 */
#include "platform/base/Ref.h"

#include <cassert>

#include "platform/base/AutoreleasePool.h"

namespace zv {

Ref::~Ref() = default;

void Ref::retain() {
    assert(refCount_ > 0);
    ++refCount_;
}

void Ref::release() {
    assert(refCount_ > 0);
    if (--refCount_ == 0) delete this;
}

Ref* Ref::autorelease() {
    AutoreleasePool::getInstance().add(this);
    return this;
}

AutoreleasePool& AutoreleasePool::getInstance() {
    static AutoreleasePool pool;
    return pool;
}

void AutoreleasePool::add(Ref* object) {
    // Takes over one reference without retaining; an object added twice is released twice.
    objects_.push_back(object);
}

void AutoreleasePool::clear() {
    std::vector<Ref*> draining;
    // Destructors may autorelease more objects; these land in the emptied list and wait for the
    // next clear().
    draining.swap(objects_);
    for (Ref* object : draining) object->release();
}

bool AutoreleasePool::contains(const Ref* object) const {
    for (const Ref* o : objects_)
        if (o == object) return true;
    return false;
}

}  // namespace zv
