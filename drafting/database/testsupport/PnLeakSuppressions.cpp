// Sanitizer builds, in every layer's test program: fontconfig keeps its
// caches until the process ends, and Mesa's driver leaks the selection
// stage of every context that picked.
extern "C" __attribute__((visibility("default"), used)) const char* __lsan_default_suppressions() {
    return "leak:libfontconfig.so\nleak:_dri.so\n";
}
