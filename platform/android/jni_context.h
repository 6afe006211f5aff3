#pragma once
// How the native side reaches the activity: the VM and a global reference to the activity
// class. Set by JNI_OnLoad in the app (or by a test that made its own VM). A class is cached
// because FindClass on a native thread sees only the system class loader.

#include <jni.h>

#include <string>

namespace platform_android {

inline constexpr const char* kActivityClassName = "org/quindle/app/AppActivity";

class JniContext {
 public:
  static JniContext& instance();

  // Keeps `vm` and a new global reference to `activityClass` (the caller keeps its own).
  void set(JavaVM* vm, JNIEnv* env, jclass activityClass);
  // Drops the class reference.
  void reset(JNIEnv* env);

  JavaVM* vm() const { return vm_; }
  jclass activityClass() const { return activityClass_; }
  // The calling thread's environment, attaching the thread when needed; null without a VM.
  JNIEnv* env() const;

 private:
  JavaVM* vm_ = nullptr;
  jclass activityClass_ = nullptr;
};

// UTF-16 <-> UTF-8. Malformed input (unpaired surrogates, invalid bytes) becomes U+FFFD.
std::string utf16ToUtf8(const char16_t* text, size_t length);
std::u16string utf8ToUtf16(const std::string& text);

// A Java string's text in UTF-8 ("" for null); the local reference is left to the caller.
std::string toUtf8(JNIEnv* env, jstring text);
// A new local Java string (null when the VM cannot allocate it; the exception is cleared).
jstring toJava(JNIEnv* env, const std::string& text);

// Binds the two sign-in callbacks to `activityClass` explicitly, for a VM that cannot find
// the exported symbols (a test executable). Returns false when the class lacks them.
bool registerSignInNatives(JNIEnv* env, jclass activityClass);

}  // namespace platform_android
