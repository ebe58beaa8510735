// Linked into the GL test programs whose leaks are checked: Mesa unloads its
// driver when the context goes, and LeakSanitizer, looking at the end, would
// no longer scan the driver's memory and so report everything it still holds
// as lost. A library closed here stays loaded until the process ends.
extern "C" int dlclose(void*) { return 0; }
