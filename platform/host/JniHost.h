// The host activity reached through JNI, from the library loaded into the host's Java VM.
#pragma once

#include <jni.h>

#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "platform/host/HostBridge.h"

namespace zv {

// Every call looks its class and method up afresh, by class path, name and signature, so a
// host that lacks one skips only that call (logged once per missing class or method).
//
// Classes are resolved through the class loader of an anchor class, taken on the loading
// thread: FindClass on a thread the VM did not start sees only the system class loader, which
// does not know an application's classes. Without the anchor the calling thread's own lookup
// is used, which works on the host's Java threads only.
//
// Any thread may call: one the VM does not know is attached on its first call and detached
// when it ends. Whatever exception a lookup or a host method leaves pending is logged and
// cleared before control returns, so the game never hands an exception back to Java.
//
// Built only where a JDK's jni.h is found (ZELVORA_HAVE_JNI). JNI_OnLoad makes one, anchored on
// the host's activity class, the current host.
class JniHost : public HostBridge {
public:
    // `env` is the loading thread's; `anchorClassPath` names a class its loader can see.
    JniHost(JavaVM* vm, JNIEnv* env, const std::string& anchorClassPath);
    ~JniHost() override;
    JniHost(const JniHost&) = delete;
    JniHost& operator=(const JniHost&) = delete;

    // Whether classes are looked up through the anchor's class loader.
    bool hasClassLoader() const { return loader_ != nullptr; }

protected:
    void invokeVoid(const std::string& classPath, const std::string& method,
                    const std::string& signature, const Args& args) override;
    bool invokeBoolean(const std::string& classPath, const std::string& method,
                       const std::string& signature, const Args& args) override;

private:
    // The calling thread's environment, attaching the thread when needed; nullptr (logged)
    // when the VM refuses.
    JNIEnv* threadEnv() const;
    // Inside a local frame: the class, the static method and the Java arguments of a call.
    // False (nothing pending) when any of them cannot be had.
    bool prepare(JNIEnv* env, const std::string& classPath, const std::string& method,
                 const std::string& signature, const Args& args, jclass* cls, jmethodID* id,
                 std::vector<jvalue>* values);
    jclass findClass(JNIEnv* env, const std::string& classPath);
    // Logs a missing class or method the first time it is met.
    void reportMissing(const std::string& what);

    JavaVM* vm_;
    jobject loader_ = nullptr;  // global reference
    jmethodID loadClass_ = nullptr;
    std::mutex missingMutex_;
    std::set<std::string> missing_;
};

}  // namespace zv
