// RapidJSON for every file that reads or writes JSON, with the one sanitizer exemption it needs.
#pragma once

// The standard headers RapidJSON includes come first, so that they stay outside the exemption.
#include <cassert>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <inttypes.h>
#include <iosfwd>
#include <iterator>
#include <limits>
#include <new>
#include <string>
#include <type_traits>
#include <utility>

// RapidJSON 1.1.0 offsets its null stack pointer before its first allocation, which clang's
// pointer-overflow check reports on every valid parse and write. Only the library's own
// functions are exempted, and only from that one check. Every file of the program includes
// RapidJSON through here: the linker keeps one copy of each of its inline functions for the
// whole program, so one file without the exemption would bring the report back for all.
#if defined(ZELVORA_SANITIZE) && defined(__clang__)
#pragma clang attribute push(__attribute__((no_sanitize("pointer-overflow"))), apply_to = function)
#endif
#include <rapidjson/document.h>
#include <rapidjson/error/en.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>
#if defined(ZELVORA_SANITIZE) && defined(__clang__)
#pragma clang attribute pop
#endif
