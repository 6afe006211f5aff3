/*
 * Links native code and the Java activity in both directions. JNI_OnLoad finds the activity class
 * and stores it with the VM in the single JniContext, from which later calls take the class and an
 * environment for their own thread. Strings cross as UTF-16 and are converted here to and from
 * UTF-8. In the other direction Java calls the two exported sign-in functions, which convert their
 * arguments and pass them on to the sign-in handlers.
 */
#include "platform/android/jni_context.h"

#include <cstdio>

#include "platform/google_sign_in.h"

namespace platform_android {

JniContext& JniContext::instance() {
  static JniContext context;
  return context;
}

void JniContext::set(JavaVM* vm, JNIEnv* env, jclass activityClass) {
  // Releases the class of an earlier set, so that calling set again does not pile up global
  // references.
  reset(env);
  vm_ = vm;
  // A local reference ends with the native call that got it; the global one stays valid across
  // calls and threads.
  activityClass_ = activityClass && env ? static_cast<jclass>(env->NewGlobalRef(activityClass)) : nullptr;
}

// Leaves vm_ in place: env() still works afterwards, while activityClass() is null and lookups
// through it stop.
void JniContext::reset(JNIEnv* env) {
  if (activityClass_ && env) env->DeleteGlobalRef(activityClass_);
  activityClass_ = nullptr;
}

JNIEnv* JniContext::env() const {
  if (!vm_) return nullptr;
  void* env = nullptr;
  jint rc = vm_->GetEnv(&env, JNI_VERSION_1_6);
  // A thread the VM does not know yet is attached and stays so; its next call gets the environment
  // straight from GetEnv.
  if (rc == JNI_EDETACHED) {
    if (vm_->AttachCurrentThread(&env, nullptr) != JNI_OK) return nullptr;
  } else if (rc != JNI_OK) {
    return nullptr;
  }
  return static_cast<JNIEnv*>(env);
}

namespace {

constexpr char32_t kReplacement = 0xFFFD;

// Expects a code point that is no surrogate and at most 0x10FFFF. U+20AC takes the three-byte
// branch and becomes E2 82 AC.
void appendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

void appendUtf16(std::u16string& out, char32_t c) {
  if (c < 0x10000) {
    out += static_cast<char16_t>(c);
  } else {
    // The 20 bits left after the subtraction are split in two halves: U+1F600 gives 0xF600, hence
    // D83D and DE00.
    c -= 0x10000;
    out += static_cast<char16_t>(0xD800 + (c >> 10));
    out += static_cast<char16_t>(0xDC00 + (c & 0x3FF));
  }
}

}  // namespace

std::string utf16ToUtf8(const char16_t* text, size_t length) {
  std::string out;
  out.reserve(length);
  for (size_t i = 0; i < length; ++i) {
    char32_t c = text[i];
    // The test of i + 1 keeps the look-ahead inside the text, so a high surrogate in last place
    // falls through to the replacement.
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < length && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
      c = 0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00);
      ++i;
    } else if (c >= 0xD800 && c <= 0xDFFF) {
      c = kReplacement;
    }
    appendUtf8(out, c);
  }
  return out;
}

std::u16string utf8ToUtf16(const std::string& text) {
  std::u16string out;
  out.reserve(text.size());
  const auto* s = reinterpret_cast<const unsigned char*>(text.data());
  const size_t n = text.size();
  size_t i = 0;
  while (i < n) {
    unsigned char b = s[i];
    int extra;
    char32_t c;
    // Smallest code point allowed for the sequence's length; it rejects overlong forms such as E0
    // 80 80, which decodes to 0 but needs at least 0x800.
    char32_t min;
    if (b < 0x80) {
      out += static_cast<char16_t>(b);
      ++i;
      continue;
    } else if (b >= 0xC2 && b <= 0xDF) {
      extra = 1, c = b & 0x1F, min = 0x80;
    } else if (b >= 0xE0 && b <= 0xEF) {
      extra = 2, c = b & 0x0F, min = 0x800;
    } else if (b >= 0xF0 && b <= 0xF4) {
      extra = 3, c = b & 0x07, min = 0x10000;
    } else {
      // Reached by stray continuation bytes, by C0 and C1, which could only start overlong forms,
      // and by F5 and above, which lie past U+10FFFF.
      out += static_cast<char16_t>(kReplacement);
      ++i;
      continue;
    }
    size_t j = i + 1;
    // Stops at the first byte that is no continuation. For E2 82 41 it ends on 41, so one U+FFFD
    // is written and 'A' is then read normally.
    for (; j < n && j <= i + static_cast<size_t>(extra); ++j) {
      if ((s[j] & 0xC0) != 0x80) break;
      c = (c << 6) | (s[j] & 0x3F);
    }
    if (j != i + 1 + static_cast<size_t>(extra) || c < min || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) {
      // Skip the lead byte and the continuation bytes that came with it.
      out += static_cast<char16_t>(kReplacement);
      i = j;
      continue;
    }
    appendUtf16(out, c);
    i = j;
  }
  return out;
}

std::string toUtf8(JNIEnv* env, jstring text) {
  if (!text) return {};
  // UTF-16 rather than GetStringUTFChars: the VM's "modified UTF-8" encodes emoji as two
  // three-byte surrogates and NUL as two bytes.
  jsize length = env->GetStringLength(text);
  std::u16string units(static_cast<size_t>(length), u'\0');
  static_assert(sizeof(jchar) == sizeof(char16_t));
  // Copies the units into our own buffer, so there is no VM memory to release afterwards.
  env->GetStringRegion(text, 0, length, reinterpret_cast<jchar*>(units.data()));
  if (env->ExceptionCheck()) {
    env->ExceptionClear();
    return {};
  }
  return utf16ToUtf8(units.data(), units.size());
}

jstring toJava(JNIEnv* env, const std::string& text) {
  std::u16string units = utf8ToUtf16(text);
  // The length is passed in UTF-16 units, so a NUL inside the text does not end the string.
  jstring s = env->NewString(reinterpret_cast<const jchar*>(units.data()), static_cast<jsize>(units.size()));
  if (!s || env->ExceptionCheck()) {
    env->ExceptionClear();
    return nullptr;
  }
  return s;
}

}  // namespace platform_android

// The activity's two sign-in callbacks (org.quindle.app.AppActivity's native methods).
extern "C" JNIEXPORT void JNICALL Java_org_quindle_app_AppActivity_loginFailWithGoogle(JNIEnv*, jclass) {
  // The exported name is made of the Java package, class and method; renaming one of them in Java
  // means renaming this function too.
  onGoogleSignInFailed();
}

extern "C" JNIEXPORT void JNICALL Java_org_quindle_app_AppActivity_updateUserInformationFromGoogle(
    JNIEnv* env, jclass, jstring userId, jstring displayName, jstring firstName, jstring lastName, jstring email,
    jint loginType) {
  using platform_android::toUtf8;
  // A null Java string arrives at the handler as an empty one.
  onGoogleUserInformation(toUtf8(env, userId), toUtf8(env, displayName), toUtf8(env, firstName),
                          toUtf8(env, lastName), toUtf8(env, email), loginType);
}

namespace platform_android {

bool registerSignInNatives(JNIEnv* env, jclass activityClass) {
  // The descriptors have to agree with the functions' parameters after the class, here five
  // strings and an int, and the count given to RegisterNatives with the number of entries.
  const JNINativeMethod methods[] = {
      {const_cast<char*>("loginFailWithGoogle"), const_cast<char*>("()V"),
       reinterpret_cast<void*>(&Java_org_quindle_app_AppActivity_loginFailWithGoogle)},
      {const_cast<char*>("updateUserInformationFromGoogle"),
       const_cast<char*>("(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;Ljava/lang/"
                         "String;I)V"),
       reinterpret_cast<void*>(&Java_org_quindle_app_AppActivity_updateUserInformationFromGoogle)},
  };
  if (env->RegisterNatives(activityClass, methods, 2) != JNI_OK) {
    env->ExceptionClear();
    return false;
  }
  return true;
}

}  // namespace platform_android

// Entry point when the app's activity loads the library: cache the activity class.
extern "C" JNIEXPORT jint JNICALL JNI_OnLoad(JavaVM* vm, void*) {
  void* raw = nullptr;
  if (vm->GetEnv(&raw, JNI_VERSION_1_6) != JNI_OK) return JNI_ERR;
  auto* env = static_cast<JNIEnv*>(raw);
  // While the library loads, FindClass uses the class loader of the code that loads it, so the
  // app's own class can be found.
  jclass activity = env->FindClass(platform_android::kActivityClassName);
  if (!activity) {
    env->ExceptionClear();
    std::fprintf(stderr, "quindle: %s not found; the platform bridge is off\n", platform_android::kActivityClassName);
    // Still reports success so that the library loads; with the context unset, env() returns null
    // and platform calls give their defaults.
    return JNI_VERSION_1_6;
  }
  platform_android::JniContext::instance().set(vm, env, activity);
  env->DeleteLocalRef(activity);
  return JNI_VERSION_1_6;
}
