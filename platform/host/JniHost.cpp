/*
 * Carries static host calls from C++ into Java. A call gets the thread's environment, opens a
 * local frame, has the class and method resolved and the arguments turned into Java values, then
 * makes the JNI call and turns a pending exception into a log line. JNI_OnLoad builds the host and
 * makes it current before the game can use it; JNI_OnUnload undoes both. The thread key is shared
 * by the process, while the class loader reference and the set of names already reported belong to
 * the host.
 */
#if ZELVORA_HAVE_JNI

#include "platform/host/JniHost.h"

#include <pthread.h>

#include "platform/base/Log.h"

namespace zv {
namespace {
// Threads attached here are detached by this key's destructor when they end, so the VM never
// waits for a thread that is gone. The key's value is the VM the thread was attached to.
pthread_key_t g_attachedKey;
pthread_once_t g_attachedOnce = PTHREAD_ONCE_INIT;

void detachThread(void* vm) {
    static_cast<JavaVM*>(vm)->DetachCurrentThread();
}

// Run through pthread_once: a second pthread_key_create would overwrite the key while other
// threads already hold values under the first.
void makeAttachedKey() {
    pthread_key_create(&g_attachedKey, detachThread);
}

std::string describe(const std::string& classPath, const std::string& method,
                     const std::string& signature) {
    return classPath + "." + method + signature;
}

// Clears a pending exception and returns its text ("" when none was pending).
std::string takeException(JNIEnv* env) {
    jthrowable thrown = env->ExceptionOccurred();
    if (!thrown) return "";
    // Cleared before anything else, because FindClass, GetMethodID and CallObjectMethod must not
    // be called while an exception is pending.
    env->ExceptionClear();
    // Kept when toString cannot be reached or itself throws, so callers that test the result for
    // emptiness still learn that something was thrown.
    std::string text = "an exception";
    jclass object = env->FindClass("java/lang/Object");
    jmethodID toString =
        object ? env->GetMethodID(object, "toString", "()Ljava/lang/String;") : nullptr;
    jstring message =
        toString ? static_cast<jstring>(env->CallObjectMethod(thrown, toString)) : nullptr;
    if (env->ExceptionCheck()) {
        env->ExceptionClear();
    } else if (message) {
        if (const char* chars = env->GetStringUTFChars(message, nullptr)) {
            text = chars;
            env->ReleaseStringUTFChars(message, chars);
        } else {
            env->ExceptionClear();
        }
    }
    // Released by hand: the JniHost constructor and a failed LocalFrame call this without a frame
    // of their own to clean up.
    env->DeleteLocalRef(message);
    env->DeleteLocalRef(object);
    env->DeleteLocalRef(thrown);
    return text;
}

// Java strings are UTF-16; NewStringUTF would want modified UTF-8, which differs from what the
// game holds for NULs and characters outside the basic plane. Malformed bytes become U+FFFD.
std::u16string toUtf16(const std::string& text) {
    std::u16string out;
    // Enough for any input: a byte yields at most one unit, and a four-byte sequence yields two.
    out.reserve(text.size());
    const size_t n = text.size();
    size_t i = 0;
    while (i < n) {
        const unsigned char lead = static_cast<unsigned char>(text[i]);
        int extra = -1;
        // `least` is the smallest code point that needs this many bytes. It rejects overlong
        // forms: C0 80 decodes to 0, which is below 0x80.
        char32_t cp = 0, least = 0;
        if (lead < 0x80) {
            extra = 0, cp = lead;
        } else if ((lead & 0xE0) == 0xC0) {
            extra = 1, cp = lead & 0x1F, least = 0x80;
        } else if ((lead & 0xF0) == 0xE0) {
            extra = 2, cp = lead & 0x0F, least = 0x800;
        } else if ((lead & 0xF8) == 0xF0) {
            extra = 3, cp = lead & 0x07, least = 0x10000;
        }
        // Fails for a byte that cannot start a sequence (extra stays -1) and for one cut off by
        // the end of the text, so the loop below never reads past it.
        bool ok = extra >= 0 && i + static_cast<size_t>(extra) < n;
        for (int k = 1; ok && k <= extra; ++k) {
            const unsigned char next = static_cast<unsigned char>(text[i + k]);
            ok = (next & 0xC0) == 0x80;
            // Each continuation byte adds six bits. E2 82 AC starts with 2, becomes 0x82, then
            // 0x20AC.
            cp = (cp << 6) | (next & 0x3F);
        }
        ok = ok && cp >= least && cp <= 0x10FFFF && !(cp >= 0xD800 && cp <= 0xDFFF);
        if (!ok) {
            out.push_back(u'\uFFFD');
            // Skips one byte, not the whole expected sequence, so valid text after a bad lead
            // survives: E2 41 gives U+FFFD and then "A".
            ++i;
            continue;
        }
        if (cp >= 0x10000) {
            // Splits into a surrogate pair. U+1F600 leaves 0xF600, whose upper bits 0x3D give D83D
            // and whose lower ten bits 0x200 give DE00.
            cp -= 0x10000;
            out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
            out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
        } else {
            out.push_back(static_cast<char16_t>(cp));
        }
        i += static_cast<size_t>(extra) + 1;
    }
    return out;
}

// Runs the body of a host call inside a local frame, so a thread that never returns to Java
// does not pile up local references.
class LocalFrame {
public:
    explicit LocalFrame(JNIEnv* env) : env_(env), ok_(env->PushLocalFrame(16) == 0) {
        // A failed push leaves an OutOfMemoryError pending, which must not reach the next JNI
        // call.
        if (!ok_) takeException(env_);
    }
    ~LocalFrame() {
        // Popped only after a successful push; otherwise this would release a frame belonging to
        // the caller.
        if (ok_) env_->PopLocalFrame(nullptr);
    }
    bool ok() const { return ok_; }

private:
    JNIEnv* env_;
    bool ok_;
};

// Owned by the load and unload functions below; HostBridge only points at it.
JniHost* g_loadedHost = nullptr;
}  // namespace

JniHost::JniHost(JavaVM* vm, JNIEnv* env, const std::string& anchorClassPath) : vm_(vm) {
    jclass anchor = env->FindClass(anchorClassPath.c_str());
    if (!anchor) {
        takeException(env);
        logf("host: %s is not loaded; host classes are looked up by the calling thread",
             anchorClassPath.c_str());
        return;
    }
    jclass classClass = env->FindClass("java/lang/Class");
    jclass loaderClass = env->FindClass("java/lang/ClassLoader");
    jmethodID getClassLoader =
        classClass ? env->GetMethodID(classClass, "getClassLoader", "()Ljava/lang/ClassLoader;")
                   : nullptr;
    // The method ID can be kept without a reference to its class, since ClassLoader belongs to the
    // Java runtime itself and is not unloaded.
    loadClass_ = loaderClass ? env->GetMethodID(loaderClass, "loadClass",
                                                "(Ljava/lang/String;)Ljava/lang/Class;")
                             : nullptr;
    jobject loader =
        getClassLoader && loadClass_ ? env->CallObjectMethod(anchor, getClassLoader) : nullptr;
    std::string failure = takeException(env);
    // The local reference is good only on this thread and until the native call returns; the
    // global one lets other threads use the loader later.
    if (loader) loader_ = env->NewGlobalRef(loader);
    if (!loader_) {
        logf("host: no class loader of %s%s%s; host classes are looked up by the calling thread",
             anchorClassPath.c_str(), failure.empty() ? "" : ": ", failure.c_str());
    }
    env->DeleteLocalRef(loader);
    env->DeleteLocalRef(loaderClass);
    env->DeleteLocalRef(classClass);
    env->DeleteLocalRef(anchor);
}

JniHost::~JniHost() {
    if (!loader_) return;
    // Freeing the global reference needs an environment, so destroying the host may attach the
    // current thread.
    if (JNIEnv* env = threadEnv()) env->DeleteGlobalRef(loader_);
}

JNIEnv* JniHost::threadEnv() const {
    JNIEnv* env = nullptr;
    jint got = vm_->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_6);
    if (got == JNI_OK) return env;
    // Only a detached thread is attached; another GetEnv failure, such as an unsupported JNI
    // version, goes straight to the log line.
    if (got == JNI_EDETACHED &&
        vm_->AttachCurrentThread(reinterpret_cast<void**>(&env), nullptr) == JNI_OK) {
        pthread_once(&g_attachedOnce, makeAttachedKey);
        // A non-null value is what makes the key's destructor run at thread end. It is set only on
        // threads attached here, so a thread the VM already knew is not detached by it.
        pthread_setspecific(g_attachedKey, vm_);
        return env;
    }
    log("host: this thread cannot reach the Java VM; the host call is skipped");
    return nullptr;
}

void JniHost::reportMissing(const std::string& what) {
    // Calls may come from several threads. The entries start with "class " or "method ", so the
    // two kinds cannot be mistaken for each other.
    std::lock_guard<std::mutex> lock(missingMutex_);
    if (missing_.insert(what).second)
        logf("host: %s not found; its calls are skipped", what.c_str());
}

jclass JniHost::findClass(JNIEnv* env, const std::string& classPath) {
    jclass cls = nullptr;
    if (loader_) {
        // loadClass wants the dotted name, com.vantorix.jorvellan.AppActivity, whereas FindClass
        // takes the path with slashes.
        std::string dotted = classPath;
        for (char& c : dotted)
            if (c == '/') c = '.';
        jstring name = env->NewStringUTF(dotted.c_str());
        if (name) cls = static_cast<jclass>(env->CallObjectMethod(loader_, loadClass_, name));
    } else {
        cls = env->FindClass(classPath.c_str());
    }
    // loadClass reports an unknown class by throwing, so the exception is dropped here and the
    // null result stands for it.
    if (env->ExceptionCheck()) {
        takeException(env);
        cls = nullptr;
    }
    if (!cls) reportMissing("class " + classPath);
    return cls;
}

bool JniHost::prepare(JNIEnv* env, const std::string& classPath, const std::string& method,
                      const std::string& signature, const Args& args, jclass* cls, jmethodID* id,
                      std::vector<jvalue>* values) {
    *cls = findClass(env, classPath);
    if (!*cls) return false;
    *id = env->GetStaticMethodID(*cls, method.c_str(), signature.c_str());
    // GetStaticMethodID also initialises the class, so an exception from its static initialiser
    // ends up reported as a missing method too.
    if (!*id || env->ExceptionCheck()) {
        takeException(env);
        reportMissing("method " + describe(classPath, method, signature));
        return false;
    }
    values->resize(args.size());
    for (size_t i = 0; i < args.size(); ++i) {
        // jvalue is a union: the member written must match the signature. HostBridge has checked
        // that with fits before invokeVoid or invokeBoolean runs.
        if (args[i].kind() == Arg::Kind::Int) {
            (*values)[i].i = args[i].intValue();
            continue;
        }
        std::u16string text = toUtf16(args[i].text());
        // The length is passed explicitly, so a NUL inside the text does not end it. The new
        // string is a local reference that the caller's LocalFrame releases.
        jstring s = env->NewString(reinterpret_cast<const jchar*>(text.data()),
                                   static_cast<jsize>(text.size()));
        if (!s) {
            logf("host: cannot pass a text to %s: %s",
                 describe(classPath, method, signature).c_str(), takeException(env).c_str());
            return false;
        }
        (*values)[i].l = s;
    }
    return true;
}

void JniHost::invokeVoid(const std::string& classPath, const std::string& method,
                         const std::string& signature, const Args& args) {
    JNIEnv* env = threadEnv();
    if (!env) return;
    // Opened before prepare and closed on return, so the class and the argument strings stay valid
    // for the whole call.
    LocalFrame frame(env);
    if (!frame.ok()) return;
    jclass cls = nullptr;
    jmethodID id = nullptr;
    std::vector<jvalue> values;
    if (!prepare(env, classPath, method, signature, args, &cls, &id, &values)) return;
    env->CallStaticVoidMethodA(cls, id, values.data());
    // Taken while the frame is still open and before returning; left pending, it would break the
    // next JNI call on this thread.
    std::string thrown = takeException(env);
    if (!thrown.empty())
        logf("host: %s threw %s", describe(classPath, method, signature).c_str(), thrown.c_str());
}

bool JniHost::invokeBoolean(const std::string& classPath, const std::string& method,
                            const std::string& signature, const Args& args) {
    JNIEnv* env = threadEnv();
    if (!env) return false;
    LocalFrame frame(env);
    if (!frame.ok()) return false;
    jclass cls = nullptr;
    jmethodID id = nullptr;
    std::vector<jvalue> values;
    if (!prepare(env, classPath, method, signature, args, &cls, &id, &values)) return false;
    jboolean answer = env->CallStaticBooleanMethodA(cls, id, values.data());
    // After an exception the returned value means nothing, so this is checked before `answer` is
    // used.
    std::string thrown = takeException(env);
    if (!thrown.empty()) {
        logf("host: %s threw %s; answering false", describe(classPath, method, signature).c_str(),
             thrown.c_str());
        return false;
    }
    return answer == JNI_TRUE;
}

}  // namespace zv

extern "C" JNIEXPORT jint JNICALL JNI_OnLoad(JavaVM* vm, void* /*reserved*/) {
    JNIEnv* env = nullptr;
    // Returning JNI_ERR makes the VM refuse to load the library.
    if (vm->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_6) != JNI_OK) return JNI_ERR;
    // A repeated load keeps the existing host and leaves whichever host is current in place.
    if (!zv::g_loadedHost) {
        zv::g_loadedHost = new zv::JniHost(vm, env, zv::HostBridge::kActivityClass);
        zv::HostBridge::setCurrent(zv::g_loadedHost);
    }
    return JNI_VERSION_1_6;
}

extern "C" JNIEXPORT void JNICALL JNI_OnUnload(JavaVM* /*vm*/, void* /*reserved*/) {
    // Cleared before the delete so that no call goes through a dangling pointer, and only if
    // another host has not been made current since.
    if (zv::HostBridge::current() == zv::g_loadedHost) zv::HostBridge::setCurrent(nullptr);
    delete zv::g_loadedHost;
    zv::g_loadedHost = nullptr;
}

// The host's one call back, a native static method of the activity class: a rewarded video
// has been watched. The host calls it on the game-loop thread; it is not re-posted here.
extern "C" JNIEXPORT void JNICALL Java_com_vantorix_jorvellan_AppActivity_closeVideo(JNIEnv*,
                                                                                     jclass) {
    // The VM finds this function by its name, which spells out package, class and method; renaming
    // any of them on one side breaks the link.
    zv::HostBridge::videoClosed();
}

#endif  // ZELVORA_HAVE_JNI
