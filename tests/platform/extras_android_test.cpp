// The JNI bridge against a real VM made in this process, with test activity classes compiled by
// the build. The VM runs with -Xcheck:jni; its warnings (a JNI call with an exception pending,
// local references beyond the frame's capacity) are collected and fail the test that caused them.

#include <jni.h>

#include <cstdarg>
#include <cstdio>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/android/extras_impl_android.h"
#include "platform/android/jni_context.h"
#include "platform/extras.h"
#include "platform/google_sign_in.h"

using platform_android::JniContext;
using platform_android::toJava;
using platform_android::toUtf8;
using platform_android::utf16ToUtf8;
using platform_android::utf8ToUtf16;

namespace {

// Checks the Android implementation of Extras by calling into Java classes in a VM that a global
// test environment creates once for the process. Tests call Extras, then read what arrived on the
// Java side through Activity, which makes its own JNI calls to static methods. Callbacks in the
// other direction end in the fixture's SignInRecord. The VM, the Java statics and the collected VM
// output outlive a single test, so the AndroidBridge fixture resets them around each one. An
// Extras must be created after the JNI context is set, which extrasOn() takes care of.
const std::string kSample = "Crème brûlée · 東京 · 😀";  // AppActivity.SAMPLE

// Built on first use, so it is ready whenever the VM first writes. The fixture clears it before
// each test and searches it afterwards.
std::string& vmOutput() {
  static std::string out;
  return out;
}

// Has the signature of vfprintf, as the VM option requires. vsnprintf returns the full length even
// when the text is cut: a message of 3000 characters adds 2047 to the output and returns 3000.
extern "C" jint captureVmOutput(FILE*, const char* format, va_list args) {
  char buf[2048];
  int n = std::vsnprintf(buf, sizeof buf, format, args);
  vmOutput() += buf;
  return n;
}

// GoogleTest runs SetUp once, before the first test. A JNIEnv is valid only on its own thread, so
// env may be used only on the thread that ran SetUp.
class Jvm : public ::testing::Environment {
 public:
  static JavaVM* vm;
  static JNIEnv* env;

  void SetUp() override {
    // Must stay alive until JNI_CreateJavaVM returns, because the option holds only a pointer into
    // it.
    std::string classPath = std::string("-Djava.class.path=") + QUINDLE_TEST_CLASSPATH;
    JavaVMOption options[3] = {};
    options[0].optionString = const_cast<char*>(classPath.c_str());
    options[1].optionString = const_cast<char*>("-Xcheck:jni");
    // This option names a hook, and the function itself is passed in extraInfo. Without it the
    // warnings would go to the console and no test could fail on them.
    options[2].optionString = const_cast<char*>("vfprintf");
    options[2].extraInfo = reinterpret_cast<void*>(&captureVmOutput);
    JavaVMInitArgs args{};
    args.version = JNI_VERSION_1_8;
    args.nOptions = 3;
    args.options = options;
    // An option the VM doesn't know makes its creation fail, so the JNI checks can't be dropped
    // silently.
    args.ignoreUnrecognized = JNI_FALSE;
    void* raw = nullptr;
    ASSERT_EQ(JNI_CreateJavaVM(&vm, &raw, &args), JNI_OK);
    env = static_cast<JNIEnv*>(raw);
  }
  // The VM is not destroyed: DestroyJavaVM waits for its own threads and a VM can never be made
  // twice in one process.
};
JavaVM* Jvm::vm = nullptr;
JNIEnv* Jvm::env = nullptr;

// Registered during static initialisation, before the tests run. GoogleTest takes ownership of the
// Jvm object and deletes it.
const auto* const jvmEnvironment = ::testing::AddGlobalTestEnvironment(new Jvm);

// Returns a global reference that the caller must delete, or null when the class is not found. In
// that case the exception is printed and cleared, since most JNI calls are not allowed while one
// is pending.
jclass findClass(const char* name) {
  JNIEnv* env = Jvm::env;
  jclass local = env->FindClass(name);
  if (!local) {
    env->ExceptionDescribe();
    env->ExceptionClear();
    return nullptr;
  }
  auto global = static_cast<jclass>(env->NewGlobalRef(local));
  env->DeleteLocalRef(local);
  return global;
}

// The test's own JNI calls to the activity's controls (not through the bridge under test).
struct Activity {
  jclass cls;

  // A fatal assertion here returns from this helper only; the calling test goes on with its
  // failure recorded.
  void call(const char* name) const {
    JNIEnv* env = Jvm::env;
    jmethodID m = env->GetStaticMethodID(cls, name, "()V");
    ASSERT_NE(m, nullptr) << name;
    env->CallStaticVoidMethod(cls, m);
    ASSERT_FALSE(env->ExceptionCheck()) << name;
  }
  // A null value is passed on as a Java null. The reference stays with the caller, who must delete
  // it.
  void setString(const char* name, const jstring value) const {
    JNIEnv* env = Jvm::env;
    jmethodID m = env->GetStaticMethodID(cls, name, "(Ljava/lang/String;)V");
    ASSERT_NE(m, nullptr) << name;
    env->CallStaticVoidMethod(cls, m, value);
    ASSERT_FALSE(env->ExceptionCheck()) << name;
  }
  // ASSERT macros work only in functions returning void, so the getters use EXPECT and return a
  // stand-out value when the method is missing.
  int getInt(const char* name) const {
    JNIEnv* env = Jvm::env;
    jmethodID m = env->GetStaticMethodID(cls, name, "()I");
    EXPECT_NE(m, nullptr) << name;
    int v = m ? env->CallStaticIntMethod(cls, m) : -999;
    EXPECT_FALSE(env->ExceptionCheck()) << name;
    return v;
  }
  long getLong(const char* name) const {
    JNIEnv* env = Jvm::env;
    jmethodID m = env->GetStaticMethodID(cls, name, "()J");
    EXPECT_NE(m, nullptr) << name;
    long v = m ? static_cast<long>(env->CallStaticLongMethod(cls, m)) : -999;
    EXPECT_FALSE(env->ExceptionCheck()) << name;
    return v;
  }
  bool getBool(const char* name) const {
    JNIEnv* env = Jvm::env;
    jmethodID m = env->GetStaticMethodID(cls, name, "()Z");
    EXPECT_NE(m, nullptr) << name;
    bool v = m && env->CallStaticBooleanMethod(cls, m);
    EXPECT_FALSE(env->ExceptionCheck()) << name;
    return v;
  }
  // Null stands out as "<null>".
  std::string getString(const char* name) const {
    JNIEnv* env = Jvm::env;
    jmethodID m = env->GetStaticMethodID(cls, name, "()Ljava/lang/String;");
    EXPECT_NE(m, nullptr) << name;
    if (!m) return "<missing>";
    auto s = static_cast<jstring>(env->CallStaticObjectMethod(cls, m));
    EXPECT_FALSE(env->ExceptionCheck()) << name;
    if (!s) return "<null>";
    std::string text = toUtf8(env, s);
    // This thread never returns to a Java caller that would free its local references, so each one
    // would stay until deleted by hand.
    env->DeleteLocalRef(s);
    return text;
  }
};

struct SignInRecord {
  int failures = 0;
  std::vector<UserLoginInfo> users;
};

class AndroidBridge : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NE(Jvm::env, nullptr);
    env_ = Jvm::env;
    vmOutput().clear();
    appActivity_ = findClass("org/quindle/app/AppActivity");
    ASSERT_NE(appActivity_, nullptr);
    // Binds the Java native methods to the C++ callbacks; the simulate calls in the sign-in test
    // would otherwise throw UnsatisfiedLinkError.
    ASSERT_TRUE(platform_android::registerSignInNatives(env_, appActivity_));
    // Java statics live as long as the VM, so values set by one test would otherwise be seen by
    // the next.
    Activity{appActivity_}.call("reset");
    // Both handlers capture this, so TearDown has to remove them before the fixture is destroyed.
    setGoogleSignInHandlers({[this] { ++signIn_.failures; },
                             [this](const UserLoginInfo& info) { signIn_.users.push_back(info); }});
  }

  void TearDown() override {
    setGoogleSignInHandlers({});
    JniContext::instance().reset(env_);
    env_->DeleteGlobalRef(appActivity_);
    // Checked first and then cleared: the test that left the exception fails, and the next one
    // starts without it. DeleteGlobalRef above is among the calls JNI allows with an exception
    // pending.
    EXPECT_FALSE(env_->ExceptionCheck()) << "a Java exception was left pending";
    env_->ExceptionClear();
    EXPECT_EQ(vmOutput().find("WARNING"), std::string::npos) << vmOutput();
  }

  // An Extras whose implementation speaks to `activity` (null: no activity class at all).
  std::unique_ptr<Extras> extrasOn(jclass activity) {
    // The context comes first because the implementation asks the activity for the device id while
    // it is being constructed.
    JniContext::instance().set(Jvm::vm, env_, activity);
    auto extras = Extras::create();
    // Makes sure the calls go through the JNI implementation and not some other one behind the
    // same interface.
    EXPECT_NE(dynamic_cast<ExtrasImplAndroid*>(extras->impl()), nullptr);
    return extras;
  }

  JNIEnv* env_ = nullptr;
  jclass appActivity_ = nullptr;
  SignInRecord signIn_;
};

// --- an activity without the methods -------------------------------------------------------

class ActivityWithoutMethods : public AndroidBridge, public ::testing::WithParamInterface<const char*> {};

TEST_P(ActivityWithoutMethods, GivesTheDefaultsAndLeavesNoException) {
  jclass activity = nullptr;
  // "none" leaves the class null, so the bridge has nothing to call at all. The other two names
  // load real classes and test failing lookups or calls.
  if (std::string(GetParam()) != "none") {
    activity = findClass((std::string("org/quindle/app/") + GetParam()).c_str());
    ASSERT_NE(activity, nullptr);
  }
  auto extras = extrasOn(activity);

  EXPECT_EQ(extras->getUniqueID(), "VELKOR1234567890");
  EXPECT_EQ(extras->getVersion(), "1.0");
  EXPECT_EQ(extras->getAllDaysOfYear(2026), "1,2,3,4,5,6,7,8,9,10");
  EXPECT_EQ(extras->getCurentDay(), 0);
  EXPECT_EQ(extras->getCurentMonth(), 0);
  EXPECT_EQ(extras->getCurentYear(), 0);
  EXPECT_FALSE(extras->isSignInWithGoogle());
  // These calls return nothing, so the check is that no exception stays pending and that no
  // sign-in handler fires.
  extras->loadAds(3);
  extras->showShareContent(kSample, 0);
  extras->openAppStore();
  extras->signInWithGoogle();
  extras->signOutWithGoogle();
  extras->getUserInformationFromGoogle();
  EXPECT_FALSE(env_->ExceptionCheck());
  EXPECT_EQ(signIn_.failures, 0);
  EXPECT_TRUE(signIn_.users.empty());

  // This global reference came from findClass in this test; TearDown frees only appActivity_.
  if (activity) env_->DeleteGlobalRef(activity);
}

INSTANTIATE_TEST_SUITE_P(Activities, ActivityWithoutMethods,
                         ::testing::Values("none", "BareActivity", "BrokenActivity"));

// --- the full activity ------------------------------------------------------------------------

TEST_F(AndroidBridge, EveryCallReachesItsJavaMethod) {
  Activity activity{appActivity_};
  auto extras = extrasOn(appActivity_);

  EXPECT_EQ(extras->getUniqueID(), "device-42");
  EXPECT_EQ(extras->getVersion(), "2.5.1");
  EXPECT_EQ(extras->getCurentDay(), 17);
  EXPECT_EQ(extras->getCurentMonth(), 12);
  EXPECT_EQ(extras->getCurentYear(), 2026);
  EXPECT_TRUE(extras->isSignInWithGoogle());
  EXPECT_EQ(extras->getAllDaysOfYear(2031), "29,30,31,01,02,03,04");
  // The returned text alone would not prove that the year was passed on, so the argument the
  // activity received is checked too.
  EXPECT_EQ(activity.getInt("lastDaysYear"), 2031);

  extras->loadAds(3);
  EXPECT_EQ(activity.getInt("lastAdKind"), 3);
  extras->openAppStore();
  EXPECT_EQ(activity.getInt("storeOpened"), 1);
  extras->signInWithGoogle();
  extras->signOutWithGoogle();
  extras->getUserInformationFromGoogle();
  EXPECT_EQ(activity.getInt("signIns"), 1);
  EXPECT_EQ(activity.getInt("signOuts"), 1);
  EXPECT_EQ(activity.getInt("userInfoRequests"), 1);

  // A value beyond 32 bits reaches Java's long intact.
  extras->showShareContent("", 1L << 40);
  EXPECT_EQ(activity.getString("lastShareText"), "");
  // 1L << 40 is 1099511627776. Cut to 32 bits it would be 0, so a jint anywhere on the way would
  // show.
  EXPECT_EQ(activity.getLong("lastShareValue"), 1L << 40);
}

TEST_F(AndroidBridge, DeviceIdIsReadOnceAtConstruction) {
  Activity activity{appActivity_};
  auto extras = extrasOn(appActivity_);
  jstring later = toJava(env_, "changed");
  activity.setString("setUniqueId", later);
  env_->DeleteLocalRef(later);
  EXPECT_EQ(extras->getUniqueID(), "device-42");
  // A new Extras asks the activity again, so the old value was kept by the first object and not by
  // the bridge as a whole.
  EXPECT_EQ(extrasOn(appActivity_)->getUniqueID(), "changed");
}

TEST_F(AndroidBridge, EmptyOrNullAnswersFallBack) {
  Activity activity{appActivity_};
  jstring empty = toJava(env_, "");
  activity.setString("setVersion", empty);
  activity.setString("setDaysText", empty);
  activity.setString("setUniqueId", empty);
  env_->DeleteLocalRef(empty);
  // Created after the setters because the id is read at construction. The version and the days are
  // asked for on each call, so they would follow later changes.
  auto extras = extrasOn(appActivity_);
  EXPECT_EQ(extras->getVersion(), "1.0");
  EXPECT_EQ(extras->getAllDaysOfYear(2026), "1,2,3,4,5,6,7,8,9,10");
  // The activity's empty id replaces the built-in one.
  EXPECT_EQ(extras->getUniqueID(), "");

  activity.setString("setVersion", nullptr);
  activity.setString("setDaysText", nullptr);
  activity.setString("setUniqueId", nullptr);
  auto again = extrasOn(appActivity_);
  EXPECT_EQ(again->getVersion(), "1.0");
  EXPECT_EQ(again->getAllDaysOfYear(2026), "1,2,3,4,5,6,7,8,9,10");
  EXPECT_EQ(again->getUniqueID(), "");
}

// --- text across the boundary ---------------------------------------------------------------

struct TextCase {
  // Becomes the test's suffix, so it must be unique and made of letters, digits or underscores.
  const char* name;
  std::string text;
  // Counts code points, not bytes or UTF-16 units: the emoji case has 8, but takes 14 bytes in
  // UTF-8 and 10 units in a Java string.
  int codePoints;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// TextCase. Failures then show the case's name.
void PrintTo(const TextCase& c, std::ostream* os) { *os << c.name; }

class TextRoundTrip : public AndroidBridge, public ::testing::WithParamInterface<TextCase> {};

TEST_P(TextRoundTrip, NativeToJavaAndBack) {
  const TextCase& c = GetParam();
  Activity activity{appActivity_};
  auto extras = extrasOn(appActivity_);

  extras->showShareContent(c.text, 5);
  // Counted on the Java side, this catches a wrong conversion that the opposite one would undo on
  // the way back.
  EXPECT_EQ(activity.getInt("lastShareCodePoints"), c.codePoints);
  EXPECT_EQ(activity.getString("lastShareText"), c.text);

  jstring back = toJava(env_, c.text);
  activity.setString("setVersion", back);
  env_->DeleteLocalRef(back);
  // An empty version falls back to "1.0", so the empty text can't be compared here.
  if (!c.text.empty()) {
    EXPECT_EQ(extras->getVersion(), c.text);
  }
}

// JNI's own modified UTF-8 writes a zero character as two bytes and an emoji as two encoded
// surrogates, so "emoji" and "nul" fail if the bridge uses it for standard UTF-8. "nul" passes its
// length of 3, because a plain literal would end at the zero.
INSTANTIATE_TEST_SUITE_P(
    Texts, TextRoundTrip,
    ::testing::Values(TextCase{"ascii", "Quindle 1.0", 11}, TextCase{"empty", "", 0},
                      TextCase{"accents", "Crème brûlée, Zoë", 17}, TextCase{"cjk", "東京の札", 4},
                      TextCase{"emoji", "🃏 wild 😀", 8}, TextCase{"sample", kSample, 21},
                      TextCase{"nul", std::string("a\0b", 3), 3}),
    [](const ::testing::TestParamInfo<TextCase>& param) { return std::string(param.param.name); });

TEST_F(AndroidBridge, JavaTextArrivesAsUtf8AndNativeTextAsJava) {
  Activity activity{appActivity_};
  auto extras = extrasOn(appActivity_);
  // Both directions checked against the other side's own literal, not our converter.
  activity.call("setVersionToSample");
  EXPECT_EQ(extras->getVersion(), kSample);
  extras->showShareContent(kSample, 0);
  EXPECT_TRUE(activity.getBool("lastShareIsSample"));
}

TEST(Utf, MalformedInputBecomesReplacementCharacters) {
  // A sequence with a possible lead byte but a forbidden value becomes one U+FFFD as a whole, as
  // with ED A0 80. C0 can never start a sequence, so it and the AF after it are replaced
  // separately.
  struct Case {
    std::string utf8;
    std::u16string utf16;
  };
  const Case cases[] = {
      {"\xC3", u"\uFFFD"},                    // truncated
      {"\xC0\xAF", u"\uFFFD\uFFFD"},          // overlong lead byte is never valid
      {"\xE0\x80\xAF!", u"\uFFFD!"},          // overlong three-byte form
      {"\xED\xA0\x80", u"\uFFFD"},            // an encoded surrogate
      {"\xF4\x90\x80\x80", u"\uFFFD"},        // beyond U+10FFFF
      {"a\x80z", u"a\uFFFDz"},                // stray continuation byte
      {"\xE6\x9D\xB1x\xE4", u"\u6771x\uFFFD"},
  };
  for (const Case& c : cases) EXPECT_EQ(utf8ToUtf16(c.utf8), c.utf16) << c.utf8;

  const char16_t lone[] = {u'a', 0xD83D, u'b', 0xDE00};
  // EF BF BD is U+FFFD in UTF-8. The literal is split because the b would otherwise be read as
  // another digit of the \xBD escape.
  EXPECT_EQ(utf16ToUtf8(lone, 4), "a\xEF\xBF\xBD" "b\xEF\xBF\xBD");
  // A proper pair joins into one character: 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
  const char16_t pair[] = {0xD83D, 0xDE00};
  EXPECT_EQ(utf16ToUtf8(pair, 2), "😀");
}

// --- the native callbacks ---------------------------------------------------------------------

TEST_F(AndroidBridge, NativeCallbacksReachTheSignInHandlers) {
  Activity activity{appActivity_};
  activity.call("simulateGoogleFailure");
  EXPECT_EQ(signIn_.failures, 1);

  activity.call("simulateGoogleUser");
  // Fatal, because users[0] is read next.
  ASSERT_EQ(signIn_.users.size(), 1u);
  const UserLoginInfo& user = signIn_.users[0];
  EXPECT_EQ(user.userId, "g-1");
  EXPECT_EQ(user.displayName, kSample);
  EXPECT_EQ(user.firstName, "Zoë");
  EXPECT_EQ(user.lastName, "李");
  EXPECT_EQ(user.email, "zoë@example.org");
  EXPECT_EQ(user.loginType, 2);
  EXPECT_FALSE(user.isReady);

  activity.call("simulateGoogleUserWithNulls");
  ASSERT_EQ(signIn_.users.size(), 2u);
  EXPECT_EQ(signIn_.users[1].userId, "");
  EXPECT_EQ(signIn_.users[1].displayName, "");
}

// --- references -----------------------------------------------------------------------------

TEST_F(AndroidBridge, CallsReleaseTheirLocalReferences) {
  auto extras = extrasOn(appActivity_);
  // -Xcheck:jni warns once a frame holds more local references than its declared capacity.
  ASSERT_EQ(env_->PushLocalFrame(4), 0);
  for (int i = 0; i < 2000; ++i) {
    extras->getVersion();
    extras->getAllDaysOfYear(2026);
    extras->showShareContent(kSample, i);
    // Construction calls Java for the device id, so it is repeated to cover that path as well.
    ExtrasImplAndroid constructed(extras.get());
  }
  // Frees whatever is left in the frame; null means no reference is carried to the outer frame.
  env_->PopLocalFrame(nullptr);
}

}  // namespace
