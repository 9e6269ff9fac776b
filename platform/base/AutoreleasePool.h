// The pool that owns freshly created objects until the end of the current frame.
#pragma once

#include <cstddef>
#include <vector>

namespace zv {

class Ref;

class AutoreleasePool {
public:
    static AutoreleasePool& getInstance();

    void add(Ref* object);
    // Drops the pool's reference to every object added since the last drain. Objects added
    // while draining (a destructor creating objects) are kept for the next drain.
    void clear();
    bool contains(const Ref* object) const;
    size_t size() const { return objects_.size(); }

private:
    std::vector<Ref*> objects_;
};

}  // namespace zv
