// The default-properties loader on any "DefFieldProp.dp": it never fails the
// editor's start, and what it loaded, once written by the writer, loads
// again as it was.

#include "../AsanOptions.h"
#include "../ScratchFolder.h"
#include "common/FieldKind.h"
#include "context/DefProp.h"
#include "context/EditorContext.h"
#include "layoutfile/DefaultFieldProps.h"
#include "layoutfile/LayoutFormat.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

// A broken promise: says where, and stops for the fuzzer.
void Check(bool condition, int line = __builtin_LINE()) {
    if (condition) return;
    std::fprintf(stderr, "check failed at line %d\n", line);
    std::abort();
}

using Table = std::array<DefProp, FieldKindCode::Count>;

// The display font size is a single written with seven digits, which may
// move its last bit.
bool SameTable(Table a, const Table& b) {
    for (size_t kind = 0; kind < a.size(); ++kind) {
        const float x = a[kind].DispFontSize;
        const float y = b[kind].DispFontSize;
        if (!(x == y || std::fabs(x - y) <= 1e-6f * std::fabs(x))) return false;
        a[kind].DispFontSize = y;
    }
    return a == b;
}

Table Loaded(EditorContext& ctx) {
    Check(LoadDefProp(ctx));
    Table table;
    for (size_t kind = 0; kind < table.size(); ++kind) table[kind] = ctx.layoutFile.DefPropTable[kind];
    return table;
}

// The one context of the process, made at the first run (making one is far
// dearer than a run), with the scratch folder as its work folder.
EditorContext& TheContext() {
    static EditorContext* const ctx = [] {
        auto* made = new EditorContext;
        made->frmMain.WorkFolderName = ScratchFolder();
        return made;
    }();
    return *ctx;
}

// Puts back what a run changed when it ends, rather than when the next run
// starts: the INI store's copies of the file and the loaded table. What a
// run allocated is then freed within the run, so the fuzzer's leak check (a
// second run and a leak scan whenever a run ends with more blocks allocated
// than freed) only runs for a real leak.
struct PutBackAfter {
    EditorContext& ctx;
    ~PutBackAfter() {
        static const Table pristine{};
        ctx.services.ini.Invalidate();
        ctx.layoutFile.DefPropTable = pristine;
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    WriteScratchFile(kDefPropFileName, reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    EditorContext& ctx = TheContext();
    const PutBackAfter putBack{ctx};
    const Table first = Loaded(ctx);
    Check(WriteDefProp(ctx));
    Check(SameTable(first, Loaded(ctx)));
    return 0;
}
