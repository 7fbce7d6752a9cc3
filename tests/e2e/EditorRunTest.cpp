// The editor as a user runs it: the real program on a virtual X screen
// (Xvfb), started with a layout and its page on the command line, a field
// dragged with the mouse, the layout saved with Ctrl+S and the window closed
// from the File menu, all through synthesized input (xdotool). The saved
// file must differ from the original in that field's position and nowhere
// else.
//
// The test looks at the screen as the user does: it reads the X server's
// frame buffer to find the field (the only magenta outline on the page).

#include "EditorOnScreen.h"
#include "WindowManagerProbe.h"

#include "PrivateCupsServer.h"

#include <QElapsedTimer>
#include <QFile>
#include <QThread>

#include <chrono>
#include <cmath>
#include <iostream>
#include <map>

namespace {

// The program shows its splash for 2000 ms before the main window.
constexpr int kSplashMs = 2000;

// The drag, in screen pixels: at zoom 100 on a 96-dpi screen, 76 and 38
// pixels are 20.1 and 10.1 mm.
constexpr int kDragX = 76;
constexpr int kDragY = 38;
constexpr int kDragMmX = 20;
constexpr int kDragMmY = 10;

const QString kMovedSection = QStringLiteral("1");

using velmora::testsupport::PrivateCupsServer;

using EditorRun = EditorOnScreen;

TEST_F(EditorRun, AFieldDraggedAndSavedWithCtrlSMovesInTheFileAndNothingElseChanges) {
    QElapsedTimer run;
    run.start();
    ASSERT_NO_FATAL_FAILURE(WriteFiles());
    ASSERT_TRUE(StartScreen());

    QElapsedTimer sinceStart;
    sinceStart.start();
    ASSERT_NO_FATAL_FAILURE(StartEditor({"/l", layout, "/t", page}));

    // The splash comes first; the main window with the layout after it. The
    // rectangle is 40 x 20 mm at zoom 100 on a 96-dpi screen.
    ASSERT_TRUE(WaitForLayout());
    EXPECT_TRUE(splashSeen) << "no splash on the screen before the main window";
    EXPECT_GE(sinceStart.elapsed(), kSplashMs) << "the main window was shown before the splash ended";

    // Drag the rectangle by its middle.
    const QRect before = field;
    const QPoint from = before.center();
    const QPoint to = from + QPoint(kDragX, kDragY);
    ASSERT_TRUE(Drag(from, to));
    QString why;
    const std::optional<QRect> after = WaitForField(
        kStepMs,
        [&](const QRect& r) {
            return std::abs(r.width() - before.width()) <= 3 && std::abs(r.height() - before.height()) <= 3 &&
                   std::abs(r.left() - (before.left() + kDragX)) <= 3 &&
                   std::abs(r.top() - (before.top() + kDragY)) <= 3;
        },
        why,
        // Selected, the field's line colour shows on the line-colour tool,
        // in the toolbars above the work area: the field, dragged down, is
        // looked for from its old top down.
        before.top());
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

    // Close from the File menu; a save prompt, should one come, is answered
    // No. The prompt is a window the editor did not show with its menu open;
    // an editor slow to end (a sanitized build checks for leaks as it ends)
    // has shown none.
    ASSERT_TRUE(Xdotool({"key", "alt+f", "sleep", "0.5"}));
    const std::vector<ScreenWindow> withMenu = EditorWindows();
    ASSERT_TRUE(Xdotool({"key", "x"}));
    bool prompted = false;
    QElapsedTimer closing;
    closing.start();
    while (!editor.waitForFinished(200) && closing.elapsed() < kStepMs) {
        QString none;
        if (WaitForNewWindow(withMenu, 0, none)) {
            prompted = true;
            ASSERT_TRUE(Xdotool({"key", "n"}));
            break;
        }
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

// The splash is on the screen its two seconds from the moment the user can
// see it, not from the moment the program asked for it: a window manager of
// the test's own puts it on the screen half a second late, as a busy desktop
// may, and notes from the X server's side when it is first exposed and when
// it goes, and when the main window comes.
TEST_F(EditorRun, TheSplashStaysTwoSecondsFromWhenItIsOnTheScreen) {
    using namespace std::chrono_literals;
    ASSERT_NO_FATAL_FAILURE(WriteFiles());
    ASSERT_TRUE(StartScreen());
    const std::string splashTitle = QStringLiteral("ﾊﾞｰｼﾞｮﾝ情報").toStdString();
    WindowManagerProbe manager;
    std::string why;
    ASSERT_TRUE(manager.Start(screen.Display().toStdString(), 500ms, {splashTitle}, why)) << why;
    ASSERT_NO_FATAL_FAILURE(StartEditor({"/l", layout}));

    // The splash's and the main window's times, once the main window is up.
    const auto find = [&](const std::function<bool(const ManagedWindow&)>& which) -> std::optional<ManagedWindow> {
        for (const ManagedWindow& w : manager.Windows()) {
            if (which(w)) return w;
        }
        return std::nullopt;
    };
    const auto isSplash = [&](const ManagedWindow& w) { return w.title == splashTitle; };
    const auto isMain = [](const ManagedWindow& w) { return w.title.rfind("Pelma Velmora", 0) == 0; };
    QElapsedTimer waited;
    waited.start();
    std::optional<ManagedWindow> splash, main;
    while (waited.elapsed() < kWindowShownMs) {
        splash = find(isSplash);
        main = find(isMain);
        if (main && main->exposed && splash && splash->unmapped) break;
        ASSERT_EQ(editor.state(), QProcess::Running) << "the editor ended with " << editor.exitCode();
        QThread::msleep(50);
    }
    ASSERT_TRUE(splash && splash->exposed) << "the splash was never on the screen";
    ASSERT_TRUE(splash->unmapped) << "the splash never went";
    ASSERT_TRUE(main && main->mapped) << "no main window within " << kWindowShownMs << " ms";
    const auto ms = [](ManagedWindow::Time from, ManagedWindow::Time to) {
        return std::chrono::duration_cast<std::chrono::milliseconds>(to - from).count();
    };
    // Events reach the test a little apart from the program, the more so
    // on a busy machine; a splash timed from its request would go 500 ms
    // early.
    constexpr long kLeeway = 100;
    EXPECT_GE(ms(*splash->exposed, *splash->unmapped), kSplashMs - kLeeway)
        << "the splash went that many ms after it was first on the screen ("
        << ms(*splash->requested, *splash->exposed) << " ms after the program asked for it)";
    EXPECT_GE(ms(*splash->exposed, *main->mapped), kSplashMs - kLeeway)
        << "the main window came that many ms after the splash was first on the screen";
}

// A print that fails says so: with the scheduler gone, Print from the File
// menu shows the print engine's box titled "印刷" over the editor's window
// (its transient owner); the box takes a key press as a user gives it, and
// the editor then goes on (Exit from the File menu ends it).
TEST_F(EditorRun, APrintWithTheSchedulerGoneShowsTheEnginesBoxOverTheWindow) {
    PrivateCupsServer cups;
    QString error;
    ASSERT_TRUE(cups.Start(error)) << Text(error);
    // The editor is started pointing at the scheduler's socket, where
    // nothing answers now.
    cups.Halt();
    ASSERT_NO_FATAL_FAILURE(WriteFiles());
    ASSERT_TRUE(StartScreen());
    ASSERT_NO_FATAL_FAILURE(StartEditor({"/l", layout, "/t", page}));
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
    ASSERT_TRUE(XTool(QStringLiteral("xprop"), QStringLiteral("x11-utils"),
                      {"-id", QString::fromLatin1(box), "WM_TRANSIENT_FOR"}, &owner));
    EXPECT_TRUE(owner.contains("0x" + QByteArray::number(mainWindow.toULongLong(), 16)))
        << "the box is not the main window's: " << owner.toStdString();

    // The box takes the focus itself, a moment after it is on the screen
    // (no window manager is there to give it); Return then presses its OK.
    QElapsedTimer focusing;
    focusing.start();
    QByteArray focused;
    while (Xdotool({"getwindowfocus"}, &focused) && focused.trimmed() != box && focusing.elapsed() < kStepMs) {
        QThread::msleep(50);
    }
    ASSERT_EQ(focused.trimmed(), box) << "the box never took the focus";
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
    ASSERT_TRUE(StartScreen());
    QProcess ombrel;
    ombrel.setProcessEnvironment(screen.Environment());
    ombrel.start(QStringLiteral(VELMORA_BIN_DIR "/ombrel"),
                 {"/x" + dir.filePath("missing.xml"), "/c" + dir.path()});
    ASSERT_TRUE(ombrel.waitForStarted(kStepMs)) << Text(ombrel.errorString());
    ASSERT_TRUE(Xdotool({"search", "--sync", "--onlyvisible", "--name", "^印刷$"})) << "no box came";
    EXPECT_EQ(ombrel.state(), QProcess::Running) << "ombrel ended before the box was closed";
    ASSERT_TRUE(Xdotool({"key", "Return"}));
    ASSERT_TRUE(ombrel.waitForFinished(kStepMs)) << "ombrel did not end when its box was closed";
    EXPECT_EQ(ombrel.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(ombrel.exitCode(), 1) << "the engine's result: the job file cannot be read";
}

// quessa started on a display with a job whose layout holds sections no
// reader reaches by their names, one named by a megabyte of zeros and a 7
// and one without a name: the preview engine's warning box names them, each
// cut to a readable length, lies on the screen whole and closes on Return;
// the preview window follows, and quessa ends with 0 once it is closed.
TEST_F(EditorRun, QuessaOnADisplayTellsSectionsOfAnyNameInABoxThatFitsTheScreen) {
    QString text = kLayoutText;
    text.insert(text.indexOf(QStringLiteral("[Print]")),
                u'[' + QString(1 << 20, u'0') +
                    QStringLiteral("7]\n属性=円\n[]\n属性=四角\n位置X=10\n位置Y=200\n幅=5\n高さ=5\n"));
    ASSERT_NO_FATAL_FAILURE(WriteFiles(text));
    const QString job = work + QStringLiteral("/LAY/moved.xml");
    QFile jobFile(job);
    ASSERT_TRUE(jobFile.open(QIODevice::WriteOnly));
    jobFile.write("<?xml version=\"1.0\" encoding=\"shift-jis\"?>\r\n<Plot>\r\n<DrawingList>\r\n<Drawing>\r\n"
                  "<SerialNo>1</SerialNo>\r\n<FileName Type=\"0\">\"TIFF\\page.tif\"</FileName>\r\n"
                  "<Copies>1</Copies>\r\n<Layout>moved</Layout>\r\n</Drawing>\r\n</DrawingList>\r\n"
                  "<PrintJobList Mode=\"1\" />\r\n</Plot>\r\n");
    jobFile.close();
    ASSERT_TRUE(StartScreen());

    QProcess quessa;
    QProcessEnvironment environment = screen.Environment();
    environment.insert("VELMORA_REGISTRY", dir.filePath("registry.ini"));
    quessa.setProcessEnvironment(environment);
    quessa.start(QStringLiteral(VELMORA_BIN_DIR "/quessa"), {"/x" + job, "/c" + work + "/LAY"});
    ASSERT_TRUE(quessa.waitForStarted(kStepMs)) << Text(quessa.errorString());

    QByteArray found;
    ASSERT_TRUE(Xdotool({"search", "--sync", "--onlyvisible", "--name", "^印刷プレビュー$"}, &found)) << "no box came";
    const QString box = QString::fromLatin1(found.trimmed().split('\n').front());
    QByteArray geometry;
    ASSERT_TRUE(Xdotool({"getwindowgeometry", "--shell", box}, &geometry));
    std::map<QByteArray, int> place;
    for (const QByteArray& line : geometry.split('\n')) {
        const qsizetype eq = line.indexOf('=');
        if (eq > 0) place[line.left(eq)] = line.mid(eq + 1).toInt();
    }
    const QRect onScreen(place["X"], place["Y"], place["WIDTH"], place["HEIGHT"]);
    EXPECT_TRUE(QRect(0, 0, VirtualScreen::kWidth, VirtualScreen::kHeight).contains(onScreen))
        << "the box lies at " << onScreen.x() << ", " << onScreen.y() << ", " << onScreen.width() << " x "
        << onScreen.height() << " pixels, beyond the screen";
    EXPECT_LT(onScreen.height(), 400) << "a box of " << onScreen.height() << " pixels for two names";

    // The box takes the focus itself; Return presses its OK, and the
    // preview window, a dialog, closes on Esc.
    const auto pressOn = [&](const QString& window, const char* key) {
        QElapsedTimer focusing;
        focusing.start();
        QByteArray focused;
        while (Xdotool({"getwindowfocus"}, &focused) && QString::fromLatin1(focused.trimmed()) != window &&
               focusing.elapsed() < kStepMs) {
            QThread::msleep(50);
        }
        ASSERT_EQ(QString::fromLatin1(focused.trimmed()), window) << "the window never took the focus";
        ASSERT_TRUE(Xdotool({"key", key}));
    };
    ASSERT_NO_FATAL_FAILURE(pressOn(box, "Return"));
    // The preview window bears the box's title.
    QString preview;
    QElapsedTimer waited;
    waited.start();
    while (preview.isEmpty() && waited.elapsed() < kStepMs) {
        QByteArray ids;
        if (Xdotool({"search", "--onlyvisible", "--name", "^印刷プレビュー$"}, &ids)) {
            for (const QByteArray& id : ids.trimmed().split('\n')) {
                if (QString::fromLatin1(id) != box) preview = QString::fromLatin1(id);
            }
        }
        if (preview.isEmpty()) QThread::msleep(100);
    }
    ASSERT_FALSE(preview.isEmpty()) << "no preview window came";
    ASSERT_NO_FATAL_FAILURE(pressOn(preview, "Escape"));
    ASSERT_TRUE(quessa.waitForFinished(kStepMs)) << "quessa did not end when its window was closed";
    EXPECT_EQ(quessa.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(quessa.exitCode(), 0);
}

}  // namespace
