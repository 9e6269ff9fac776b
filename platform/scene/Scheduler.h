// Per-frame updates, interval timers and one-shot delays, stepped once per frame.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace zv {

// Targets are opaque owners (usually nodes); the scheduler does not keep them alive, so an
// owner unschedules everything of its own before it dies (nodes do so in their destructor).
//
// Entries added while the scheduler is stepping start with the next frame; entries removed
// while stepping are never called again, not even later in the same frame.
class Scheduler {
public:
    using Callback = std::function<void(float)>;
    static constexpr int kRepeatForever = -1;

    // A per-frame update; lower priorities run first, equal ones in the order they were added.
    void scheduleUpdate(void* target, int priority, bool paused, Callback callback);
    void unscheduleUpdate(void* target);

    // Calls back every `interval` seconds (0: every frame) after a first wait of `delay`
    // seconds; `repeat` further calls after the first, or kRepeatForever. Scheduling the same
    // key for the same target again replaces the timer.
    void schedule(Callback callback, void* target, float interval, int repeat, float delay,
                  bool paused, const std::string& key);
    void unschedule(const std::string& key, void* target);
    bool isScheduled(const std::string& key, const void* target) const;
    void unscheduleAllForTarget(void* target);
    void unscheduleAll();

    void pauseTarget(void* target);
    void resumeTarget(void* target);

    // Advances every entry by dt seconds.
    void update(float dt);

    // Seconds are compared with this slack so that a timer of k frames fires on the k-th frame
    // although k·(1/60) summed in floating point may fall just short of it.
    static constexpr double kTimeSlack = 1e-5;

private:
    struct Entry {
        void* target = nullptr;
        std::string key;  // empty for per-frame updates
        bool isUpdate = false;
        int priority = 0;
        Callback callback;
        double interval = 0;
        double delay = 0;
        int repeatsLeft = 0;  // after the first call; kRepeatForever for no end
        bool delayDone = false;
        double elapsed = 0;
        bool paused = false;
        bool removed = false;
        unsigned order = 0;
    };

    Entry* find(const void* target, const std::string& key, bool isUpdate) const;
    void add(std::unique_ptr<Entry> entry);
    void compact();
    void fire(Entry& e, float dt);

    std::vector<std::unique_ptr<Entry>> entries_;
    std::vector<std::unique_ptr<Entry>> pending_;
    bool stepping_ = false;
    unsigned nextOrder_ = 0;
};

}  // namespace zv
