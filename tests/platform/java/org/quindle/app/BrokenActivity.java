package org.quindle.app;

// Methods with the right names but the wrong signatures or kind, or that throw.
public class BrokenActivity {
    public static String getUniqueID() { throw new IllegalStateException("no id"); }
    public static int getVersion() { return 7; }
    public static int getCurentDay() { throw new RuntimeException("day"); }
    public int getCurentMonth() { return 5; }
    public static long getCurentYear() { return 2026L; }
    public static String getAllDaysOfYear(int y) { return null; }
    public static void signInWithGoogle() { throw new RuntimeException("sign-in"); }
    public static int signOutWithGoogle() { return 1; }
    public static boolean isSignInWithGoogle() { throw new RuntimeException("state"); }
    public static void getUserInformationFromGoogle(int unused) { }
    public static void showShareContent(String text) { }
    public static void openAppStore() { throw new RuntimeException("store"); }
    public static void loadAd(long kind) { }
}
