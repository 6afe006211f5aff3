/*
 * Answers the platform requests by calling static Java methods of the activity through JNI. A
 * request builds a StaticMethod, which takes the thread's environment and the cached class from
 * JniContext and looks the method up by name and signature. Its call helpers run the method, clear
 * a thrown exception and give an empty optional, which the request turns into its default.
 * JniContext has to be set before the factory runs, because the constructor asks for the device id
 * once and keeps the result.
 */
#include "platform/android/extras_impl_android.h"

#include <cstdio>
#include <optional>

namespace {

using platform_android::JniContext;

// One static method of the activity, looked up for a single call.
struct StaticMethod {
  // A JNIEnv belongs to one thread, so an instance must be used on the thread that built it and
  // not be kept.
  JNIEnv* env = nullptr;
  jclass cls = nullptr;
  jmethodID id = nullptr;

  // The signature has to match the Java declaration exactly, "(I)V" for one int and no result; on
  // a mismatch id stays null and the object tests false.
  StaticMethod(const char* name, const char* signature) {
    JniContext& context = JniContext::instance();
    env = context.env();
    cls = context.activityClass();
    if (!env || !cls) return;
    id = env->GetStaticMethodID(cls, name, signature);
    if (!id || env->ExceptionCheck()) {
      // NoSuchMethodError: the activity of this build has no such method.
      env->ExceptionClear();
      id = nullptr;
    }
  }
  explicit operator bool() const { return id != nullptr; }

  // After the call: a Java exception means the call failed.
  bool succeeded() const {
    if (!env->ExceptionCheck()) return true;
    // With an exception pending most JNI functions may not be called, so it is logged and cleared
    // before anything else runs.
    env->ExceptionDescribe();
    env->ExceptionClear();
    return false;
  }

  void callVoid(const jvalue* args = nullptr) const {
    env->CallStaticVoidMethodA(cls, id, args);
    succeeded();
  }
  std::optional<int> callInt(const jvalue* args = nullptr) const {
    jint v = env->CallStaticIntMethodA(cls, id, args);
    // The value of a call that threw is meaningless, so the exception is checked before it is
    // used.
    if (!succeeded()) return std::nullopt;
    return v;
  }
  std::optional<bool> callBool() const {
    jboolean v = env->CallStaticBooleanMethodA(cls, id, nullptr);
    if (!succeeded()) return std::nullopt;
    return v == JNI_TRUE;
  }
  // Null result or a thrown exception give nothing; the result's reference is released.
  std::optional<std::string> callString(const jvalue* args = nullptr) const {
    auto result = static_cast<jstring>(env->CallStaticObjectMethodA(cls, id, args));
    if (!succeeded()) return std::nullopt;
    if (!result) return std::nullopt;
    std::string text = platform_android::toUtf8(env, result);
    env->DeleteLocalRef(result);
    return text;
  }
};

int intOrZero(const char* name) {
  StaticMethod m(name, "()I");
  return m ? m.callInt().value_or(0) : 0;
}

void callVoid(const char* name) {
  StaticMethod m(name, "()V");
  if (m) m.callVoid();
}

}  // namespace

ExtrasImplAndroid::ExtrasImplAndroid(Extras* owner) : owner_(owner) {
  StaticMethod m("getUniqueID", "()Ljava/lang/String;");
  // A null answer counts as an empty id, as an empty string would.
  if (m) {
    // callString would merge a null answer with an exception. Here they differ: null gives an
    // empty id, while an exception leaves kDefaultDeviceId in place.
    auto result = static_cast<jstring>(m.env->CallStaticObjectMethodA(m.cls, m.id, nullptr));
    if (m.succeeded()) {
      deviceId_ = platform_android::toUtf8(m.env, result);
      if (result) m.env->DeleteLocalRef(result);
    }
  }
}

std::string ExtrasImplAndroid::getVersion() {
  StaticMethod m("getVersion", "()Ljava/lang/String;");
  return m ? m.callString().value_or("") : "";
}

void ExtrasImplAndroid::loadAds(int kind) {
  StaticMethod m("loadAd", "(I)V");
  if (!m) return;
  jvalue args[1];
  // The union member has to fit the signature's letter: i for I, j for J, l for an object.
  args[0].i = kind;
  m.callVoid(args);
}

void ExtrasImplAndroid::showShareContent(const std::string& text, long value) {
  StaticMethod m("showShareContent", "(Ljava/lang/String;J)V");
  if (!m) return;
  jstring jtext = platform_android::toJava(m.env, text);
  if (!jtext) return;
  jvalue args[2];
  args[0].l = jtext;
  args[1].j = static_cast<jlong>(value);
  m.callVoid(args);
  // Released by hand, since on an attached native thread no return to Java would free it.
  m.env->DeleteLocalRef(jtext);
}

void ExtrasImplAndroid::openAppStore() { callVoid("openAppStore"); }

int ExtrasImplAndroid::getCurentDay() { return intOrZero("getCurentDay"); }
int ExtrasImplAndroid::getCurentMonth() { return intOrZero("getCurentMonth"); }
int ExtrasImplAndroid::getCurentYear() { return intOrZero("getCurentYear"); }

std::string ExtrasImplAndroid::getAllDaysOfYear(int year) {
  StaticMethod m("getAllDaysOfYear", "(I)Ljava/lang/String;");
  if (!m) return "";
  jvalue args[1];
  args[0].i = year;
  return m.callString(args).value_or("");
}

void ExtrasImplAndroid::signInWithGoogle() { callVoid("signInWithGoogle"); }
void ExtrasImplAndroid::signOutWithGoogle() { callVoid("signOutWithGoogle"); }

bool ExtrasImplAndroid::isSignInWithGoogle() {
  StaticMethod m("isSignInWithGoogle", "()Z");
  return m ? m.callBool().value_or(false) : false;
}

void ExtrasImplAndroid::getUserInformationFromGoogle() { callVoid("getUserInformationFromGoogle"); }

ExtrasImpl* createExtrasObject(Extras* owner) { return new ExtrasImplAndroid(owner); }
