// What the display, sound and GL libraries of the system keep until the process ends, kept
// apart from our own leaks in the sanitizer build.
#pragma once

// These libraries allocate once per process and never free (their own caches, connections and
// compiled shaders); the leak checker would report them at exit. They are suppressed by library
// name only (see SystemLeaks.cpp), so that every leak of ours still fails the suite. A GL driver
// is unloaded before the checker runs, and its allocations would then carry no library name:
// pin() keeps every library loaded now in memory for the life of the process.
class SystemLeaks {
public:
    static void pin();
};
