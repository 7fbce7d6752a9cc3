#pragma once

// ASan's options for the fuzz targets, whose inputs are read into many
// small blocks and copied whole into large ones. Filling each new block with a pattern and keeping 256 MB of freed
// blocks in quarantine cost more than the reading: every block would come
// from a page never touched before. An 8 MB quarantine still spans several
// inputs' worth of freed blocks, so a use after free is still caught; the
// fill only ever made reads of uninitialised memory repeatable, which ASan
// does not report. Include it in the one source of each target that
// defines its entry.

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
extern "C" const char* __asan_default_options() {
    return "max_malloc_fill_size=0:quarantine_size_mb=8";
}
#endif
#endif
