#pragma once

// Platform work of the application constructor after the crash-report
// check; this platform has none.
void startupHook();
