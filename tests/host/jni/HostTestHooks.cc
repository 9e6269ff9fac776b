// Native test hooks through which the Java test driver calls the game's host wrappers.
//
// Built into its own shared library, linked against the real libzelvora.so and loaded after
// it, so every call below runs the one copy of the game that the host classes loaded. Kept
// out of the unit-test binary (only *.cpp files are globbed into it).

#include <jni.h>

#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "data/UserData.h"
#include "host/Analytics.h"
#include "host/DomobAdvertisement.h"
#include "host/ShareUtil.h"
#include "platform/base/Log.h"
#include "platform/store/SettingsStore.h"
#include "state/GAMEDATA.h"
#include "state/ScreenLinks.h"
#include "support/RewardScreens.h"

namespace {

// One row of the dispatch table. Each row takes both arguments even when it ignores them, so
// runWrapper can call any of them through the same plain function pointer. The lambdas must
// therefore capture nothing, since a capturing lambda does not convert to such a pointer.
struct Wrapper {
    const char* name;
    // The wrapper's answer; false for one without.
    bool (*call)(int number, const std::string& text);
};

// The driver picks a row by its exact name. Rows for wrappers without a result return false, so on
// the Java side they look the same as a wrapper that answered false.
const Wrapper kWrappers[] = {
    {"showIntersAd", [](int, const std::string&) { return DomobAdvertisement::showIntersAd(); }},
    {"isShowSelfAd", [](int, const std::string&) { return DomobAdvertisement::isShowSelfAd(); }},
    {"showSelfAd",
     [](int, const std::string&) {
         DomobAdvertisement::showSelfAd();
         return false;
     }},
    {"showAwardRedeo",
     [](int, const std::string&) {
         DomobAdvertisement::showAwardRedeo();
         return false;
     }},
    {"hasAwardRedeo", [](int, const std::string&) { return DomobAdvertisement::hasAwardRedeo(); }},
    {"showLeader",
     [](int n, const std::string&) {
         DomobAdvertisement::showLeader(n);
         return false;
     }},
    {"showInlineAd",
     [](int, const std::string&) {
         DomobAdvertisement::showInlineAd();
         return false;
     }},
    {"hideInlineAd",
     [](int, const std::string&) {
         DomobAdvertisement::hideInlineAd();
         return false;
     }},
    {"clearInlineAd",
     [](int, const std::string&) {
         DomobAdvertisement::clearInlineAd();
         return false;
     }},
    {"share",
     [](int n, const std::string& text) {
         ShareUtil::share(n, text);
         return false;
     }},
    {"shareTip",
     [](int, const std::string&) {
         ShareUtil::shareTip();
         return false;
     }},
    {"setAccount",
     [](int, const std::string&) {
         Analytics::setAccount();
         return false;
     }},
    {"onBegin",
     [](int n, const std::string&) {
         Analytics::onBegin(n);
         return false;
     }},
    {"onComplete",
     [](int n, const std::string&) {
         Analytics::onComplete(n);
         return false;
     }},
    {"onFailed",
     [](int n, const std::string&) {
         Analytics::onFailed(n);
         return false;
     }},
};

// Linear and case-sensitive search. The pointer returned refers to the constant table and stays
// valid; an unknown name gives null, which runWrapper reports as -1.
const Wrapper* findWrapper(const std::string& name) {
    for (const Wrapper& w : kWrappers)
        if (name == w.name) return &w;
    return nullptr;
}

// Converts a Java string for the game. A null reference and a failed fetch both come back as the
// empty string, so callers cannot tell these from a string that is really empty.
std::string text(JNIEnv* env, jstring s) {
    if (!s) return "";
    const char* chars = env->GetStringUTFChars(s, nullptr);
    if (!chars) return "";
    // Modified UTF-8 encodes characters beyond the basic plane as surrogate pairs; rebuild
    // them so the game receives ordinary UTF-8, as from its own texts.
    std::string modified(chars);
    // The characters belong to the JVM until this call, so they have been copied into a string of
    // our own first.
    env->ReleaseStringUTFChars(s, chars);
    std::string out;
    for (size_t i = 0; i < modified.size();) {
        auto byte = [&](size_t k) { return static_cast<unsigned char>(modified[k]); };
        // A high surrogate is ED A0..AF xx and a low one ED B0..BF xx. The size test makes sure
        // all six bytes exist before they are read. A surrogate without its partner fails the test
        // and is copied byte by byte below.
        if (i + 5 < modified.size() && byte(i) == 0xED && (byte(i + 1) & 0xF0) == 0xA0 &&
            byte(i + 3) == 0xED && (byte(i + 4) & 0xF0) == 0xB0) {
            // For example U+1F600 arrives as ED A0 BD ED B8 80. That gives high 0xD83D and low
            // 0xDE00, so cp is 0x10000 + 0xF400 + 0x200 = 0x1F600, written out as F0 9F 98 80.
            char32_t high = 0xD000 | ((byte(i + 1) & 0x3F) << 6) | (byte(i + 2) & 0x3F);
            char32_t low = 0xD000 | ((byte(i + 4) & 0x3F) << 6) | (byte(i + 5) & 0x3F);
            char32_t cp = 0x10000 + ((high - 0xD800) << 10) + (low - 0xDC00);
            out += static_cast<char>(0xF0 | (cp >> 18));
            out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (cp & 0x3F));
            i += 6;
        } else {
            out += modified[i++];
        }
    }
    return out;
}

// Static, because GAMEDATA is handed its address and may use it long after the registering call
// has returned.
RewardScreens g_screens;

// Guards g_log, since a wrapper run on the worker thread can log from there.
std::mutex g_logMutex;
std::string g_log;

// Result codes: -1 for an unknown name, 0 for false or no answer, 1 for true, 2 when a Java
// exception was left pending.
jint runWrapper(JNIEnv* env, jstring name, jint number, jstring textArg, bool nativeThread) {
    const Wrapper* wrapper = findWrapper(text(env, name));
    if (!wrapper) return -1;
    std::string argument = text(env, textArg);
    bool answer = false;
    if (nativeThread) {
        // This thread is not attached to the JVM here, so a wrapper cannot lean on the caller's
        // JNIEnv. Capturing locals by reference works only because join comes before they go out
        // of scope; it also makes the write to answer visible here.
        std::thread worker([&] { answer = wrapper->call(number, argument); });
        worker.join();
    } else {
        answer = wrapper->call(number, argument);
    }
    // Pending exceptions belong to a thread, so this sees those of the calling thread and not the
    // worker's. Clearing it lets the driver receive 2 instead of having the exception thrown at
    // it.
    if (env->ExceptionCheck()) {
        env->ExceptionClear();
        return 2;
    }
    return answer ? 1 : 0;
}

}  // namespace

extern "C" {

JNIEXPORT jint JNICALL Java_zelvora_hosttest_HostTestDriver_callWrapper(JNIEnv* env, jclass,
                                                                        jstring name, jint number,
                                                                        jstring textArg) {
    return runWrapper(env, name, number, textArg, false);
}

JNIEXPORT jint JNICALL Java_zelvora_hosttest_HostTestDriver_callWrapperOnNativeThread(
    JNIEnv* env, jclass, jstring name, jint number, jstring textArg) {
    return runWrapper(env, name, number, textArg, true);
}

JNIEXPORT jboolean JNICALL Java_zelvora_hosttest_HostTestDriver_openStore(JNIEnv* env, jclass,
                                                                          jstring dir) {
    // Installed before the store opens, so that messages from opening are caught too.
    zv::setLogSink([](const std::string& line) {
        std::lock_guard<std::mutex> lock(g_logMutex);
        g_log += line + "\n";
    });
    bool opened = zv::SettingsStore::getInstance().open(text(env, dir));
    // Drops an instance made before the store was opened, so that it does not live on over the new
    // store.
    GAMEDATA::destroyInstance();
    return opened ? JNI_TRUE : JNI_FALSE;
}

JNIEXPORT void JNICALL Java_zelvora_hosttest_HostTestDriver_closeStore(JNIEnv*, jclass) {
    // The instance goes while the store is still open, and the sink is removed last so that
    // messages from both steps are kept. g_log is not cleared, so takeLog still works afterwards.
    GAMEDATA::destroyInstance();
    zv::SettingsStore::getInstance().close();
    zv::setLogSink(nullptr);
}

// One object fills all three roles, so its list gathers rewards whichever screen they were meant
// for. Call this after openStore, which destroys the GAMEDATA instance that holds these pointers.
JNIEXPORT void JNICALL Java_zelvora_hosttest_HostTestDriver_registerRewardScreens(JNIEnv*, jclass) {
    GAMEDATA* state = GAMEDATA::getInstance();
    state->setGameLayer(&g_screens);
    state->setINPayLayr(&g_screens);
    state->setLuckyLayer(&g_screens);
}

JNIEXPORT void JNICALL Java_zelvora_hosttest_HostTestDriver_setLuckyVideo(JNIEnv*, jclass,
                                                                          jboolean on) {
    UserData::setLuckyVideo(on == JNI_TRUE);
}

JNIEXPORT jboolean JNICALL Java_zelvora_hosttest_HostTestDriver_getLuckyVideo(JNIEnv*, jclass) {
    return UserData::getLuckyVideo() ? JNI_TRUE : JNI_FALSE;
}

JNIEXPORT void JNICALL Java_zelvora_hosttest_HostTestDriver_setRelive(JNIEnv*, jclass,
                                                                      jboolean on) {
    GAMEDATA::getInstance()->setRelive(on == JNI_TRUE);
}

JNIEXPORT jstring JNICALL Java_zelvora_hosttest_HostTestDriver_takeRewards(JNIEnv* env, jclass) {
    std::string joined;
    // Grants "a" and "b" become "a,b"; no grants give an empty string. The list is cleared
    // afterwards, so each grant is reported once.
    for (const std::string& g : g_screens.granted) joined += (joined.empty() ? "" : ",") + g;
    g_screens.granted.clear();
    return env->NewStringUTF(joined.c_str());
}

JNIEXPORT jstring JNICALL Java_zelvora_hosttest_HostTestDriver_takeLog(JNIEnv* env, jclass) {
    // Held over both the copy and the clear, so that a line logged in between cannot be lost.
    std::lock_guard<std::mutex> lock(g_logMutex);
    jstring lines = env->NewStringUTF(g_log.c_str());
    g_log.clear();
    return lines;
}

}  // extern "C"
