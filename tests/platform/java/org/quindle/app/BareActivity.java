package org.quindle.app;

// An activity of an older build: none of the methods the bridge calls.
public class BareActivity {
}
