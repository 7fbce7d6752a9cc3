// The editor as a user runs it: the real program on a virtual X screen
// (Xvfb), started with a layout and its page on the command line, a field
// dragged with the mouse, the layout saved with Ctrl+S and the window closed
// from the File menu, all through synthesized input (xdotool). The saved
// file must differ from the original in that field's position and nowhere
// else.
//
// The test looks at the screen as the user does: it reads the X server's
// frame buffer to find the field (the only magenta outline on the page).

#include "PrivateCupsServer.h"

#include "platform/system/CodePage.h"

#include <algorithm>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRect>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <functional>
#include <iostream>
#include <map>
#include <optional>
#include <vector>

namespace {

using velmora::testsupport::PrivateCupsServer;

constexpr int kScreenWidth = 1280;
constexpr int kScreenHeight = 1024;
// The program shows its splash for 2000 ms before the main window.
constexpr int kSplashMs = 2000;
// The splash is a small window: more than this many pixels lit, and fewer
// than the main window's.
constexpr qsizetype kSplashPixels = 10000;
constexpr qsizetype kMainWindowPixels = 1024 * 768 / 2;
constexpr int kWindowShownMs = 30000;
constexpr int kStepMs = 10000;
constexpr int kToolMs = 10000;

// The drag, in screen pixels: at zoom 100 on a 96-dpi screen, 76 and 38
// pixels are 20.1 and 10.1 mm.
constexpr int kDragX = 76;
constexpr int kDragY = 38;
constexpr int kDragMmX = 20;
constexpr int kDragMmY = 10;

// The layout over the page: a string field, the rectangle that is moved
// (its outline magenta, a colour nothing else on the screen has) and a
// circle, each as the editor writes it.
const char16_t kLayout[] =
    u"[config]\n画像名=TIFF\\page.tif\nカラーモード=0\nズーム=100\n表示X=0\n表示Y=0\n画質モード=0\n"
    u"ステータスバー=1\nルーラー=1\nサムネイル=0\n"
    u"[vaguearea]\n位置X=120\n位置Y=200\n幅=60\n高さ=40\n"
    u"[0]\n属性=文字\n位置X=20\n位置Y=30\n幅=50\n高さ=15\nグループ=0\n吸着状態=0\n水平ガイドライン=-1\n"
    u"垂直ガイドライン=-1\n合成パターン=1\nフォント種類=ＭＳ ゴシック\nフォント太さ=400\nフォント斜体=0\n"
    u"フォントサイズ=32\n表示フォントサイズ=24\n前景色=0,0,0\n背景スタイル=1\n背景色=255,255,255\n"
    u"文字配置=0\n優先サイズ=0\n文字列=移動\n枠=0\nフィールド名=移動項目\n回転角度=0\n線幅=1\n線色=0,0,0\n"
    u"[1]\n属性=四角\n位置X=100\n位置Y=120\n幅=40\n高さ=20\nグループ=0\n吸着状態=0\n水平ガイドライン=-1\n"
    u"垂直ガイドライン=-1\n合成パターン=1\n線幅=2\n線色=255,0,255\n"
    u"[2]\n属性=円\n位置X=30\n位置Y=150\n幅=30\n高さ=30\nグループ=0\n吸着状態=0\n水平ガイドライン=-1\n"
    u"垂直ガイドライン=-1\n合成パターン=1\n線幅=1\n線色=0,128,0\n"
    u"[Print]\nPrintCompType=0\nPrintAddPageType=0\nPrintAddPageFilePath=\nPrintAddNotFileType=0\n"
    u"PrintAddPageOrder=1\nPrintVaguePutField=0\nPrintPercent=100\nPrintPercentPosi=2\n";
const QString kMovedSection = QStringLiteral("1");

// An INI file as sections of keys in their order.
struct IniSection {
    QString name;
    std::vector<std::pair<QString, QString>> keys;
};

std::vector<IniSection> ParseIni(const QByteArray& bytes) {
    std::vector<IniSection> sections;
    for (const QString& raw : CodePage::FromSystem(bytes).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts)) {
        if (raw.startsWith(u'[') && raw.endsWith(u']')) {
            sections.push_back({raw.mid(1, raw.size() - 2), {}});
        } else if (!sections.empty()) {
            const qsizetype eq = raw.indexOf(u'=');
            sections.back().keys.emplace_back(raw.left(eq), eq < 0 ? QString() : raw.mid(eq + 1));
        }
    }
    return sections;
}

std::string Text(const QString& s) { return s.toStdString(); }

// One frame of the virtual screen, read from the file in which Xvfb keeps
// its frame buffer (an X window dump: a big-endian header, a colour map,
// then the pixels).
class Frame {
public:
    static std::optional<Frame> Read(const QString& file, QString& why) {
        QFile f(file);
        if (!f.open(QIODevice::ReadOnly)) {
            why = QStringLiteral("cannot read the frame buffer ") + file;
            return std::nullopt;
        }
        Frame frame;
        frame.bytes_ = f.readAll();
        const auto field = [&](int index) -> quint32 {
            const int at = index * 4;
            if (frame.bytes_.size() < at + 4) return 0;
            const auto* p = reinterpret_cast<const uchar*>(frame.bytes_.constData() + at);
            return (quint32(p[0]) << 24) | (quint32(p[1]) << 16) | (quint32(p[2]) << 8) | quint32(p[3]);
        };
        const quint32 headerSize = field(0);
        frame.width_ = static_cast<int>(field(4));
        frame.height_ = static_cast<int>(field(5));
        const quint32 byteOrder = field(7);
        const quint32 bitsPerPixel = field(11);
        frame.bytesPerLine_ = static_cast<int>(field(12));
        const quint32 colours = field(19);
        frame.offset_ = static_cast<qsizetype>(headerSize) + static_cast<qsizetype>(colours) * 12;
        if (bitsPerPixel != 32 || byteOrder != 0 ||
            frame.bytes_.size() < frame.offset_ + qsizetype(frame.bytesPerLine_) * frame.height_) {
            why = QStringLiteral("the frame buffer is not 32-bit pixels in the expected form");
            return std::nullopt;
        }
        return frame;
    }

    // How many pixels are not black (the empty screen is black).
    qsizetype Lit() const {
        qsizetype lit = 0;
        const auto* data = reinterpret_cast<const uchar*>(bytes_.constData() + offset_);
        for (int y = 0; y < height_; ++y) {
            const uchar* row = data + qsizetype(y) * bytesPerLine_;
            for (int x = 0; x < width_; ++x) lit += (row[x * 4] | row[x * 4 + 1] | row[x * 4 + 2]) != 0 ? 1 : 0;
        }
        return lit;
    }

    // The smallest rectangle around every pixel of the colour, if any.
    // The pixels of that colour at or below row `top`.
    std::optional<QRect> Around(uchar red, uchar green, uchar blue, int top = 0) const {
        QRect found;
        const auto* data = reinterpret_cast<const uchar*>(bytes_.constData() + offset_);
        for (int y = std::max(top, 0); y < height_; ++y) {
            const uchar* row = data + qsizetype(y) * bytesPerLine_;
            for (int x = 0; x < width_; ++x) {
                const uchar* p = row + x * 4;  // blue, green, red, unused
                if (p[2] == red && p[1] == green && p[0] == blue) {
                    found = found.united(QRect(x, y, 1, 1));
                }
            }
        }
        if (found.isNull()) return std::nullopt;
        return found;
    }

private:
    QByteArray bytes_;
    int width_ = 0, height_ = 0, bytesPerLine_ = 0;
    qsizetype offset_ = 0;
};

class EditorRun : public ::testing::Test {
protected:
    EditorRun() {
        work = dir.filePath("work");
        for (const char* sub : {"LAY", "TIFF", "TEMP"}) QDir().mkpath(work + "/" + sub);
        frameFile = dir.filePath("fb/Xvfb_screen0");
        QDir().mkpath(dir.filePath("fb"));
        layout = work + "/LAY/moved.lay";
        page = work + "/TIFF/page.tif";
    }

    ~EditorRun() override {
        for (QProcess* process : {&editor, &xvfb}) {
            if (process->state() != QProcess::NotRunning) {
                process->kill();
                process->waitForFinished(5000);
            }
        }
    }

    // Starts Xvfb on the first free display; the display's name, or a
    // failure with the reason.
    ::testing::AssertionResult StartXvfb() {
        xvfb.setProgram(QStringLiteral("Xvfb"));
        xvfb.setArguments({"-displayfd", "1", "-screen", "0",
                           QStringLiteral("%1x%2x24").arg(kScreenWidth).arg(kScreenHeight), "-fbdir",
                           dir.filePath("fb"), "-nolisten", "tcp", "-noreset"});
        xvfb.setProcessChannelMode(QProcess::SeparateChannels);
        xvfb.start();
        if (!xvfb.waitForStarted(kToolMs)) {
            return ::testing::AssertionFailure() << "Xvfb cannot start (install the package xvfb): "
                                                 << Text(xvfb.errorString());
        }
        QElapsedTimer waited;
        waited.start();
        while (!xvfb.canReadLine() && waited.elapsed() < kToolMs) {
            if (!xvfb.waitForReadyRead(200) && xvfb.state() == QProcess::NotRunning) break;
        }
        const QByteArray number = xvfb.readLine().trimmed();
        if (number.isEmpty()) {
            return ::testing::AssertionFailure() << "Xvfb did not name its display within " << kToolMs
                                                 << " ms: " << xvfb.readAllStandardError().toStdString();
        }
        display = ":" + QString::fromLatin1(number);
        return ::testing::AssertionSuccess();
    }

    // Runs xdotool against the virtual screen; fails with the reason when it
    // cannot run or does not end in time.
    ::testing::AssertionResult Xdotool(const QStringList& arguments, QByteArray* out = nullptr) {
        return XTool(QStringLiteral("xdotool"), QStringLiteral("xdotool"), arguments, out);
    }

    // Runs an X client `program` (of the Debian package `package`) against
    // the virtual screen, the same way.
    ::testing::AssertionResult XTool(const QString& program, const QString& package, const QStringList& arguments,
                                     QByteArray* out = nullptr) {
        QProcess tool;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("DISPLAY", display);
        tool.setProcessEnvironment(environment);
        tool.start(program, arguments);
        if (!tool.waitForStarted(kToolMs)) {
            return ::testing::AssertionFailure() << Text(program) << " cannot start (install the package "
                                                 << Text(package) << "): " << Text(tool.errorString());
        }
        if (!tool.waitForFinished(kToolMs)) {
            tool.kill();
            tool.waitForFinished(1000);
            return ::testing::AssertionFailure() << Text(program) << " " << Text(arguments.join(' '))
                                                 << " did not end within " << kToolMs << " ms";
        }
        if (out != nullptr) *out = tool.readAllStandardOutput();
        if (tool.exitStatus() != QProcess::NormalExit || tool.exitCode() != 0) {
            return ::testing::AssertionFailure() << Text(program) << " " << Text(arguments.join(' ')) << " failed: "
                                                 << tool.readAllStandardError().toStdString();
        }
        return ::testing::AssertionSuccess();
    }

    // Waits until the screen shows the magenta outline and `accept` takes
    // it; nothing when the time runs out, with where it was last seen.
    std::optional<QRect> WaitForField(int ms, const std::function<bool(const QRect&)>& accept, QString& why,
                                      int top = 0) {
        QElapsedTimer waited;
        waited.start();
        std::optional<QRect> last;
        do {
            if (editor.state() == QProcess::NotRunning) {
                why = QStringLiteral("the editor ended with %1").arg(editor.exitCode());
                return std::nullopt;
            }
            const std::optional<Frame> frame = Frame::Read(frameFile, why);
            if (!frame) return std::nullopt;
            last = frame->Around(255, 0, 255, top);
            if (last && accept(*last)) return last;
            // A small window without the layout: the splash.
            if (!last) {
                const qsizetype lit = frame->Lit();
                if (lit > kSplashPixels && lit < kMainWindowPixels) splashSeen = true;
            }
            QThread::msleep(100);
        } while (waited.elapsed() < ms);
        why = QStringLiteral("the field was not where it should be within %1 ms; ").arg(ms);
        why += last ? QStringLiteral("last seen at (%1, %2), %3 x %4 pixels")
                          .arg(last->x()).arg(last->y()).arg(last->width()).arg(last->height())
                    : QStringLiteral("not on the screen");
        return std::nullopt;
    }

    void WriteFiles() {
        QFile file(layout);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        original = CodePage::ToSystem(QString::fromUtf16(kLayout).replace(u'\n', QStringLiteral("\r\n")));
        file.write(original);
        file.close();
        ASSERT_TRUE(QFile::copy(QStringLiteral(VELMORA_SAMPLES "/TIFF/sample.tif"), page));
        QFile registry(dir.filePath("registry.ini"));
        ASSERT_TRUE(registry.open(QIODevice::WriteOnly));
        registry.write("[SOFTWARE\\ORVIK\\PelmaSolution\\Velmora]\r\nDataPath=" + work.toUtf8() +
                       "\r\nVersion=1.0.0\r\nBuild_Number=0001\r\n");
    }

    void StartEditor() {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("DISPLAY", display);
        environment.insert("QT_QPA_PLATFORM", "xcb");
        environment.insert("VELMORA_REGISTRY", dir.filePath("registry.ini"));
        environment.insert("VELMORA_INSTANCE_NAME", QStringLiteral("velmora-e2e-%1").arg(QCoreApplication::applicationPid()));
        editor.setProcessEnvironment(environment);
        editor.setProcessChannelMode(QProcess::ForwardedChannels);
        editor.start(QStringLiteral(VELMORA_BIN_DIR "/velmora"), {"/l", layout, "/t", page});
        ASSERT_TRUE(editor.waitForStarted(kToolMs)) << Text(editor.errorString());
    }

    QTemporaryDir dir;
    QString work, layout, page, frameFile, display;
    QByteArray original;
    QProcess xvfb, editor;
    bool splashSeen = false;
};

TEST_F(EditorRun, AFieldDraggedAndSavedWithCtrlSMovesInTheFileAndNothingElseChanges) {
    QElapsedTimer run;
    run.start();
    ASSERT_TRUE(dir.isValid());
    ASSERT_NO_FATAL_FAILURE(WriteFiles());
    ASSERT_TRUE(StartXvfb());
    ASSERT_TRUE(Xdotool({"version"}));

    QElapsedTimer sinceStart;
    sinceStart.start();
    ASSERT_NO_FATAL_FAILURE(StartEditor());
    QString why;

    // The splash comes first; the main window with the layout after it. The
    // rectangle is 40 x 20 mm at zoom 100 on a 96-dpi screen.
    const auto wholeField = [](const QRect& r) {
        return std::abs(r.width() - 151) <= 3 && std::abs(r.height() - 76) <= 3;
    };
    const std::optional<QRect> before = WaitForField(kWindowShownMs, wholeField, why);
    ASSERT_TRUE(before) << Text(why);
    EXPECT_TRUE(splashSeen) << "no splash on the screen before the main window";
    EXPECT_GE(sinceStart.elapsed(), kSplashMs) << "the main window was shown before the splash ended";

    // Drag the rectangle by its middle.
    const QPoint from = before->center();
    const QPoint to = from + QPoint(kDragX, kDragY);
    QStringList drag{"mousemove", "--sync", QString::number(from.x()), QString::number(from.y()), "sleep", "0.2",
                     "mousedown", "1", "sleep", "0.2"};
    for (int step = 1; step <= 4; ++step) {
        drag << "mousemove" << "--sync" << QString::number(from.x() + kDragX * step / 4)
             << QString::number(from.y() + kDragY * step / 4) << "sleep" << "0.1";
    }
    drag << "sleep" << "0.2" << "mouseup" << "1";
    ASSERT_TRUE(Xdotool(drag));
    const std::optional<QRect> after = WaitForField(
        kStepMs,
        [&](const QRect& r) {
            return wholeField(r) && std::abs(r.left() - (before->left() + kDragX)) <= 3 &&
                   std::abs(r.top() - (before->top() + kDragY)) <= 3;
        },
        why,
        // Selected, the field's line colour shows on the line-colour tool,
        // in the toolbars above the work area: the field, dragged down, is
        // looked for from its old top down.
        before->top());
    ASSERT_TRUE(after) << Text(why) << " (drag from " << from.x() << "," << from.y() << " to " << to.x() << ","
                       << to.y() << ")";

    // Ctrl+S writes the layout to its file.
    ASSERT_TRUE(Xdotool({"key", "ctrl+s"}));
    QElapsedTimer saving;
    saving.start();
    QByteArray saved;
    do {
        QThread::msleep(100);
        QFile file(layout);
        if (file.open(QIODevice::ReadOnly)) saved = file.readAll();
    } while (saved == original && saving.elapsed() < kStepMs);
    ASSERT_NE(saved, original) << "Ctrl+S did not save the layout within " << kStepMs << " ms";

    // Close from the File menu; a save prompt, should one come, is answered No.
    ASSERT_TRUE(Xdotool({"key", "alt+f", "sleep", "0.5", "key", "x"}));
    bool prompted = false;
    if (!editor.waitForFinished(3000)) {
        prompted = true;
        ASSERT_TRUE(Xdotool({"key", "n"}));
    }
    ASSERT_TRUE(editor.state() == QProcess::NotRunning || editor.waitForFinished(kStepMs))
        << "the editor did not end after Exit";
    EXPECT_EQ(editor.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(editor.exitCode(), 0);
    EXPECT_FALSE(prompted) << "the layout counted as changed after it was saved";

    // Key by key: only the moved field's position differs.
    QFile file(layout);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    saved = file.readAll();
    const std::vector<IniSection> was = ParseIni(original);
    const std::vector<IniSection> now = ParseIni(saved);
    ASSERT_EQ(now.size(), was.size()) << saved.toStdString();
    std::map<QString, std::pair<int, int>> moved;
    for (size_t s = 0; s < was.size(); ++s) {
        ASSERT_EQ(Text(now[s].name), Text(was[s].name));
        ASSERT_EQ(now[s].keys.size(), was[s].keys.size()) << "section " << Text(was[s].name);
        for (size_t k = 0; k < was[s].keys.size(); ++k) {
            const auto& [key, value] = was[s].keys[k];
            ASSERT_EQ(Text(now[s].keys[k].first), Text(key)) << "section " << Text(was[s].name);
            if (now[s].keys[k].second == value) continue;
            const bool position = key == QStringLiteral("位置X") || key == QStringLiteral("位置Y");
            EXPECT_TRUE(was[s].name == kMovedSection && position)
                << "[" << Text(was[s].name) << "] " << Text(key) << " changed from " << Text(value) << " to "
                << Text(now[s].keys[k].second);
            moved[key] = {value.toInt(), now[s].keys[k].second.toInt()};
        }
    }
    ASSERT_EQ(moved.size(), 2u) << "the field's position did not change in the file";
    const auto [oldX, newX] = moved[QStringLiteral("位置X")];
    const auto [oldY, newY] = moved[QStringLiteral("位置Y")];
    EXPECT_NEAR(newX - oldX, kDragMmX, 1);
    EXPECT_NEAR(newY - oldY, kDragMmY, 1);
    std::cout << "The editor's run took " << run.elapsed() << " ms" << std::endl;
}

// A print that fails says so: with the scheduler gone, Print from the File
// menu shows the print engine's box titled "印刷" over the editor's window
// (its transient owner); the box takes a key press as a user gives it, and
// the editor then goes on (Exit from the File menu ends it).
TEST_F(EditorRun, APrintWithTheSchedulerGoneShowsTheEnginesBoxOverTheWindow) {
    ASSERT_TRUE(dir.isValid());
    PrivateCupsServer cups;
    QString error;
    ASSERT_TRUE(cups.Start(error)) << Text(error);
    // The editor is started pointing at the scheduler's socket, where
    // nothing answers now.
    cups.Halt();
    ASSERT_NO_FATAL_FAILURE(WriteFiles());
    ASSERT_TRUE(StartXvfb());
    ASSERT_TRUE(Xdotool({"version"}));
    ASSERT_NO_FATAL_FAILURE(StartEditor());
    QString why;
    ASSERT_TRUE(WaitForField(kWindowShownMs, [](const QRect&) { return true; }, why)) << Text(why);
    QByteArray mainWindow;
    ASSERT_TRUE(Xdotool({"search", "--onlyvisible", "--name", "Pelma Velmora"}, &mainWindow));
    mainWindow = mainWindow.trimmed();
    ASSERT_FALSE(mainWindow.contains('\n')) << "more than one main window: " << mainWindow.toStdString();

    // The window takes the keys (no window manager gives it the focus).
    ASSERT_TRUE(Xdotool({"windowfocus", "--sync", QString::fromLatin1(mainWindow)}));
    ASSERT_TRUE(Xdotool({"key", "alt+f", "sleep", "0.5", "key", "p"}));
    QByteArray box;
    ASSERT_TRUE(Xdotool({"search", "--sync", "--onlyvisible", "--name", "^印刷$"}, &box)) << "no box came";
    box = box.trimmed();
    QByteArray owner;
    ASSERT_TRUE(XTool(QStringLiteral("xprop"), QStringLiteral("x11-utils"), {"-id", QString::fromLatin1(box),
                                                                            "WM_TRANSIENT_FOR"},
                      &owner));
    EXPECT_TRUE(owner.contains("0x" + QByteArray::number(mainWindow.toULongLong(), 16)))
        << "the box is not the main window's: " << owner.toStdString();

    // The box has the focus: Return presses its OK.
    ASSERT_TRUE(Xdotool({"key", "Return"}));
    QElapsedTimer closing;
    closing.start();
    while (Xdotool({"search", "--onlyvisible", "--name", "^印刷$"}) && closing.elapsed() < kStepMs) {
        QThread::msleep(100);
    }
    EXPECT_LT(closing.elapsed(), kStepMs) << "the box did not close on Return";

    ASSERT_TRUE(Xdotool({"windowfocus", "--sync", QString::fromLatin1(mainWindow)}));
    ASSERT_TRUE(Xdotool({"key", "alt+f", "sleep", "0.5", "key", "x"}));
    ASSERT_TRUE(editor.waitForFinished(kStepMs)) << "the editor did not end after Exit";
    EXPECT_EQ(editor.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(editor.exitCode(), 0);
}

// ombrel started on a display shows the print engine's box there when the
// page cannot be printed, and ends with the engine's result once a user has
// closed it.
TEST_F(EditorRun, OmbrelOnADisplayShowsTheEnginesBoxAndEndsWithItsResult) {
    ASSERT_TRUE(dir.isValid());
    ASSERT_TRUE(StartXvfb());
    QProcess ombrel;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("DISPLAY", display);
    environment.remove("QT_QPA_PLATFORM");
    environment.remove("WAYLAND_DISPLAY");
    ombrel.setProcessEnvironment(environment);
    ombrel.start(QStringLiteral(VELMORA_BIN_DIR "/ombrel"),
                 {"/x" + dir.filePath("missing.xml"), "/c" + dir.path()});
    ASSERT_TRUE(ombrel.waitForStarted(kToolMs)) << Text(ombrel.errorString());
    ASSERT_TRUE(Xdotool({"search", "--sync", "--onlyvisible", "--name", "^印刷$"})) << "no box came";
    EXPECT_EQ(ombrel.state(), QProcess::Running) << "ombrel ended before the box was closed";
    ASSERT_TRUE(Xdotool({"key", "Return"}));
    ASSERT_TRUE(ombrel.waitForFinished(kStepMs)) << "ombrel did not end when its box was closed";
    EXPECT_EQ(ombrel.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(ombrel.exitCode(), 1) << "the engine's result: the job file cannot be read";
}

}  // namespace
