// What listeners receive: touches, keys and named custom events.
#pragma once

#include <string>

#include "platform/base/Geometry.h"

namespace zv {

// One finger (the mouse in a window), in design units with the origin at the lower left.
class Touch {
public:
    int getId() const { return id_; }
    Vec2 getLocation() const { return location_; }
    Vec2 getPreviousLocation() const { return previous_; }
    Vec2 getStartLocation() const { return start_; }
    Vec2 getDelta() const { return location_ - previous_; }

    void begin(int id, Vec2 p) {
        id_ = id;
        start_ = previous_ = location_ = p;
    }
    void moveTo(Vec2 p) {
        previous_ = location_;
        location_ = p;
    }

private:
    int id_ = 0;
    Vec2 location_, previous_, start_;
};

enum class KeyCode { None, Back, Menu, Enter, Space, Other };

class Event {
public:
    enum class Type { Touch, Keyboard, Custom };
    explicit Event(Type type) : type_(type) {}
    virtual ~Event() = default;
    Type getType() const { return type_; }
    // Stops the event from reaching listeners after the current one.
    void stopPropagation() { stopped_ = true; }
    bool isStopped() const { return stopped_; }

private:
    Type type_;
    bool stopped_ = false;
};

// A named event with an untyped payload, dispatched synchronously.
class EventCustom : public Event {
public:
    explicit EventCustom(std::string name, void* data = nullptr)
        : Event(Type::Custom), name_(std::move(name)), data_(data) {}
    const std::string& getEventName() const { return name_; }
    void* getUserData() const { return data_; }
    void setUserData(void* data) { data_ = data; }

private:
    std::string name_;
    void* data_;
};

}  // namespace zv
