package org.quindle.app;

// The test's activity: every static method the native bridge calls, with state the test sets
// and reads back, and the two native sign-in callbacks.
public class AppActivity {
    public static final String SAMPLE = "Crème brûlée · 東京 · 😀";

    static String uniqueId;
    static String version;
    static String daysText;
    static int day;
    static int month;
    static int year;
    static boolean signedIn;
    static String lastShareText;
    static long lastShareValue;
    static int lastDaysYear;
    static int lastAdKind;
    static int storeOpened;
    static int signIns;
    static int signOuts;
    static int userInfoRequests;

    static { reset(); }

    public static void reset() {
        uniqueId = "device-42";
        version = "2.5.1";
        daysText = "29,30,31,01,02,03,04";
        day = 17;
        month = 12;
        year = 2026;
        signedIn = true;
        lastShareText = null;
        lastShareValue = 0;
        lastDaysYear = 0;
        lastAdKind = -1;
        storeOpened = 0;
        signIns = 0;
        signOuts = 0;
        userInfoRequests = 0;
    }

    // Called by the native bridge.
    public static String getUniqueID() { return uniqueId; }
    public static String getVersion() { return version; }
    public static int getCurentDay() { return day; }
    public static int getCurentMonth() { return month; }
    public static int getCurentYear() { return year; }
    public static String getAllDaysOfYear(int y) { lastDaysYear = y; return daysText; }
    public static void signInWithGoogle() { signIns++; }
    public static void signOutWithGoogle() { signOuts++; }
    public static boolean isSignInWithGoogle() { return signedIn; }
    public static void getUserInformationFromGoogle() { userInfoRequests++; }
    public static void showShareContent(String text, long value) { lastShareText = text; lastShareValue = value; }
    public static void openAppStore() { storeOpened++; }
    public static void loadAd(int kind) { lastAdKind = kind; }

    // Test controls.
    public static void setUniqueId(String s) { uniqueId = s; }
    public static void setVersion(String s) { version = s; }
    public static void setVersionToSample() { version = SAMPLE; }
    public static void setDaysText(String s) { daysText = s; }
    public static String lastShareText() { return lastShareText; }
    public static long lastShareValue() { return lastShareValue; }
    public static boolean lastShareIsSample() { return SAMPLE.equals(lastShareText); }
    public static int lastShareCodePoints() { return lastShareText == null ? -1 : lastShareText.codePointCount(0, lastShareText.length()); }
    public static int lastDaysYear() { return lastDaysYear; }
    public static int lastAdKind() { return lastAdKind; }
    public static int storeOpened() { return storeOpened; }
    public static int signIns() { return signIns; }
    public static int signOuts() { return signOuts; }
    public static int userInfoRequests() { return userInfoRequests; }

    // What the Google sign-in code of a real activity calls when it has an answer.
    static native void loginFailWithGoogle();
    static native void updateUserInformationFromGoogle(String id, String displayName, String firstName,
                                                       String lastName, String email, int loginType);

    public static void simulateGoogleFailure() { loginFailWithGoogle(); }
    public static void simulateGoogleUser() {
        updateUserInformationFromGoogle("g-1", SAMPLE, "Zoë", "李", "zoë@example.org", 2);
    }
    public static void simulateGoogleUserWithNulls() {
        updateUserInformationFromGoogle(null, null, null, null, null, 2);
    }
}
