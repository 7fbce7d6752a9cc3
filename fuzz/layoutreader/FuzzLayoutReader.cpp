// Any bytes as a layout file: reading its "config" section, its field
// sections, its vague area and its guidelines, and showing the vague area and
// the guidelines, gives a layout, a clean refusal or a message; never a
// crash, a hang or an out-of-range access.

#include "CompImagePaths.h"

#include "../AsanOptions.h"
#include "../ScratchFolder.h"

#include "common/ToolIds.h"
#include "context/EditorContext.h"
#include "editor/FieldSizeLimits.h"
#include "editor/MenuRefresh.h"
#include "fields/FieldTable.h"
#include "layoutfile/FieldSectionReader.h"
#include "layoutfile/GuidelineVagueReader.h"
#include "layoutfile/LayoutConfig.h"
#include "overlays/Guidelines.h"
#include "overlays/OverlayState.h"
#include "overlays/VagueArea.h"
#include "platform/system/CodePage.h"

#include <QDir>
#include <QFile>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

namespace {

// Every message is answered with OK at once.
class QuietMessages final : public MessageLibrary {
public:
    std::int32_t PublicShowMessage(std::int32_t, const char*, const char*, std::int32_t) override {
        return 1;
    }
};

class QuietBoxes final : public MessageBoxes {
public:
    void ShowExclamation(const QString&, const QString&) override {}
    void ShowError(const QString&, const QString&) override {}
};

// Every existing file reads as a 200-dpi page.
class AnyImageCodec final : public ImageCodec {
public:
    std::optional<ImageFileInfo> ReadInfo(const QString&) override {
        return ImageFileInfo{1654, 2339, 1, 200, 200};
    }
    std::optional<LoadedImage> Load(const QString&) override { return std::nullopt; }
    std::optional<LoadedImage> FromClipboard() override { return std::nullopt; }
    bool SaveTiff(const LoadedImage&, const QString&, int, double, double) override {
        return false;
    }
};

// The path library's rules for the harness's work folder.
class Paths final : public CompImageLibrary {
public:
    explicit Paths(QString workFolder) : workFolder_(std::move(workFolder)) {}
    std::int32_t LxGetRelPath(const char* path, std::int32_t length, char* buffer) override {
        const QString stored = CompImagePaths::Relative(workFolder_, CodePage::FromSystem(path));
        return CompImagePaths::Fill(CodePage::ToSystem(stored), length, buffer) ? 1 : 0;
    }
    std::int32_t LxGetAbsPath(const char* path, std::int32_t length, char* buffer) override {
        bool ok = true;
        const QString absolute =
            CompImagePaths::Absolute(workFolder_, CodePage::FromSystem(path), ok);
        return ok && CompImagePaths::Fill(CodePage::ToSystem(absolute), length, buffer) ? 1 : 0;
    }
    std::int32_t LxConvertPath(const char*, std::int32_t, char*) override { return -1; }
    std::int32_t LxGetPaperSize(std::int32_t, std::int32_t, std::int32_t, char*, std::int32_t*, std::int32_t,
                                std::int32_t) override {
        return -1;
    }
    std::int32_t LxPutThumbnail(const char*, const char*, const char*) override { return -1; }
    std::int32_t LxCheckAcrobatExec(std::int32_t) override { return 0; }
    std::int32_t LxGetAcrobatVersion(char*, std::int32_t) override { return 0; }

private:
    QString workFolder_;
};

// The work folder, its layout file and its base image, made once per
// process in the scratch folder (tmpfs where there is one). The layout file
// stays open: each input is written over it in place.
struct Harness {
    QString folder = ScratchFolder();
    QString layout = folder + QStringLiteral("/LAY/fuzz.lay");
    QString image = folder + QStringLiteral("/TIFF/base.tif");
    int layoutFd = -1;

    Harness() {
        QDir(folder).mkpath(QStringLiteral("LAY"));
        QDir(folder).mkpath(QStringLiteral("TIFF"));
        QFile f(image);
        if (!f.open(QIODevice::WriteOnly) || f.write("page") != 4) std::abort();
        layoutFd = ::open(QFile::encodeName(layout).constData(), O_RDWR | O_CREAT | O_TRUNC, 0600);
        if (layoutFd < 0) std::abort();
    }

    // The layout file holds exactly these bytes.
    void WriteLayout(const std::uint8_t* data, std::size_t size) const {
        if (::ftruncate(layoutFd, 0) != 0) std::abort();
        std::size_t done = 0;
        while (done < size) {
            const ssize_t n = ::pwrite(layoutFd, data + done, size - done, static_cast<off_t>(done));
            if (n <= 0) std::abort();
            done += static_cast<std::size_t>(n);
        }
    }
};

Harness& TheHarness() {
    static Harness harness;
    return harness;
}

void SetUp(EditorContext& ctx, Harness& h, AnyImageCodec& codec) {
    ctx.services.messageLibrary = std::make_unique<QuietMessages>();
    ctx.services.messageBoxes = std::make_unique<QuietBoxes>();
    ctx.services.compImage = std::make_unique<Paths>(h.folder);
    ctx.frmMain.window.hWnd = 1;
    InstallEditorRefresh(ctx);
    ctx.frmMain.WorkFolderName = h.folder;
    ctx.frmMain.ledWorkArea.SetCodec(&codec);
}

// A state record put back to a new record's state: copied from a record
// made once (its vectors keep their room, its large arrays are one copy, not
// element-by-element construction); a record that cannot be copied is made
// anew in its place.
template <class T>
void Fresh(T& record) {
    if constexpr (std::is_copy_assignable_v<T>) {
        static const T* const pristine = new T();
        record = *pristine;
    } else {
        std::destroy_at(&record);
        std::construct_at(&record);
    }
}

// An element as the array's factory makes it.
template <class Element, class... Args>
void Renew(ControlArray<Element>& array, Args&&... args) {
    array.SetSize(1);  // every element but 0 unloaded
    std::destroy_at(&array[0]);
    std::construct_at(&array[0], 0, std::forward<Args>(args)...);
}

// Puts back everything a layout read can change, as a new context has it:
// the state records, the elements of the field, vague-area and guideline
// arrays (element 0 fresh, the others unloaded) and the INI store's copies
// (the file is rewritten for every input, maybe within the file system's
// time granularity, with the same size). The toolbar, whose design layout
// is most of a context's making, only gets its zoom text back.
void Reset(EditorContext& ctx) {
    ctx.services.ini.Invalidate();
    Fresh(ctx.common);
    Fresh(ctx.editor);
    Fresh(ctx.fields);
    Fresh(ctx.overlays);
    Fresh(ctx.properties);
    Fresh(ctx.layoutFile);
    MainForm& w = ctx.frmMain;
    Renew(w.LayoutField, FieldControlType::LayoutField);
    w.LayoutField.SetSize(kFieldSlotCount);
    w.LayoutField[0].Container = &w.ledWorkArea;
    Renew(w.VagueArea, FieldControlType::VagueArea);
    w.VagueArea.SetSize(kFieldSlotCount);
    w.VagueArea[0].Container = &w.ledWorkArea;
    Fresh(w.lineStacking);
    Renew(w.Guideline, w.lineStacking);
    Renew(w.GuidelineSelect, w.lineStacking);
    Renew(w.GuidelineWorkFrame);
    ctx.editor.baseImage.BaseImageWidthMm = 210;
    ctx.editor.baseImage.BaseImageHeightMm = 297;
    SetFieldSizeLimits(ctx);
    ctx.frmMain.SSActiveToolBars1.Tools().Item(ToolId::Zoom).ComboBox().SetText(QStringLiteral("75%"));
    SizeGuidelineTable(ctx, 10);
}

// The one context of the process, its services set up once; it is put back
// after every read (see ResetAfter), so a read starts from this state.
EditorContext& TheContext(Harness& h) {
    static AnyImageCodec codec;
    static EditorContext* ctx = [&h] {
        auto* made = new EditorContext;
        SetUp(*made, h, codec);
        Reset(*made);
        return made;
    }();
    return *ctx;
}

// Puts the context back when a read ends, rather than when the next one
// starts: what a read allocated is then freed within its own run, so the
// fuzzer's leak check (a second run and a leak scan whenever a run ends with
// more blocks allocated than freed) only runs for a real leak.
struct ResetAfter {
    EditorContext& ctx;
    ~ResetAfter() { Reset(ctx); }
};

// Stops the run: a reader handed back something the open flow cannot use.
[[noreturn]] void Broken() {
    __builtin_trap();
}

// A link of a field to a guideline is -1 or names a guideline of its
// direction in the table.
bool LinkHolds(EditorContext& ctx, std::int16_t guideNo, std::int32_t direction) {
    if (guideNo == -1) return true;
    if (guideNo < 0 || guideNo >= ctx.overlays.GuidelineLimit) return false;
    const GuidelineInfo& g = ctx.overlays.GuidelineTable[static_cast<size_t>(guideNo)];
    return g.Used() && g.UniqueNo == guideNo && g.Direction == direction;
}

// The vague area and the guidelines, read and shown as the open flow does
// after the fields.
void ReadOverlays(EditorContext& ctx, const QString& layout) {
    std::vector<FieldShowPos> vague;
    std::int16_t vagueCount = -1;
    const bool vagueRead = SetLoadVague(ctx, layout, vague, vagueCount);
    if (vague.size() != static_cast<size_t>(vagueCount) || vagueCount > 1) Broken();
    if (vagueRead && vagueCount > 0) ShowVagueArea(ctx, vague, true, false);

    std::vector<std::int16_t> guideNos;
    std::int16_t guideCount = -1;
    const bool guidesRead = LoadGuideline(ctx, layout, guideNos, guideCount);
    if (guideNos.size() != static_cast<size_t>(guideCount)) Broken();
    for (size_t i = 0; i < guideNos.size(); ++i) {
        const std::int16_t slot = guideNos[i];
        if (slot < 0 || slot >= ctx.overlays.GuidelineLimit || (i > 0 && slot <= guideNos[i - 1])) Broken();
        const GuidelineInfo& g = ctx.overlays.GuidelineTable[static_cast<size_t>(slot)];
        if (g.UniqueNo != slot || !g.Used()) Broken();
    }
    if (!guidesRead) return;
    for (std::int16_t n = 0; n < kFieldSlotCount; ++n) {
        const FieldSlot& s = ctx.fields.FieldTable[static_cast<size_t>(n)];
        if (!s.Used()) continue;
        if (!LinkHolds(ctx, s.HGuideNo, GuideDirection::Horizontal) ||
            !LinkHolds(ctx, s.VGuideNo, GuideDirection::Vertical)) {
            Broken();
        }
    }
    if (guideCount > 0) ShowGuideline(ctx, guideNos, true, false);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Harness& h = TheHarness();
    h.WriteLayout(data, size);
    EditorContext& ctx = TheContext(h);
    // As the file names its base image, and when that refuses the layout,
    // with the base image given, so that the field sections are reached
    // whatever "画像名" holds. (A layout that loads as it stands reads alike
    // with the base image given.)
    for (const QString& override : {QString(), h.image}) {
        const ResetAfter resetAfter{ctx};
        std::vector<std::int16_t> sections;
        std::int16_t sectionCount = 0;
        bool ok = false;
        if (!LoadConfig(ctx, h.layout, override, sections, sectionCount, ok) || !ok) continue;
        std::vector<FieldShowPos> positions;
        std::vector<std::int16_t> groups;
        std::int16_t count = 0;
        SetLoadField(ctx, h.layout, sections, positions, count, groups);
        if (positions.size() < static_cast<size_t>(count) ||
            groups.size() < static_cast<size_t>(count)) {
            Broken();  // the outputs must hold every field counted
        }
        // Read whatever the field reader gave, so that odd guideline and
        // vague-area values are reached whatever the field sections hold.
        ReadOverlays(ctx, h.layout);
        break;
    }
    return 0;
}
