#pragma once

#include "context/EditorContext.h"
#include "fakes/QtPrinters.h"

#include <QStringList>
#include <QTemporaryDir>

#include <QHash>

#include <deque>
#include <functional>
#include <optional>
#include <vector>

// One call of the message library, as the fake saw it.
struct MessageCall {
    std::int32_t number = 0;
    std::optional<QByteArray> title;  // nothing: a null pointer
    std::optional<QByteArray> text;
    std::int32_t owner = 0;
    bool mainWindowEnabled = true;  // the main window's state during the call
};

// A call as a failure message shows it: the texts decoded from the system
// code page.
void PrintTo(const MessageCall& call, std::ostream* os);

// The message library: records each call and answers from a script
// (default: 1, OK). An answer of std::nullopt stands for a library that
// cannot be bound.
class FakeMessageLibrary final : public MessageLibrary {
public:
    explicit FakeMessageLibrary(const WindowModel& mainWindow) : mainWindow_(mainWindow) {}
    std::int32_t PublicShowMessage(std::int32_t number, const char* title, const char* text,
                                   std::int32_t owner) override;

    std::vector<MessageCall> calls;
    std::deque<std::optional<std::int32_t>> answers;

    // The extra texts of the calls, decoded.
    QStringList Texts() const;
    std::vector<std::int32_t> Numbers() const;

private:
    const WindowModel& mainWindow_;
};

struct BoxCall {
    QString title;
    QString text;
    bool error = false;  // the error icon, not the exclamation
    WindowHandle owner = 0;  // the window that owns the box; 0 the active one
    bool operator==(const BoxCall&) const = default;
};

void PrintTo(const BoxCall& call, std::ostream* os);

class FakeMessageBoxes final : public MessageBoxes {
public:
    void ShowExclamation(const QString& title, const QString& text) override {
        calls.push_back({title, text});
    }
    void ShowError(const QString& title, const QString& text) override { calls.push_back({title, text, true}); }
    void ShowExclamationOver(WindowHandle owner, const QString& title, const QString& text) override {
        calls.push_back({title, text, false, owner});
    }
    std::vector<BoxCall> calls;
};

class FakePrinterList final : public PrinterList {
public:
    QStringList InstalledPrinters() override { return printers; }
    QStringList printers;
};

// One scripted outcome of the file-open dialog.
struct FakeDialogAnswer {
    OpenFileOutcome outcome = OpenFileOutcome::Cancelled;
    QString file;       // the chosen file
    bool fail = false;  // the dialog fails with an unexpected error
};

// The file-open dialog: records each request and answers from a script
// (default: cancelled). Its dialog windows are a table the test fills.
class FakeFileDialog final : public FileDialog {
public:
    OpenFileOutcome ShowOpen(const OpenFileRequest& request, QString& fileName) override;
    // The Save-As dialog answers from the same script.
    OpenFileOutcome ShowSave(const SaveFileRequest& request, QString& fileName) override;
    std::vector<WindowHandle> DialogWindows() override;
    QString WindowCaption(WindowHandle window) override { return windows.value(window); }
    void CloseWindow(WindowHandle window) override;

    void Choose(const QString& file) { answers.push_back({OpenFileOutcome::Chosen, file}); }
    void Cancel() { answers.push_back({OpenFileOutcome::Cancelled, {}}); }
    void Disconnect() { answers.push_back({OpenFileOutcome::Disconnected, {}}); }
    void Fail() { answers.push_back({OpenFileOutcome::Cancelled, {}, true}); }

    std::deque<FakeDialogAnswer> answers;
    std::vector<OpenFileRequest> requests;
    std::vector<SaveFileRequest> saveRequests;
    QHash<WindowHandle, QString> windows;  // open dialog windows and their captions
    std::vector<WindowHandle> closed;

private:
    OpenFileOutcome Answer(QString& fileName);
};

// The measuring surface with known metrics: a font of s points is s / 0.75
// pixels high, and each byte of the code page form is half as wide. A test
// may replace the metrics. Every call is recorded with its font.
class FakeTextMeasurer final : public TextMeasurer {
public:
    TextExtent Measure(const MeasuringFont& font, const QByteArray& systemText) override;
    bool ExtentGrowsWithSize() const override { return growsWithSize; }

    std::function<TextExtent(const MeasuringFont&, const QByteArray&)> metrics;
    // What the measurer promises of its metrics (the default ones do grow).
    bool growsWithSize = false;
    std::vector<MeasuringFont> fonts;
    std::vector<QByteArray> texts;
};

// The clock: a fixed local time the test may change; counts the reads.
class FakeClock final : public Clock {
public:
    QDateTime Now() override {
        ++reads;
        return now;
    }
    QDateTime now{QDate(2024, 3, 5), QTime(9, 30)};
    int reads = 0;
};

// The user's name; nothing stands for a system that cannot tell it.
class FakeUserNameSource final : public UserNameSource {
public:
    std::optional<QString> UserName() override {
        ++reads;
        return name;
    }
    std::optional<QString> name = QStringLiteral("tanaka");
    int reads = 0;
};

// The path library with the rules of our LxCompImage, for the work folder
// `workFolder` (read at each call). Records the texts it is given; each
// function can be made to fail, and `onCall` runs at each call.
class FakeCompImageLibrary final : public CompImageLibrary {
public:
    explicit FakeCompImageLibrary(const QString& workFolder) : workFolder_(workFolder) {}
    std::int32_t LxGetRelPath(const char* path, std::int32_t length, char* buffer) override;
    std::int32_t LxGetAbsPath(const char* path, std::int32_t length, char* buffer) override;
    std::int32_t LxConvertPath(const char* path, std::int32_t length, char* buffer) override;
    // The sheet names of our library; -1 when `failPaperSize`.
    std::int32_t LxGetPaperSize(std::int32_t width, std::int32_t height, std::int32_t dpi, char* name,
                                std::int32_t* length, std::int32_t unused1, std::int32_t unused2) override;
    // The editor draws its thumbnails itself (ThumbnailWriter): -1.
    std::int32_t LxPutThumbnail(const char* jobFile, const char* folder, const char* bitmap) override;
    std::int32_t LxCheckAcrobatExec(std::int32_t mode) override;
    std::int32_t LxGetAcrobatVersion(char* buffer, std::int32_t length) override;

    std::int32_t acrobatExecResult = 1;
    std::vector<std::int32_t> acrobatExecCalls;

    bool failRelPath = false;
    bool failPaperSize = false;
    bool failAbsPath = false;
    std::function<void()> onCall;
    QStringList relPathCalls;
    QStringList absPathCalls;

private:
    const QString& workFolder_;
};

// The thumbnails of saved layouts: records each call and, unless `result`
// is not 0, writes `bytes` into the bitmap file as the editor's writer does
// (replaced whole, with the mode of the saved layout); `onCall` runs first.
class FakeThumbnailWriter final : public ThumbnailWriter {
public:
    std::int32_t Write(EditorContext& ctx, const QString& bitmap, const QString& modeOf) override;

    struct Call {
        QString bitmap, modeOf, layout;  // layout: CurrentLayoutPath during the call
    };
    std::vector<Call> calls;
    std::int32_t result = 0;
    QByteArray bytes = "BM";
    std::function<void()> onCall;
};

// The preview and print engines: record each call with the state of the
// main window and the work area during it; `onCall` runs inside the call
// (it may throw, as an engine that cannot be bound does).
class FakeImageEngines final : public ImageEngines {
public:
    FakeImageEngines(const WindowModel& window, const ImagingControlModel& workArea)
        : window_(window), workArea_(workArea) {}
    std::int32_t LxPreviewImage(const char* jobFile, const char* folder, std::int32_t ownerWindow,
                                std::int32_t flags) override;
    std::int32_t LxPrintImage(const char* jobFile, const char* folder, std::int32_t flags) override;
    std::int32_t LxPdfToTiff(const char* pdfPath, const char* unused) override;

    struct Call {
        QString entry, jobFile, folder;
        std::int32_t ownerWindow = 0;
        std::int32_t flags = 0;
        bool windowEnabled = true;
        bool workAreaEnabled = true;
    };
    std::vector<Call> calls;
    std::function<void()> onCall;
    std::int32_t result = 0;

private:
    std::int32_t Record(Call call);
    const WindowModel& window_;
    const ImagingControlModel& workArea_;
};

// The machine's fonts: a fixed list of reports, as the enumeration gives
// them (the ANSI and Shift-JIS reports of one face, the vertical-writing
// variant, a face of other sets only, a raster face, a symbol face). A test
// may replace the list.
class FakeFontSource final : public FontSource {
public:
    void EnumerateFonts(const std::function<bool(const FontReport&)>& report) override;

    std::vector<FontReport> reports;
    int enumerations = 0;
};

// The page renderer of the direct PDF route: installed or not, as the test
// says; counts the probes.
class FakePdfRenderProbe final : public PdfRenderProbe {
public:
    bool RendererInstalled() override {
        ++probes;
        return installed;
    }
    bool installed = false;
    int probes = 0;
};

// One key message handed on to the next hook.
struct HookCall {
    std::int32_t handle, code, virtualKey, keyFlags;
    bool operator==(const HookCall&) const = default;
};

// The keyboard hook: one hook at a time; `Send` delivers a key message to
// the installed procedure, as the system does, and returns its result
// (nothing when no hook is installed).
class FakeKeyboardHook final : public KeyboardHook {
public:
    std::int32_t Install(WindowHandle window, Procedure procedure) override {
        if (refuse) return 0;
        windows.push_back(window);
        procedure_ = std::move(procedure);
        return handle_ = ++installs;
    }
    bool Remove(std::int32_t handle) override {
        removals.push_back(handle);
        if (handle == 0 || handle != handle_) return false;
        procedure_ = nullptr;
        handle_ = 0;
        return true;
    }
    std::int32_t CallNext(std::int32_t handle, std::int32_t code, std::int32_t virtualKey,
                          std::int32_t keyFlags) override {
        passed.push_back({handle, code, virtualKey, keyFlags});
        return 99;
    }
    std::optional<std::int32_t> Send(std::int32_t code, std::int32_t virtualKey, std::int32_t keyFlags) {
        if (!procedure_) return std::nullopt;
        const Procedure procedure = procedure_;
        return procedure(code, virtualKey, keyFlags);
    }
    bool Installed() const { return static_cast<bool>(procedure_); }

    bool refuse = false;
    int installs = 0;
    std::vector<WindowHandle> windows;
    std::vector<std::int32_t> removals;
    std::vector<HookCall> passed;

private:
    Procedure procedure_;
    std::int32_t handle_ = 0;
};

// A fresh editor context on fakes, with a temporary work folder and a
// registry file in it.
class TestContext {
public:
    TestContext();

    EditorContext ctx;
    FakeMessageLibrary* messages = nullptr;
    FakeMessageBoxes* boxes = nullptr;
    FakePrinterList* printers = nullptr;
    FakeFileDialog* fileDialog = nullptr;
    FakeTextMeasurer* measurer = nullptr;
    FakeClock* clock = nullptr;
    FakeUserNameSource* userName = nullptr;
    FakeCompImageLibrary* compImage = nullptr;
    FakeThumbnailWriter* thumbnails = nullptr;
    FakeFontSource* fonts = nullptr;
    FakeImageEngines* engines = nullptr;
    FakePdfRenderProbe* pdfRenderer = nullptr;
    FakeKeyboardHook* keyboardHook = nullptr;
    QTemporaryDir dir;

    // A path inside the temporary folder.
    QString Path(const QString& name) const { return dir.filePath(name); }

    // Writes `text` in code page 932 (CR LF as written) to a file in the folder.
    QString WriteFile(const QString& name, const QString& text) const;
    QString WriteBytes(const QString& name, const QByteArray& bytes) const;
    QByteArray ReadBytes(const QString& name) const;

    // Replaces the registry's contents.
    void SetRegistry(const QString& text) const;
};
