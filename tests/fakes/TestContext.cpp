/*
 * Fakes for the editor's services, driven by a script or by fields the test sets, and the context
 * that wires them together. A call on a fake usually goes into a public list before its answer is
 * worked out, so a test can check calls that failed or threw as well. The TestContext constructor
 * moves each fake into ctx.services, which then owns it, and keeps a raw pointer so the test can
 * script and inspect it. Several fakes hold references to members of ctx.frmMain and read them
 * when called, so they see the current window state and work folder. The file helpers work on
 * paths inside the temporary folder.
 */
#include "fakes/TestContext.h"

#include "editor/FieldSizeLimits.h"

#include "CompImagePaths.h"
#include "PaperSizes.h"

#include "common/Errors.h"
#include "editor/MenuRefresh.h"
#include "platform/system/AtomicFile.h"
#include "platform/system/CodePage.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

std::int32_t FakeMessageLibrary::PublicShowMessage(std::int32_t number, const char* title,
                                                   const char* text, std::int32_t owner) {
    MessageCall call;
    call.number = number;
    // A null pointer leaves the optional empty, so a test can tell a null text from an empty one.
    if (title) call.title = QByteArray(title);
    if (text) call.text = QByteArray(text);
    call.owner = owner;
    // Read through the reference at this moment, so the record tells whether the caller had
    // disabled the main window before asking.
    call.mainWindowEnabled = mainWindow_.Enabled();
    calls.push_back(call);
    // With no script left the answer is 1, so a test needs to script only the calls where another
    // button matters.
    std::optional<std::int32_t> answer = 1;
    if (!answers.empty()) {
        answer = answers.front();
        answers.pop_front();
    }
    // The call is already in the list and its script entry used up when this throws, so the next
    // call goes on with the following answer.
    if (!answer) throw RuntimeError{53, QStringLiteral("DLL not found")};
    return *answer;
}

void PrintTo(const MessageCall& call, std::ostream* os) {
    // Null prints as a bare (null), while an empty text goes through PrintQuoted, so the two stay
    // distinct in a failure message.
    const auto text = [os](const std::optional<QByteArray>& bytes) {
        if (bytes) {
            velmora_testing::PrintQuoted(CodePage::FromSystem(*bytes), os);
        } else {
            *os << "(null)";
        }
    };
    *os << "{message " << call.number << ", title ";
    text(call.title);
    *os << ", text ";
    text(call.text);
    *os << ", owner " << call.owner << (call.mainWindowEnabled ? "" : ", main window disabled") << '}';
}

void PrintTo(const BoxCall& call, std::ostream* os) {
    *os << (call.error ? "{error box, title " : "{box, title ");
    velmora_testing::PrintQuoted(call.title, os);
    *os << ", text ";
    velmora_testing::PrintQuoted(call.text, os);
    *os << ", owner " << call.owner << '}';
}

QStringList FakeMessageLibrary::Texts() const {
    QStringList texts;
    // A call without a text still adds an empty entry, which keeps the indexes of this list in
    // step with those of calls.
    for (const MessageCall& c : calls) texts << (c.text ? CodePage::FromSystem(*c.text) : QString());
    return texts;
}

std::vector<std::int32_t> FakeMessageLibrary::Numbers() const {
    std::vector<std::int32_t> numbers;
    for (const MessageCall& c : calls) numbers.push_back(c.number);
    return numbers;
}

// The next scripted answer (Cancel when the script is used up), given as
// either dialog gives it.
OpenFileOutcome FakeFileDialog::Answer(QString& fileName) {
    FakeDialogAnswer answer;
    if (!answers.empty()) {
        answer = answers.front();
        answers.pop_front();
    }
    // The entry was taken off the script above, so one Fail() makes one dialog fail and the next
    // one works again.
    if (answer.fail) throw RuntimeError{32765, QStringLiteral("ダイアログを表示できません。")};
    // For the other outcomes the caller's string stays as it was, so a test can see whether the
    // caller wrongly relies on it after a cancel.
    if (answer.outcome == OpenFileOutcome::Chosen) fileName = answer.file;
    return answer.outcome;
}

OpenFileOutcome FakeFileDialog::ShowOpen(const OpenFileRequest& request, QString& fileName) {
    // Recorded before Answer, which may throw. Open and save requests go to separate lists but use
    // up one script, in the order in which the dialogs are shown.
    requests.push_back(request);
    return Answer(fileName);
}

OpenFileOutcome FakeFileDialog::ShowSave(const SaveFileRequest& request, QString& fileName) {
    saveRequests.push_back(request);
    return Answer(fileName);
}

std::vector<WindowHandle> FakeFileDialog::DialogWindows() {
    std::vector<WindowHandle> handles;
    for (auto it = windows.cbegin(); it != windows.cend(); ++it) handles.push_back(it.key());
    // QHash iterates in no fixed order; sorting by handle gives callers and expectations a stable
    // sequence.
    std::sort(handles.begin(), handles.end());
    return handles;
}

void FakeFileDialog::CloseWindow(WindowHandle window) {
    // The handle is recorded even if the table does not hold it. Removing the entry keeps later
    // DialogWindows calls from listing the window.
    closed.push_back(window);
    windows.remove(window);
}

TextExtent FakeTextMeasurer::Measure(const MeasuringFont& font, const QByteArray& systemText) {
    fonts.push_back(font);
    texts.push_back(systemText);
    // Replacement metrics take over the result only; the font and text have been recorded by then.
    if (metrics) return metrics(font, systemText);
    // A 12 point font gives 12 / 0.75 = 16 pixels, so 5 bytes measure 5 * 16 / 2 = 40 wide and 16
    // high. A character of two bytes comes out as wide as it is high.
    const double px = font.Size / 0.75;
    return TextExtent{static_cast<std::int32_t>(std::lround(systemText.size() * px / 2)),
                      static_cast<std::int32_t>(std::lround(px))};
}

// Returns 1 for success and 0 for failure. The path is recorded before failRelPath is looked at,
// so forced failures show up in relPathCalls too, and onCall runs early enough to set that flag
// for the same call.
std::int32_t FakeCompImageLibrary::LxGetRelPath(const char* path, std::int32_t length,
                                                char* buffer) {
    if (onCall) onCall();
    const QString text = CodePage::FromSystem(QByteArray(path));
    relPathCalls << text;
    if (failRelPath) return 0;
    const QString stored = CompImagePaths::Relative(workFolder_, text);
    return CompImagePaths::Fill(CodePage::ToSystem(stored), length, buffer) ? 1 : 0;
}

std::int32_t FakeCompImageLibrary::LxGetAbsPath(const char* path, std::int32_t length,
                                                char* buffer) {
    if (onCall) onCall();
    const QString text = CodePage::FromSystem(QByteArray(path));
    absPathCalls << text;
    if (failAbsPath) return 0;
    bool ok = true;
    const QString absolute = CompImagePaths::Absolute(workFolder_, text, ok);
    // If Absolute clears ok, Fill is not reached and the caller's buffer stays untouched.
    return ok && CompImagePaths::Fill(CodePage::ToSystem(absolute), length, buffer) ? 1 : 0;
}

// Success is 0 and failure -1 here, the reverse sense of the relative and absolute path functions,
// so callers cannot share one check. The path is not recorded.
std::int32_t FakeCompImageLibrary::LxConvertPath(const char* path, std::int32_t length,
                                                 char* buffer) {
    if (onCall) onCall();
    const QString converted = CompImagePaths::Converted(CodePage::FromSystem(QByteArray(path)));
    return CompImagePaths::Fill(CodePage::ToSystem(converted), length, buffer) ? 0 : -1;
}

std::int32_t FakeCompImageLibrary::LxGetPaperSize(std::int32_t width, std::int32_t height, std::int32_t dpi,
                                                  char* name, std::int32_t* length, std::int32_t /*unused1*/,
                                                  std::int32_t /*unused2*/) {
    if (onCall) onCall();
    const std::optional<QString> sheet = PaperSizes::NameOf(width, height, dpi);
    if (failPaperSize || !sheet) return -1;
    const QByteArray bytes = sheet->toLatin1();
    // The caller passes no capacity for the name, so 128 bytes are taken as its room. The length
    // parameter is not read; it receives the byte count, and only on success.
    if (!CompImagePaths::Fill(bytes, 128, name)) return -1;
    *length = static_cast<std::int32_t>(bytes.size());
    return 0;
}

std::int32_t FakeCompImageLibrary::LxPutThumbnail(const char*, const char*, const char*) {
    return -1;
}

// Since onCall runs first, it can still change result, bytes or the current layout path for this
// very call. With a result of 0 the outcome depends on the real file replacement, and -1 reports
// that it failed.
std::int32_t FakeThumbnailWriter::Write(EditorContext& ctx, const QString& bitmap, const QString& modeOf) {
    if (onCall) onCall();
    calls.push_back({bitmap, modeOf, ctx.layoutFile.CurrentLayoutPath});
    if (result != 0) return result;
    return ReplaceFileContents(bitmap, bytes, modeOf) ? 0 : -1;
}

std::int32_t FakeCompImageLibrary::LxCheckAcrobatExec(std::int32_t mode) {
    acrobatExecCalls.push_back(mode);
    return acrobatExecResult;
}

std::int32_t FakeCompImageLibrary::LxGetAcrobatVersion(char* buffer, std::int32_t length) {
    return CompImagePaths::Fill("22.02", length, buffer) ? 1 : 0;
}

// Fills in the two enabled states, which the entry points leave at their defaults. The record is
// stored before onCall runs, so it survives a throw, and result is read afterwards, so onCall can
// choose what the engine returns.
std::int32_t FakeImageEngines::Record(Call call) {
    call.windowEnabled = window_.Enabled();
    call.workAreaEnabled = workArea_.Enabled;
    calls.push_back(call);
    if (onCall) onCall();
    return result;
}

std::int32_t FakeImageEngines::LxPreviewImage(const char* jobFile, const char* folder,
                                              std::int32_t ownerWindow, std::int32_t flags) {
    return Record({QStringLiteral("LxPreviewImage"), CodePage::FromSystem(QByteArray(jobFile)),
                   CodePage::FromSystem(QByteArray(folder)), ownerWindow, flags});
}

std::int32_t FakeImageEngines::LxPrintImage(const char* jobFile, const char* folder,
                                            std::int32_t flags) {
    // Printing has no owner window; the 0 holds that place so that flags lands in its own member.
    return Record({QStringLiteral("LxPrintImage"), CodePage::FromSystem(QByteArray(jobFile)),
                   CodePage::FromSystem(QByteArray(folder)), 0, flags});
}

std::int32_t FakeImageEngines::LxPdfToTiff(const char* pdfPath, const char* unused) {
    // The PDF path is stored as jobFile and the second argument as folder, which is where a test
    // finds them.
    return Record({QStringLiteral("LxPdfToTiff"), CodePage::FromSystem(QByteArray(pdfPath)),
                   CodePage::FromSystem(QByteArray(unused))});
}

void FakeFontSource::EnumerateFonts(const std::function<bool(const FontReport&)>& report) {
    ++enumerations;
    for (const FontReport& r : reports) {
        // A false from the callback ends the enumeration early; it has been counted all the same.
        if (!report(r)) return;
    }
}

namespace {

// The name is encoded in the system code page, the form in which FontReport carries it.
FontReport Face(const QString& name, std::uint8_t charSet, std::uint32_t type = FontTypeBit::TrueType) {
    return FontReport{CodePage::ToSystem(name), charSet, type};
}

}  // namespace

// Installs the services first and runs the editor's own start-up steps last, so those steps get a
// context with its fakes, window handle and work folder in place.
TestContext::TestContext() {
    // Every path of a test lies in its own folder. Without one, Path() is
    // empty, which QDir reads as the current folder: a test that clears a
    // folder of its own would clear the one it was started in.
    if (!dir.isValid()) {
        std::fprintf(stderr, "cannot make the test's temporary folder: %s\n", qPrintable(dir.errorString()));
        std::abort();
    }
    auto messageLibrary = std::make_unique<FakeMessageLibrary>(ctx.frmMain.window);
    // The raw pointer has to be taken before the move, which leaves the unique_ptr empty. The same
    // holds for each fake below, and the pointers are good for as long as ctx.services keeps the
    // fakes.
    messages = messageLibrary.get();
    ctx.services.messageLibrary = std::move(messageLibrary);
    auto messageBoxes = std::make_unique<FakeMessageBoxes>();
    boxes = messageBoxes.get();
    ctx.services.messageBoxes = std::move(messageBoxes);
    auto printerList = std::make_unique<FakePrinterList>();
    printers = printerList.get();
    ctx.services.printers = std::move(printerList);
    ctx.services.registry = std::make_unique<RegistryStore>(Path(QStringLiteral("registry.ini")));
    auto dialog = std::make_unique<FakeFileDialog>();
    fileDialog = dialog.get();
    ctx.services.fileDialog = std::move(dialog);
    auto textMeasurer = std::make_unique<FakeTextMeasurer>();
    measurer = textMeasurer.get();
    ctx.services.textMeasurer = std::move(textMeasurer);
    auto fakeClock = std::make_unique<FakeClock>();
    clock = fakeClock.get();
    ctx.services.clock = std::move(fakeClock);
    auto fakeUserName = std::make_unique<FakeUserNameSource>();
    userName = fakeUserName.get();
    ctx.services.userName = std::move(fakeUserName);
    // Bound by reference to a string that is still to be set; the assignment further down changes
    // the same object, so the fake sees the temporary folder.
    auto paths = std::make_unique<FakeCompImageLibrary>(ctx.frmMain.WorkFolderName);
    compImage = paths.get();
    ctx.services.compImage = std::move(paths);
    auto thumbnailWriter = std::make_unique<FakeThumbnailWriter>();
    thumbnails = thumbnailWriter.get();
    ctx.services.thumbnails = std::move(thumbnailWriter);
    auto imageEngines = std::make_unique<FakeImageEngines>(ctx.frmMain.window, ctx.frmMain.ledWorkArea);
    engines = imageEngines.get();
    ctx.services.engines = std::move(imageEngines);
    auto fontSource = std::make_unique<FakeFontSource>();
    fonts = fontSource.get();
    fonts->reports = {
        Face(QStringLiteral("ＭＳ 明朝"), FontCharSet::ShiftJis),
        Face(QStringLiteral("@ＭＳ 明朝"), FontCharSet::ShiftJis),
        Face(QStringLiteral("Arial"), FontCharSet::Ansi),
        Face(QStringLiteral("ＭＳ 明朝"), FontCharSet::Ansi),
        Face(QStringLiteral("SimSun"), FontCharSet::Gb2312),
        Face(QStringLiteral("Courier"), FontCharSet::Ansi, FontTypeBit::Raster),
        Face(QStringLiteral("Symbol"), FontCharSet::Symbol),
        Face(QStringLiteral("ＭＳ ゴシック"), FontCharSet::ShiftJis),
    };
    ctx.services.fonts = std::move(fontSource);
    auto renderProbe = std::make_unique<FakePdfRenderProbe>();
    pdfRenderer = renderProbe.get();
    ctx.services.pdfRenderer = std::move(renderProbe);
    auto hook = std::make_unique<FakeKeyboardHook>();
    keyboardHook = hook.get();
    ctx.services.keyboardHook = std::move(hook);
    // Any nonzero handle would mark a window, but tests compare message owners with 1, and
    // SetUpWorkArea gives the work area 2.
    ctx.frmMain.window.hWnd = 1;
    ctx.frmMain.WorkFolderName = dir.path();
    // The field size limits, as start-up computes them.
    SetFieldSizeLimits(ctx);
    // The editor's own refreshes, as the program installs them.
    InstallEditorRefresh(ctx);
}

QString TestContext::WriteBytes(const QString& name, const QByteArray& bytes) const {
    const QString path = Path(name);
    // Lets a name contain subfolders that do not exist yet.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    // A test may have made the file read-only; adding the owner's write bit lets it be rewritten
    // and keeps the other permissions.
    if (f.exists()) f.setPermissions(f.permissions() | QFileDevice::WriteOwner);
    f.open(QIODevice::WriteOnly | QIODevice::Truncate);
    f.write(bytes);
    return path;
}

QString TestContext::WriteFile(const QString& name, const QString& text) const {
    return WriteBytes(name, CodePage::ToSystem(text));
}

// A file that cannot be opened reads as empty bytes, the same as an empty file.
QByteArray TestContext::ReadBytes(const QString& name) const {
    QFile f(Path(name));
    f.open(QIODevice::ReadOnly);
    return f.readAll();
}

void TestContext::SetRegistry(const QString& text) const {
    // The name must stay the one handed to RegistryStore in the constructor, or the store would
    // look at another file.
    WriteFile(QStringLiteral("registry.ini"), text);
}
