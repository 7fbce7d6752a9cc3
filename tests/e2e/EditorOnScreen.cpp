/*
 * Runs the editor on a virtual screen of its own, finds the layout there by the colour of one
 * field, and works the mouse through xdotool. A test calls WriteFiles, StartScreen, StartEditor
 * and WaitForLayout in that order; the last one stores the field's place and the page corner, from
 * which AtMm turns millimetres into screen points. The layout, the picture, the registry file and
 * the screen's directory share one temporary directory. The waits poll about every 100 ms until
 * their time is up and look at least once.
 */
#include "EditorOnScreen.h"

#include "InstanceName.h"

#include "platform/system/CodePage.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QThread>

#include <algorithm>
#include <cmath>

namespace {

// Covers the start of the process only; its window is awaited separately in WaitForLayout.
constexpr int kToolMs = 10000;
// Xvfb may take long to name its display on loaded cores, which is no fault
// of the editor: ctest gives every window test 300 s (tests/e2e/
// CMakeLists.txt), and the longest of them needs about two minutes of it once
// its screen is up, so the screen may take two minutes to come up.
constexpr int kScreenStartMs = 120000;
// A picture of the screen waits for it to settle this long at most: on
// loaded cores the screen may take seconds to settle after the editor came
// up. A screen that settles is taken at once.
constexpr int kSettleMs = 10000;
// The splash is a small window: more than this many pixels lit, and fewer
// than the main window's.
constexpr qsizetype kSplashPixels = 10000;
// Half of 1024 x 768, that is 393216. A screen without the field and with a lit count between the
// two limits is taken for the splash.
constexpr qsizetype kMainWindowPixels = 1024 * 768 / 2;
// The rectangle, 40 x 20 mm, on the screen.
constexpr int kFieldWidthPx = 151;
// Both sizes come from about 3.78 pixels to the millimetre: 40 mm give 151, 20 mm give 76. They
// have to change together with the size in section [1] of kLayoutText.
constexpr int kFieldHeightPx = 76;

}  // namespace

// Section [1] is the rectangle of 40 x 20 mm that WaitForLayout measures. The lines end in \n
// here; WriteFiles turns them into \r\n and into the system code page.
const QString EditorOnScreen::kLayoutText = QString::fromUtf16(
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
    u"PrintAddPageOrder=1\nPrintVaguePutField=0\nPrintPercent=100\nPrintPercentPosi=2\n");

// Decodes from the system code page before splitting. Sections and keys keep their order and their
// duplicates; empty lines are skipped, and lines before the first section are dropped.
std::vector<IniSection> ParseIni(const QByteArray& bytes) {
    std::vector<IniSection> sections;
    for (const QString& raw : CodePage::FromSystem(bytes).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts)) {
        if (raw.startsWith(u'[') && raw.endsWith(u']')) {
            sections.push_back({raw.mid(1, raw.size() - 2), {}});
        } else if (!sections.empty()) {
            // Splits at the first equals sign, so "a=b=c" gives the key "a" and the value "b=c".
            // Without one, left(-1) returns the whole line, which becomes a key with an empty
            // value.
            const qsizetype eq = raw.indexOf(u'=');
            sections.back().keys.emplace_back(raw.left(eq), eq < 0 ? QString() : raw.mid(eq + 1));
        }
    }
    return sections;
}

// The first match wins. If a section name occurs twice, the later one is searched too when the
// earlier lacks the key. A key with an empty value returns an empty string, a missing key nothing.
std::optional<QString> IniValue(const std::vector<IniSection>& sections, const QString& section,
                                const QString& key) {
    for (const IniSection& s : sections) {
        if (s.name != section) continue;
        for (const auto& [k, v] : s.keys) {
            if (k == key) return v;
        }
    }
    return std::nullopt;
}

std::string Text(const QString& s) { return s.toStdString(); }

// The screen gets a path inside dir, so dir has to be declared before it in the class. The
// directory at that path is made in the body, ahead of StartScreen.
EditorOnScreen::EditorOnScreen() : screen(dir.filePath(QStringLiteral("fb"))) {
    work = dir.filePath("work");
    for (const char* sub : {"LAY", "TIFF", "TEMP"}) QDir().mkpath(work + "/" + sub);
    QDir().mkpath(dir.filePath("fb"));
    layout = work + "/LAY/moved.lay";
    // The name has to agree with the picture named in the [config] section of kLayoutText.
    page = work + "/TIFF/page.tif";
}

// The body runs before the members are destroyed, so a running editor is ended while its screen
// and its files still exist.
EditorOnScreen::~EditorOnScreen() {
    if (editor.state() != QProcess::NotRunning) {
        editor.kill();
        editor.waitForFinished(5000);
    }
}

// A failed ASSERT only leaves this function, so the caller has to check for a fatal failure before
// going on.
void EditorOnScreen::WriteFiles(const QString& layoutText) {
    ASSERT_TRUE(dir.isValid());
    QFile file(layout);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // Keeps the exact bytes of the file, after both conversions.
    original = CodePage::ToSystem(QString(layoutText).replace(u'\n', QStringLiteral("\r\n")));
    file.write(original);
    file.close();
    // QFile::copy does not overwrite, so a second call in the same directory fails here.
    ASSERT_TRUE(QFile::copy(QStringLiteral(VELMORA_SAMPLES "/TIFF/sample.tif"), page));
    QFile registry(dir.filePath("registry.ini"));
    ASSERT_TRUE(registry.open(QIODevice::WriteOnly));
    // StartEditor passes this file's path in VELMORA_REGISTRY. DataPath is the directory that
    // holds LAY, TIFF and TEMP.
    registry.write("[SOFTWARE\\ORVIK\\PelmaSolution\\Velmora]\r\nDataPath=" + work.toUtf8() +
                   "\r\nVersion=1.0.0\r\nBuild_Number=0001\r\n");
}

::testing::AssertionResult EditorOnScreen::StartScreen() {
    QString why;
    if (!screen.Start(why, kScreenStartMs)) return ::testing::AssertionFailure() << Text(why);
    // Asking for the version moves nothing, but a missing xdotool is reported here and not at the
    // first click.
    return Xdotool({"version"});
}

::testing::AssertionResult EditorOnScreen::Xdotool(const QStringList& arguments, QByteArray* out) {
    return XTool(QStringLiteral("xdotool"), QStringLiteral("xdotool"), arguments, out);
}

::testing::AssertionResult EditorOnScreen::XTool(const QString& program, const QString& package,
                                                 const QStringList& arguments, QByteArray* out) {
    QString why;
    if (!screen.Run(program, package, arguments, why, out)) return ::testing::AssertionFailure() << Text(why);
    return ::testing::AssertionSuccess();
}

void EditorOnScreen::StartEditor(const QStringList& arguments,
                                 const std::vector<std::pair<QString, QString>>& added) {
    // Starts from the screen's environment, so that the editor opens on that screen.
    QProcessEnvironment environment = screen.Environment();
    environment.insert("VELMORA_REGISTRY", dir.filePath("registry.ini"));
    environment.insert("VELMORA_INSTANCE_NAME",
                       velmora::testsupport::TestInstanceName("e2e"));
    // Inserted last, so a test can replace the values set above as well as add new ones.
    for (const auto& [name, value] : added) environment.insert(name, value);
    editor.setProcessEnvironment(environment);
    editor.setProcessChannelMode(QProcess::ForwardedChannels);
    editor.start(QStringLiteral(VELMORA_BIN_DIR "/velmora"), arguments);
    ASSERT_TRUE(editor.waitForStarted(kToolMs)) << Text(editor.errorString());
}

// Returns the field's rectangle once accept agrees to it. Otherwise why tells whether the editor
// ended, the screen could not be read or the time ran out, in the last case with what was seen
// last.
std::optional<QRect> EditorOnScreen::WaitForField(int ms, const std::function<bool(const QRect&)>& accept,
                                                  QString& why, int top) {
    QElapsedTimer waited;
    waited.start();
    std::optional<QRect> last;
    qsizetype lit = -1;  // of the last screen read without the field
    do {
        if (editor.state() == QProcess::NotRunning) {
            why = QStringLiteral("the editor ended with %1").arg(editor.exitCode());
            return std::nullopt;
        }
        const std::optional<Frame> frame = screen.Read(why);
        if (!frame) return std::nullopt;
        // Replaced at each look, so it becomes empty again if the field disappears.
        last = frame->Around(kFieldColour, top);
        if (last && accept(*last)) return last;
        // A small window without the layout: the splash.
        if (!last) {
            // Counted only while the field is missing; -1 in the report means that no such screen
            // was read. splashSeen is a member and stays set for later calls.
            lit = frame->Lit();
            if (lit > kSplashPixels && lit < kMainWindowPixels) splashSeen = true;
        }
        QThread::msleep(100);
    } while (waited.elapsed() < ms);
    why = QStringLiteral("the field was not where it should be within %1 ms; ").arg(ms);
    why += last ? QStringLiteral("last seen at (%1, %2), %3 x %4 pixels")
                      .arg(last->x()).arg(last->y()).arg(last->width()).arg(last->height())
                : QStringLiteral("not on the screen");
    // What the screen showed instead: nothing, the splash or a box, or a
    // window the size of the main window.
    why += QStringLiteral(" (%1 pixels lit at the last look; the splash %2)")
               .arg(lit)
               .arg(splashSeen ? QStringLiteral("was seen") : QStringLiteral("was not seen"));
    return std::nullopt;
}

::testing::AssertionResult EditorOnScreen::WaitForLayout() {
    QString why;
    const std::optional<QRect> seen = WaitForField(
        kWindowShownMs,
        [](const QRect& r) {
            // Three pixels of tolerance accept widths from 148 to 154 and heights from 73 to 79; a
            // rectangle that is only partly drawn beyond that keeps the wait going.
            return std::abs(r.width() - kFieldWidthPx) <= 3 && std::abs(r.height() - kFieldHeightPx) <= 3;
        },
        why);
    if (!seen) return ::testing::AssertionFailure() << Text(why);
    field = *seen;
    // Goes back from the field's corner by its known distance from the page corner. AtMm has no
    // meaning before this is set.
    pageCorner = field.topLeft() - QPoint(static_cast<int>(std::lround(kFieldLeftMm * kPixelsPerMm)),
                                          static_cast<int>(std::lround(kFieldTopMm * kPixelsPerMm)));
    return ::testing::AssertionSuccess();
}

// Rounds to the nearest pixel. The result holds for the page position found by WaitForLayout;
// after scrolling or zooming the stored corner no longer fits.
QPoint EditorOnScreen::AtMm(double x, double y) const {
    return pageCorner + QPoint(static_cast<int>(std::lround(x * kPixelsPerMm)),
                               static_cast<int>(std::lround(y * kPixelsPerMm)));
}

std::vector<ScreenWindow> EditorOnScreen::EditorWindows() {
    QString why;
    return screen.WindowsOf(editor.processId(), why);
}

// The caller has to take the known list before the action that opens the window, or the new window
// would count as old. Windows are compared by id alone.
std::optional<ScreenWindow> EditorOnScreen::WaitForNewWindow(const std::vector<ScreenWindow>& known, int ms,
                                                             QString& why) {
    QElapsedTimer waited;
    waited.start();
    do {
        for (const ScreenWindow& w : EditorWindows()) {
            const bool old = std::any_of(known.begin(), known.end(), [&](const ScreenWindow& k) { return k.id == w.id; });
            if (!old) return w;
        }
        QThread::msleep(100);
    } while (waited.elapsed() < ms);
    why = QStringLiteral("no new window of the editor within %1 ms").arg(ms);
    return std::nullopt;
}

// Returns false if the window is still listed when the time is up.
bool EditorOnScreen::WaitUntilGone(const ScreenWindow& window, int ms) {
    QElapsedTimer waited;
    waited.start();
    do {
        const std::vector<ScreenWindow> now = EditorWindows();
        if (std::none_of(now.begin(), now.end(), [&](const ScreenWindow& w) { return w.id == window.id; })) return true;
        QThread::msleep(100);
    } while (waited.elapsed() < ms);
    return false;
}

namespace {

// xdotool runs several commands from one call, so the pause, in seconds, is part of the chain and
// gives the editor time to react to the move.
QStringList MoveArguments(QPoint at, const char* pause = "0.2") {
    return {"mousemove", QString::number(at.x()), QString::number(at.y()), "sleep", pause};
}

}  // namespace

::testing::AssertionResult EditorOnScreen::MoveTo(QPoint at) { return Xdotool(MoveArguments(at)); }

::testing::AssertionResult EditorOnScreen::Click(QPoint at, int button) {
    return Xdotool(MoveArguments(at) + QStringList{"click", QString::number(button), "sleep", "0.3"});
}

::testing::AssertionResult EditorOnScreen::Drag(QPoint from, QPoint to) {
    // The whole drag is one xdotool call, with the button down from the first point to the last.
    QStringList drag = MoveArguments(from) + QStringList{"mousedown", "1", "sleep", "0.2"};
    // Four steps give the editor several moves to follow. Multiplying before dividing makes the
    // last step land exactly on the target: a distance of 100 gives 25, 50, 75 and 100.
    for (int step = 1; step <= 4; ++step) drag << MoveArguments(from + (to - from) * step / 4, "0.1");
    drag << "sleep" << "0.2" << "mouseup" << "1" << "sleep" << "0.3";
    return Xdotool(drag);
}

::testing::AssertionResult EditorOnScreen::Hover(QPoint at) {
    // Starts one pixel off, so that the second move is a real motion even if the pointer already
    // stood at the point.
    return Xdotool(MoveArguments(at - QPoint(1, 1), "0.1") + MoveArguments(at, "0.3"));
}

std::optional<Frame> EditorOnScreen::Picture() {
    QString why;
    std::optional<Frame> frame = screen.Settled(kSettleMs, why);
    // Records a failure but does not stop the test; the caller still has to check for an empty
    // result before using the picture.
    EXPECT_TRUE(frame.has_value()) << Text(why);
    return frame;
}
