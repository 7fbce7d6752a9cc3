// The sanitizers' settings of a VELMORA_SANITIZE build, which each
// sanitizer's runtime asks the program for when it starts, before it reads
// its environment variable (ASAN_OPTIONS, LSAN_OPTIONS, UBSAN_OPTIONS).

#ifndef VELMORA_SANITIZE_DIR
#error "VELMORA_SANITIZE_DIR must name the folder of lsan.supp"
#endif

extern "C" {

// The leak checker: the suppressions of lsan.supp, listed nowhere when
// used (tests read the programs' standard error). Allocations are traced by
// the unwinder that reads the system libraries' unwind tables: they are
// built without frame pointers, where the fast unwinder stops, and a leak
// is told to lie wholly inside one by the functions the trace shows.
__attribute__((visibility("default"), used)) const char* __lsan_default_options() {
    return "suppressions=" VELMORA_SANITIZE_DIR "/lsan.supp:print_suppressions=0:fast_unwind_on_malloc=0";
}

// UBSan: a stack trace with each finding (the build makes each one end the
// program). The system libraries are not instrumented, so UBSan finds
// nothing inside them, and it has no suppressions.
__attribute__((visibility("default"), used)) const char* __ubsan_default_options() {
    return "print_stacktrace=1";
}

}
