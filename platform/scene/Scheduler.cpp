/*
 * Keeps per-frame updates and timers in one sorted list that update walks by index. While it
 * walks, stepping_ is set and the list must keep its shape: add puts new entries in pending_, and
 * removal only sets a flag. After the walk the pending entries are merged, the list is sorted
 * again and compact drops the flagged ones.
 */
#include "platform/scene/Scheduler.h"

#include <algorithm>

namespace zv {

// Entries flagged as removed are passed over, since during a step a replaced entry and its
// successor can exist side by side. The key does not matter for per-frame updates, so a target has
// at most one live update.
Scheduler::Entry* Scheduler::find(const void* target, const std::string& key, bool isUpdate) const {
    for (auto* list : {&entries_, &pending_})
        for (const auto& e : *list)
            if (!e->removed && e->target == target && e->isUpdate == isUpdate &&
                (isUpdate || e->key == key))
                return e.get();
    return nullptr;
}

void Scheduler::add(std::unique_ptr<Entry> entry) {
    entry->order = nextOrder_++;
    if (stepping_) {
        pending_.push_back(std::move(entry));
        return;
    }
    entries_.push_back(std::move(entry));
    // Updates first by priority, then timers; both stable in the order they were added.
    std::stable_sort(entries_.begin(), entries_.end(), [](const auto& a, const auto& b) {
        if (a->isUpdate != b->isUpdate) return a->isUpdate;
        if (a->isUpdate && a->priority != b->priority) return a->priority < b->priority;
        return a->order < b->order;
    });
}

void Scheduler::scheduleUpdate(void* target, int priority, bool paused, Callback callback) {
    unscheduleUpdate(target);
    auto e = std::make_unique<Entry>();
    e->target = target;
    e->isUpdate = true;
    e->priority = priority;
    e->callback = std::move(callback);
    e->paused = paused;
    e->repeatsLeft = kRepeatForever;
    e->delayDone = true;
    add(std::move(e));
}

void Scheduler::unscheduleUpdate(void* target) {
    if (Entry* e = find(target, "", true)) e->removed = true;
    compact();
}

void Scheduler::schedule(Callback callback, void* target, float interval, int repeat, float delay,
                         bool paused, const std::string& key) {
    unschedule(key, target);
    auto e = std::make_unique<Entry>();
    e->target = target;
    e->key = key;
    e->callback = std::move(callback);
    e->interval = std::max(0.0f, interval);
    e->delay = std::max(0.0f, delay);
    // Without a delay the first call comes after one interval: interval 1 and delay 0 call at 1 s,
    // 2 s and so on, while delay 3 calls at 3 s, 4 s and so on.
    e->delayDone = e->delay <= 0;
    // A repeat of 2 gives three calls in all: the counter goes 2, 1, 0, and the call made at 0
    // removes the entry.
    e->repeatsLeft = repeat < 0 ? kRepeatForever : repeat;
    e->paused = paused;
    add(std::move(e));
}

void Scheduler::unschedule(const std::string& key, void* target) {
    if (Entry* e = find(target, key, false)) e->removed = true;
    compact();
}

bool Scheduler::isScheduled(const std::string& key, const void* target) const {
    return find(target, key, false) != nullptr;
}

void Scheduler::unscheduleAllForTarget(void* target) {
    for (auto* list : {&entries_, &pending_})
        for (auto& e : *list)
            if (e->target == target) e->removed = true;
    compact();
}

void Scheduler::unscheduleAll() {
    for (auto* list : {&entries_, &pending_})
        for (auto& e : *list) e->removed = true;
    compact();
}

// Changes only the entries that exist now; one scheduled later follows its own paused argument. A
// paused timer gathers no time, so it resumes with the wait it had left.
void Scheduler::pauseTarget(void* target) {
    for (auto* list : {&entries_, &pending_})
        for (auto& e : *list)
            if (e->target == target) e->paused = true;
}

void Scheduler::resumeTarget(void* target) {
    for (auto* list : {&entries_, &pending_})
        for (auto& e : *list)
            if (e->target == target) e->paused = false;
}

void Scheduler::compact() {
    if (stepping_) return;
    auto dead = [](const auto& e) { return e->removed; };
    entries_.erase(std::remove_if(entries_.begin(), entries_.end(), dead), entries_.end());
    pending_.erase(std::remove_if(pending_.begin(), pending_.end(), dead), pending_.end());
}

void Scheduler::fire(Entry& e, float dt) {
    // The callback may unschedule this very entry; keep a copy of it alive meanwhile.
    Callback callback = e.callback;
    callback(dt);
}

void Scheduler::update(float dt) {
    stepping_ = true;
    for (size_t i = 0; i < entries_.size(); ++i) {
        Entry& e = *entries_[i];
        if (e.removed || e.paused) continue;
        if (e.isUpdate) {
            fire(e, dt);
            continue;
        }
        e.elapsed += dt;
        if (!e.delayDone) {
            if (e.elapsed + kTimeSlack < e.delay) continue;
            // Time past the delay counts towards the first interval: a delay of 0.5 s reached at
            // 0.51 s leaves 0.01 s.
            e.elapsed -= e.delay;
            e.delayDone = true;
            fire(e, static_cast<float>(e.delay));
            if (e.removed) continue;
            if (e.repeatsLeft == 0) {
                e.removed = true;
                continue;
            }
            if (e.repeatsLeft > 0) --e.repeatsLeft;
            // A timer without an interval has had its call for this frame; going on would call it
            // twice.
            if (e.interval <= 0) continue;
        }
        if (e.interval <= 0) {
            fire(e, dt);
            e.elapsed = 0;
        } else {
            if (e.elapsed + kTimeSlack < e.interval) continue;
            // One interval is used up per frame, so a long frame is caught up over later ones:
            // interval 0.1 and dt 0.35 leave 0.25. The slack can let a timer fire a little early,
            // and the clamp keeps that from leaving a negative time.
            e.elapsed = std::max(0.0, e.elapsed - e.interval);
            fire(e, static_cast<float>(e.interval));
        }
        if (e.removed) continue;
        if (e.repeatsLeft == 0) {
            e.removed = true;
        } else if (e.repeatsLeft > 0) {
            --e.repeatsLeft;
        }
    }
    // The flag must fall before compact runs, because compact returns at once while it is set.
    // pending_ is cleared after the move since find would read through its emptied pointers.
    stepping_ = false;
    for (auto& p : pending_) entries_.push_back(std::move(p));
    pending_.clear();
    std::stable_sort(entries_.begin(), entries_.end(), [](const auto& a, const auto& b) {
        if (a->isUpdate != b->isUpdate) return a->isUpdate;
        if (a->isUpdate && a->priority != b->priority) return a->priority < b->priority;
        return a->order < b->order;
    });
    compact();
}

}  // namespace zv
