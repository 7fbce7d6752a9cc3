// The editor's window as a user drives it, on a virtual screen of its own:
// the pointer stays free for every other window and program, modal windows
// included; a drawing tool clicked again goes up; a value typed into a
// toolbar box and not applied yet is taken by Print and by a menu that
// opens; a zoom typed into the zoom box is applied however the box is left;
// a PDF page too large is refused with its reason and the editor goes on.
//
// The test finds the tools it clicks as a user does, by sight: a tool pressed
// from the Field menu is the one button of the bars that changes, the
// position box is the one box that changes when a field is selected.

#include "EditorOnScreen.h"
#include "TestPdf.h"

#include "common/ToolCatalogue.h"
#include "common/ToolIds.h"
#include "platform/controls/ToolbarLayoutFile.h"
#include "platform/system/CodePage.h"

#include <QElapsedTimer>
#include <QFile>
#include <QThread>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>

namespace {

constexpr int kDialogMs = 10000;
constexpr int kExitMs = 5000;
// The main window is at its design size, 1024 x 768; the splash and the
// menus are smaller.
constexpr int kMainWindowWidth = 800;
// A button of a bar, or a box, is smaller than this either way.
constexpr int kLargestTool = 200;
// Where a message box keeps its buttons: along its bottom.
constexpr int kButtonRowHeight = 40;

class EditorWindow : public EditorOnScreen {
protected:
    // The screen, the files and the editor on the layout, its main window
    // up with the rectangle on the page.
    void StartOnLayout() {
        ASSERT_NO_FATAL_FAILURE(WriteFiles());
        ASSERT_TRUE(StartScreen());
        ASSERT_NO_FATAL_FAILURE(StartEditor({"/l", layout}));
        ASSERT_TRUE(WaitForLayout());
        ASSERT_NO_FATAL_FAILURE(FindMainWindow());
    }

    void FindMainWindow() {
        QElapsedTimer waited;
        waited.start();
        do {
            for (const ScreenWindow& w : EditorWindows()) {
                if (w.place.width() >= kMainWindowWidth) {
                    main = w;
                    // With no window manager a window gets the keys once it
                    // is clicked.
                    ASSERT_TRUE(Picture());
                    ASSERT_TRUE(Click(StatusBarPoint()));
                    return;
                }
            }
            QThread::msleep(100);
        } while (waited.elapsed() < kWindowShownMs);
        FAIL() << "no main window within " << kWindowShownMs << " ms";
    }

    // The menu bar and the toolbars: the window above the horizontal
    // ruler, which lies just above the page.
    QRect Bars() const {
        return QRect(main.place.topLeft(), QPoint(main.place.right(), pageCorner.y() - 21));
    }

    // The layout's rectangle as the page shows it at `zoom` %: 40 x 20 mm,
    // 100 mm from the page's left edge, within a step's time.
    std::optional<QRect> WaitForRectangleAt(int zoom, QString& why) {
        const double pixelsPerMm = kPixelsPerMm * zoom / 100;
        return WaitForField(
            kStepMs,
            [&](const QRect& r) {
                return std::abs(r.width() - 40 * pixelsPerMm) <= 3 && std::abs(r.height() - 20 * pixelsPerMm) <= 3 &&
                       std::abs(r.left() - (pageCorner.x() + kFieldLeftMm * pixelsPerMm)) <= 3;
            },
            why, Bars().bottom());
    }

    // The pointer on the status bar: off the page and the bars, where it
    // changes nothing the test looks at.
    ::testing::AssertionResult PointerAway() { return MoveTo(StatusBarPoint()); }
    QPoint StatusBarPoint() const { return main.place.bottomRight() - QPoint(40, 8); }

    ::testing::AssertionResult PointerFree() {
        QString why;
        if (screen.PointerGrabbable(why)) return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << Text(why);
    }

    // What of the bars changes between two pictures: one tool or box,
    // nothing else.
    ::testing::AssertionResult OneToolChanged(const Frame& before, const Frame& after, QRect& tool) {
        const std::optional<QRect> changed = after.ChangedFrom(before, Bars());
        if (!changed) return ::testing::AssertionFailure() << "nothing changed on the bars";
        if (changed->width() > kLargestTool || changed->height() > kLargestTool) {
            return ::testing::AssertionFailure() << "more than one tool changed on the bars: " << changed->width()
                                                 << " x " << changed->height() << " pixels at (" << changed->x()
                                                 << ", " << changed->y() << ")";
        }
        tool = *changed;
        return ::testing::AssertionSuccess();
    }

    // The rectangle tool's button: pressed from the Field menu, it is what
    // changes on the bars. It is released again by a click on the page
    // (a drawing tool makes nothing of a click without a drag, and goes up).
    // `up` is the bars' picture with the tool up.
    void FindRectangleTool(QRect& button, std::optional<Frame>& up) {
        ASSERT_TRUE(PointerAway());
        up = Picture();
        ASSERT_TRUE(up);
        ASSERT_TRUE(Xdotool({"key", "alt+d", "sleep", "0.5", "key", "q", "sleep", "0.3"}));
        const std::optional<Frame> down = Picture();
        ASSERT_TRUE(down);
        ASSERT_TRUE(OneToolChanged(*up, *down, button)) << "(the rectangle tool pressed from the Field menu)";
        ASSERT_TRUE(Click(AtMm(180, 60)));
        ASSERT_TRUE(PointerAway());
        ASSERT_TRUE(ToolLooksUp(*up, button));
    }

    ::testing::AssertionResult ToolLooksUp(const Frame& up, const QRect& button) {
        const std::optional<Frame> now = Picture();
        if (!now) return ::testing::AssertionFailure() << "no picture of the screen";
        if (now->ChangedFrom(up, button)) return ::testing::AssertionFailure() << "the tool is down";
        return ::testing::AssertionSuccess();
    }

    // The button along the bottom of a message box: the rightmost thing on
    // its bottom row that is not the box's background.
    std::optional<QPoint> ButtonOf(const ScreenWindow& box) {
        const std::optional<Frame> frame = Picture();
        if (!frame) return std::nullopt;
        const QRect row(box.place.left() + 2, box.place.bottom() - kButtonRowHeight, box.place.width() - 4,
                        kButtonRowHeight - 2);
        const quint32 background = frame->Pixel(row.left(), row.bottom());
        const auto columnUsed = [&](int x) {
            for (int y = row.top(); y <= row.bottom(); ++y) {
                if (frame->Pixel(x, y) != background) return true;
            }
            return false;
        };
        int right = row.right();
        while (right >= row.left() && !columnUsed(right)) --right;
        if (right < row.left()) return std::nullopt;
        int left = right;
        while (left > row.left() && columnUsed(left - 1)) --left;
        int top = row.bottom(), bottom = row.top();
        for (int y = row.top(); y <= row.bottom(); ++y) {
            for (int x = left; x <= right; ++x) {
                if (frame->Pixel(x, y) == background) continue;
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
        }
        return QPoint((left + right) / 2, (top + bottom) / 2);
    }

    // A file dialog (or any modal window) comes up on `keys`; while it is
    // up another client can take the pointer; Esc closes it.
    void DialogLeavesThePointerFree(const QStringList& keys, const char* what) {
        const std::vector<ScreenWindow> known = EditorWindows();
        ASSERT_TRUE(Xdotool(keys));
        QString why;
        const std::optional<ScreenWindow> dialog = WaitForNewWindow(known, kDialogMs, why);
        ASSERT_TRUE(dialog) << Text(why) << " (" << what << ")";
        ASSERT_TRUE(Picture());
        EXPECT_TRUE(PointerFree()) << "while " << what << " is up";
        ASSERT_TRUE(Xdotool({"key", "Escape"}));
        EXPECT_TRUE(WaitUntilGone(*dialog, kStepMs)) << what << " did not close on Esc";
    }

    // Closes the window from the File menu: true when it closed without
    // asking to save (the layout is as it was opened).
    ::testing::AssertionResult ExitsWithoutSavePrompt() {
        if (!Xdotool({"key", "alt+f", "sleep", "0.5", "key", "x"})) {
            return ::testing::AssertionFailure() << "the File menu's Exit could not be chosen";
        }
        if (!editor.waitForFinished(kExitMs)) {
            Xdotool({"key", "n"});
            return ::testing::AssertionFailure() << "the editor asked to save: the layout was changed";
        }
        if (editor.exitStatus() != QProcess::NormalExit || editor.exitCode() != 0) {
            return ::testing::AssertionFailure() << "the editor ended with " << editor.exitCode();
        }
        return ::testing::AssertionSuccess();
    }

    // Bars of a layout file of the user's own: the standard bar with
    // `standard` (the rectangle tool and Print beside it), the common
    // property bar with `common` (the box "位置X" alone), the other bars
    // empty.
    void WriteToolbarLayout(const QStringList& standard = {ToolId::NewSqr, ToolId::Print},
                            const QStringList& common = {ToolId::PosX}) {
        ToolbarLayout arranged = DesignToolbarLayout();
        for (ToolBarDefinition& bar : arranged.Bars) {
            if (bar.IsMenuBar) continue;
            if (bar.Name == ToolBarName::Standard) {
                bar.Entries = standard;
            } else if (bar.Name == ToolBarName::CommonProp) {
                bar.Entries = common;
            } else {
                bar.Entries.clear();
            }
        }
        WriteToolbarLayoutFile(work + QStringLiteral("/Velmora.atb"), arranged);
    }

    // Where the Edit menu's title lies on the menu bar: its menu drops down
    // from it.
    void FindEditMenuTitle(QPoint& title) {
        const std::vector<ScreenWindow> known = EditorWindows();
        ASSERT_TRUE(Xdotool({"key", "alt+e"}));
        QString why;
        const std::optional<ScreenWindow> menu = WaitForNewWindow(known, kDialogMs, why);
        ASSERT_TRUE(menu) << Text(why) << " (the Edit menu)";
        title = menu->place.topLeft() + QPoint(12, -8);
        ASSERT_TRUE(Xdotool({"key", "Escape", "sleep", "0.2", "key", "Escape"}));
        ASSERT_TRUE(WaitUntilGone(*menu, kStepMs));
    }

    // The editor on the layout with bars of the user's own
    // (WriteToolbarLayout), its main window up and the rectangle tool's
    // button found (FindRectangleTool).
    void StartWithBars(const QStringList& standard, const QStringList& common, QRect& rectangleTool,
                       std::optional<Frame>& up) {
        ASSERT_NO_FATAL_FAILURE(WriteFiles());
        WriteToolbarLayout(standard, common);
        ASSERT_TRUE(StartScreen());
        ASSERT_NO_FATAL_FAILURE(StartEditor({"/l", layout}));
        ASSERT_TRUE(WaitForLayout());
        ASSERT_NO_FATAL_FAILURE(FindMainWindow());
        ASSERT_NO_FATAL_FAILURE(FindRectangleTool(rectangleTool, up));
    }

    // With that arrangement: the rectangle selected, its position shown in
    // the box `box`; `print` is the Print button, right beside the
    // rectangle tool.
    void SelectTheRectangle(QRect& box, QPoint& print) {
        QRect rectangleTool;
        std::optional<Frame> unselected;
        ASSERT_NO_FATAL_FAILURE(StartWithBars({ToolId::NewSqr, ToolId::Print}, {ToolId::PosX}, rectangleTool, unselected));
        print = rectangleTool.center() + QPoint(rectangleTool.width() + 2, 0);

        ASSERT_TRUE(Click(field.center()));
        ASSERT_TRUE(PointerAway());
        const std::optional<Frame> selected = Picture();
        ASSERT_TRUE(selected);
        ASSERT_TRUE(OneToolChanged(*unselected, *selected, box)) << "(the rectangle selected)";
    }

    // A new position typed into the box and not applied yet.
    ::testing::AssertionResult TypeInto(const QRect& box, const QString& typed) {
        if (!Click(box.center())) return ::testing::AssertionFailure() << "the box could not be clicked";
        // "type" takes every argument after it as text.
        if (!Xdotool({"key", "ctrl+a", "type", "--delay", "50", typed})) {
            return ::testing::AssertionFailure() << "the value could not be typed";
        }
        return Xdotool({"sleep", "0.3"});
    }

    // The PDF component installed (its registry key) and the editor's own
    // PDF route chosen ("PdfMode=1" in the work folder's print settings).
    void OfferThePdfRoute() {
        QFile registry(dir.filePath("registry.ini"));
        ASSERT_TRUE(registry.open(QIODevice::Append));
        registry.write("[SOFTWARE\\ORVIK\\PelmaSolution\\Quorrin]\r\nVersion=1.0.0\r\n");
        registry.close();
        ASSERT_TRUE(velmora::testsupport::WriteFile(work + "/PrintInfo.ini", "[PDF]\r\nPdfMode=1\r\n"));
    }

    // A PDF whose page is too large to be a base image: 14,400 points
    // square (5 m), 7200 x 7200 pixels even at the 36 dpi of the largest
    // sheets.
    QString WriteHugePdf() {
        const QString path = work + QStringLiteral("/huge.pdf");
        EXPECT_TRUE(velmora::testsupport::WriteFile(path, velmora::testsupport::OnePagePdf("", 14400, 14400)));
        return path;
    }

    // A message box of the editor: a window titled as the program,
    // smaller than the main window.
    std::optional<ScreenWindow> WaitForMessageBox(int ms, QString& why) {
        QElapsedTimer waited;
        waited.start();
        do {
            for (const ScreenWindow& w : EditorWindows()) {
                if (w.place.width() >= kMainWindowWidth) continue;
                QByteArray name;
                QString unused;
                if (screen.Xdotool({"getwindowname", w.id}, unused, &name) &&
                    QString::fromUtf8(name.trimmed()) == QStringLiteral("Pelma Velmora")) {
                    return w;
                }
            }
            QThread::msleep(100);
        } while (waited.elapsed() < ms);
        why = QStringLiteral("no message box of the editor within %1 ms").arg(ms);
        return std::nullopt;
    }

    // The settled screen once the window `w` is drawn, within `ms` in all:
    // a window shows black from being mapped until its program paints it,
    // which a slow program (a sanitized build) may leave for longer than
    // the screen takes to settle. A box is drawn when most of it is lit.
    std::optional<Frame> SettledWithDrawn(const ScreenWindow& w, int ms, QString& why) {
        QElapsedTimer waited;
        waited.start();
        do {
            const int left = std::max(ms - static_cast<int>(waited.elapsed()), 1);
            std::optional<Frame> frame = screen.Settled(left, why);
            if (!frame) return std::nullopt;
            qsizetype black = 0;
            for (int y = w.place.top(); y <= w.place.bottom(); ++y) {
                for (int x = w.place.left(); x <= w.place.right(); ++x) black += frame->Pixel(x, y) == 0;
            }
            if (black * 2 < qsizetype(w.place.width()) * w.place.height()) return frame;
            QThread::msleep(100);
        } while (waited.elapsed() < ms);
        why = QStringLiteral("the window was not drawn within %1 ms").arg(ms);
        return std::nullopt;
    }

    // Whether the box on the screen shows numbered message `number` with
    // `text` added, as the message library shows it: its picture is that of
    // the same message shown by the library in a program of its own.
    ::testing::AssertionResult ShowsMessage(const ScreenWindow& box, int number, const QString& text) {
        return ShowsAsReference(box, {QString::number(number), text},
                                QStringLiteral("message %1 with \"%2\"").arg(QString::number(number), text));
    }

    // Whether the box on the screen is the program's own fixed box with
    // `text`: its picture is that of the same box shown by a program of its
    // own.
    ::testing::AssertionResult ShowsNotice(const ScreenWindow& box, const QString& text) {
        return ShowsAsReference(box, {QStringLiteral("--box"), text}, QStringLiteral("the box \"%1\"").arg(text));
    }

    // Whether the box on the screen looks, pixel for pixel, as the one that
    // show_message_box shows with `arguments` (`what` names that one).
    ::testing::AssertionResult ShowsAsReference(const ScreenWindow& box, const QStringList& arguments,
                                                const QString& what) {
        if (!MoveTo(QPoint(VirtualScreen::kWidth - 2, VirtualScreen::kHeight - 2))) {
            return ::testing::AssertionFailure() << "the pointer could not be moved away";
        }
        QString why;
        const std::optional<Frame> shown = SettledWithDrawn(box, kStepMs, why);
        if (!shown) return ::testing::AssertionFailure() << Text(why);
        QProcess reference;
        reference.setProcessEnvironment(screen.Environment());
        reference.start(QStringLiteral(SHOW_MESSAGE_BOX), arguments);
        if (!reference.waitForStarted(kStepMs)) {
            return ::testing::AssertionFailure() << "show_message_box cannot start: " << Text(reference.errorString());
        }
        std::optional<ScreenWindow> expected;
        QElapsedTimer waited;
        waited.start();
        while (!expected && waited.elapsed() < kDialogMs) {
            const std::vector<ScreenWindow> windows = screen.WindowsOf(reference.processId(), why);
            if (!windows.empty()) expected = windows.front();
            if (!expected) QThread::msleep(100);
        }
        const std::optional<Frame> wanted = expected ? SettledWithDrawn(*expected, kStepMs, why) : std::nullopt;
        reference.kill();
        reference.waitForFinished(kExitMs);
        if (!expected) return ::testing::AssertionFailure() << "show_message_box showed no box";
        if (!wanted) return ::testing::AssertionFailure() << Text(why);
        if (box.place.size() != expected->place.size()) {
            return ::testing::AssertionFailure()
                   << "the box is " << box.place.width() << " x " << box.place.height() << " pixels, "
                   << Text(what) << " " << expected->place.width() << " x " << expected->place.height();
        }
        int differing = 0;
        for (int y = 0; y < box.place.height(); ++y) {
            for (int x = 0; x < box.place.width(); ++x) {
                if (shown->Pixel(box.place.x() + x, box.place.y() + y) !=
                    wanted->Pixel(expected->place.x() + x, expected->place.y() + y)) {
                    ++differing;
                }
            }
        }
        if (differing > 0) {
            return ::testing::AssertionFailure() << differing << " pixels of the box differ from " << Text(what);
        }
        return ::testing::AssertionSuccess();
    }

    // Answers a message box with a click on its (rightmost) button.
    ::testing::AssertionResult Answer(const ScreenWindow& box) {
        const std::optional<QPoint> button = ButtonOf(box);
        if (!button) return ::testing::AssertionFailure() << "no button along the message box's bottom";
        if (!Click(*button)) return ::testing::AssertionFailure() << "the button could not be clicked";
        if (!WaitUntilGone(box, kStepMs)) return ::testing::AssertionFailure() << "the box did not close";
        return ::testing::AssertionSuccess();
    }

    // The box that refuses the huge page: message 1206 with the reason that
    // the page is too large, answered as a user does.
    void ThePageTooLargeIsRefusedWithItsReason() {
        QString why;
        const std::optional<ScreenWindow> box = WaitForMessageBox(kWindowShownMs, why);
        ASSERT_TRUE(box) << Text(why);
        EXPECT_TRUE(ShowsMessage(*box, 1206, QStringLiteral("ページが大きすぎます。")));
        ASSERT_TRUE(Answer(*box));
    }

    // No further box comes up within `ms` (the restart warning after a
    // failure).
    ::testing::AssertionResult NoMessageBoxFollows(int ms = 2000) {
        QString why;
        if (const std::optional<ScreenWindow> box = WaitForMessageBox(ms, why)) {
            Answer(*box);
            return ::testing::AssertionFailure() << "another message box came up";
        }
        return ::testing::AssertionSuccess();
    }

    // The zoom box of the standard bar, the first box right of the
    // rectangle tool on its row: the white run of its edit field inside its
    // frame, from the frame's left edge to its right edge.
    ::testing::AssertionResult FindZoomBox(const Frame& bars, const QRect& rectangleTool, QRect& box) {
        constexpr quint32 kWhite = 0xFFFFFF;
        constexpr int kEditWidth = 30;
        const int y = rectangleTool.top() + 3;
        int run = 0;
        for (int x = rectangleTool.right() + 1; x <= main.place.right(); ++x) {
            run = bars.Pixel(x, y) == kWhite ? run + 1 : 0;
            if (run < kEditWidth) continue;
            const int left = x - run;  // the frame's left edge
            const quint32 frame = bars.Pixel(left, y);
            int right = x;
            while (right < main.place.right() && bars.Pixel(right, y) != frame) ++right;
            box = QRect(QPoint(left, rectangleTool.top()), QPoint(right, rectangleTool.bottom()));
            return ::testing::AssertionSuccess();
        }
        return ::testing::AssertionFailure() << "no box right of the rectangle tool on its bar";
    }

    ScreenWindow main;
};

// The message that a field too tall brings up closes on a click of its
// button, and neither while it is up nor after it does the editor keep the
// pointer: another program can take it.
TEST_F(EditorWindow, ASizeLimitMessageClosesOnAClickOfItsButtonAndLeavesThePointerFree) {
    ASSERT_NO_FATAL_FAILURE(StartOnLayout());
    ASSERT_TRUE(PointerAway());
    ASSERT_TRUE(Xdotool({"key", "alt+d", "sleep", "0.5", "key", "s", "sleep", "0.3"}));  // the string tool
    ASSERT_TRUE(Hover(AtMm(150, 40)));
    const std::vector<ScreenWindow> known = EditorWindows();
    // 125 mm tall: a string field may be 104 mm at most.
    ASSERT_TRUE(Drag(AtMm(150, 5), AtMm(190, 130)));
    QString why;
    const std::optional<ScreenWindow> message = WaitForNewWindow(known, kDialogMs, why);
    ASSERT_TRUE(message) << Text(why) << " (the size-limit message)";
    EXPECT_TRUE(PointerFree()) << "while the message is up";
    const std::optional<QPoint> button = ButtonOf(*message);
    ASSERT_TRUE(button) << "no button along the message's bottom";
    ASSERT_TRUE(Click(*button));
    EXPECT_TRUE(WaitUntilGone(*message, kStepMs)) << "the message did not close on a click of its button";
    EXPECT_TRUE(PointerFree()) << "after the message";
}

// The Save As dialog that Ctrl+S brings up for a new layout, with the
// pointer over the page.
TEST_F(EditorWindow, TheSaveAsDialogLeavesThePointerFree) {
    ASSERT_NO_FATAL_FAILURE(WriteFiles());
    ASSERT_TRUE(StartScreen());
    ASSERT_NO_FATAL_FAILURE(StartEditor({"/t", page}));
    ASSERT_NO_FATAL_FAILURE(FindMainWindow());
    ASSERT_TRUE(Click(main.place.center()));  // the keys to the page, as Ctrl+S wants them
    ASSERT_TRUE(Hover(main.place.center()));
    DialogLeavesThePointerFree({"key", "ctrl+s"}, "the Save As dialog");
}

// The picture dialog of the new image field, chosen from the context menu of
// the page.
TEST_F(EditorWindow, ThePictureDialogFromTheContextMenuLeavesThePointerFree) {
    ASSERT_NO_FATAL_FAILURE(StartOnLayout());
    ASSERT_TRUE(Hover(AtMm(170, 60)));
    ASSERT_TRUE(Click(AtMm(170, 60), 3));
    DialogLeavesThePointerFree({"key", "i"}, "the picture dialog");
}

// The rectangle tool clicked twice is up again, and a drag on the page
// then draws only a selection band: no rectangle is made, nothing is left
// to save.
TEST_F(EditorWindow, TheRectangleToolClickedTwiceIsUpAndADragMakesNoRectangle) {
    ASSERT_NO_FATAL_FAILURE(StartOnLayout());
    QRect tool;
    std::optional<Frame> up;
    ASSERT_NO_FATAL_FAILURE(FindRectangleTool(tool, up));

    ASSERT_TRUE(Click(tool.center()));
    ASSERT_TRUE(PointerAway());
    ASSERT_FALSE(ToolLooksUp(*up, tool)) << "the first click did not press the tool";
    ASSERT_TRUE(Click(tool.center()));
    ASSERT_TRUE(PointerAway());
    EXPECT_TRUE(ToolLooksUp(*up, tool)) << "after the second click";

    ASSERT_TRUE(Drag(AtMm(150, 60), AtMm(190, 100)));
    EXPECT_TRUE(ExitsWithoutSavePrompt());
}

// 60 typed into the box "位置X" of the selected rectangle (at 100 mm), then
// Print on the bar: the layout handed to the print engine has the field at
// 60 mm, as the box shows.
TEST_F(EditorWindow, PrintTakesTheValueTypedIntoABox) {
    QRect box;
    QPoint print;
    ASSERT_NO_FATAL_FAILURE(SelectTheRectangle(box, print));
    ASSERT_TRUE(TypeInto(box, QStringLiteral("60")));
    ASSERT_TRUE(Click(print));

    const QString job = work + QStringLiteral("/TEMP/TempToDll.lay");
    QElapsedTimer waited;
    waited.start();
    std::optional<QString> x;
    while (!x && waited.elapsed() < kStepMs) {
        QThread::msleep(100);
        QFile file(job);
        if (file.open(QIODevice::ReadOnly)) x = IniValue(ParseIni(file.readAll()), QStringLiteral("1"), QStringLiteral("位置X"));
    }
    ASSERT_TRUE(x) << "no layout handed to the print engine within " << kStepMs << " ms";
    EXPECT_EQ(Text(*x), "60");
}

// 150 typed into the box, then the Edit menu opened with the mouse: the
// field has moved. (Opened from the keyboard, the menu bar takes the keys,
// and the box applies its value as it loses them.)
TEST_F(EditorWindow, AMenuThatOpensAppliesTheValueTypedIntoABox) {
    QRect box;
    QPoint print;
    ASSERT_NO_FATAL_FAILURE(SelectTheRectangle(box, print));
    QPoint title;
    ASSERT_NO_FATAL_FAILURE(FindEditMenuTitle(title));

    ASSERT_TRUE(TypeInto(box, QStringLiteral("150")));
    std::vector<ScreenWindow> known = EditorWindows();
    QString why;
    ASSERT_TRUE(Click(title));
    EXPECT_TRUE(WaitForNewWindow(known, kDialogMs, why)) << Text(why) << " (the Edit menu, clicked)";
    const int shift = static_cast<int>(std::lround(50 * kPixelsPerMm));
    const std::optional<QRect> moved = WaitForField(
        kStepMs,
        [&](const QRect& r) {
            return std::abs(r.left() - (field.left() + shift)) <= 3 && std::abs(r.top() - field.top()) <= 3;
        },
        why, Bars().bottom());
    EXPECT_TRUE(moved) << Text(why);
    ASSERT_TRUE(Xdotool({"key", "Escape"}));
}

// A zoom typed into the zoom box, in its list or not, is applied when the
// box is left by Tab, by Enter, by a click on the page or by a menu opened
// with the mouse: the page shows the rectangle at that zoom, from the page's
// top-left corner, and the layout is marked modified (closing it asks to
// save, and the saved layout has the zoom).
TEST_F(EditorWindow, AZoomTypedIntoTheZoomBoxIsAppliedWhenTheBoxIsLeft) {
    QRect rectangleTool;
    std::optional<Frame> up;
    ASSERT_NO_FATAL_FAILURE(StartWithBars({ToolId::NewSqr, ToolId::Zoom}, {}, rectangleTool, up));
    // The zoom box (64 pixels wide) lies right beside the rectangle tool.
    const QPoint zoomBox = QPoint(rectangleTool.right() + 20, rectangleTool.center().y());
    QPoint editMenu;
    ASSERT_NO_FATAL_FAILURE(FindEditMenuTitle(editMenu));

    enum class Leave { Tab, Enter, ClickOnThePage, OpenAMenu };
    struct Case {
        const char* typed;
        Leave leave;
        double zoom;
    };
    const Case cases[] = {
        {"37", Leave::Tab, 37},     {"60", Leave::Enter, 60},      {"80%", Leave::ClickOnThePage, 80},
        {"37", Leave::OpenAMenu, 37}, {"75", Leave::Enter, 75},  {"25", Leave::Tab, 25},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("typed ") + c.typed);
        ASSERT_TRUE(Click(zoomBox));
        ASSERT_TRUE(Xdotool({"key", "ctrl+a", "type", "--delay", "50", c.typed}));
        std::vector<ScreenWindow> known = EditorWindows();
        switch (c.leave) {
            case Leave::Tab: ASSERT_TRUE(Xdotool({"key", "Tab"})); break;
            case Leave::Enter: ASSERT_TRUE(Xdotool({"key", "Return"})); break;
            // A corner of the page where no field lies.
            case Leave::ClickOnThePage: ASSERT_TRUE(Click(pageCorner + QPoint(8, 8))); break;
            case Leave::OpenAMenu: ASSERT_TRUE(Click(editMenu)); break;
        }
        QString why;
        const std::optional<QRect> shown = WaitForRectangleAt(c.zoom, why);
        EXPECT_TRUE(shown) << Text(why) << " (the page at " << c.zoom << " %)";
        if (c.leave == Leave::OpenAMenu) {
            QString none;
            const std::optional<ScreenWindow> menu = WaitForNewWindow(known, kDialogMs, none);
            EXPECT_TRUE(menu) << Text(none) << " (the Edit menu, clicked)";
            ASSERT_TRUE(Xdotool({"key", "Escape"}));
            if (menu) {
                ASSERT_TRUE(WaitUntilGone(*menu, kStepMs));
            }
        }
        if (!shown) break;
    }

    // Closing asks to save (Esc keeps the window); Ctrl+S saves the zoom
    // last typed, and the window then closes without asking.
    const std::vector<ScreenWindow> known = EditorWindows();
    ASSERT_TRUE(Xdotool({"key", "alt+f", "sleep", "0.5", "key", "x"}));
    QString why;
    const std::optional<ScreenWindow> prompt = WaitForNewWindow(known, kDialogMs, why);
    ASSERT_TRUE(prompt) << Text(why) << " (the save prompt: the layout was not marked modified)";
    ASSERT_TRUE(Xdotool({"key", "Escape"}));
    ASSERT_TRUE(WaitUntilGone(*prompt, kStepMs)) << "the save prompt did not close on Esc";
    // With no window manager the window gets the keys again once clicked.
    ASSERT_TRUE(Click(StatusBarPoint()));
    ASSERT_TRUE(Xdotool({"key", "ctrl+s"}));
    QElapsedTimer waited;
    waited.start();
    std::optional<QString> zoom;
    while (zoom != QStringLiteral("25") && waited.elapsed() < kStepMs) {
        QThread::msleep(100);
        QFile saved(layout);
        if (saved.open(QIODevice::ReadOnly)) {
            zoom = IniValue(ParseIni(saved.readAll()), QStringLiteral("config"), QStringLiteral("ズーム"));
        }
    }
    ASSERT_TRUE(zoom) << "no zoom in the saved layout";
    EXPECT_EQ(Text(*zoom), "25");
    EXPECT_TRUE(ExitsWithoutSavePrompt());
}

// The zoom box left every way a user leaves it (Tab, Enter, a click on the
// page, a menu opened with the mouse) with a zoom in range, one out of range
// (0, 101), letters or nothing: at most one message comes (1203 with the
// limit, and only for a zoom out of range), the page shows the zoom typed
// or, when it was refused, the zoom it had, and the box shows that zoom as
// it showed it before; afterwards the box and the tools right of it on the
// standard bar look enabled, as at the start, and the next zoom typed into
// the box is applied. One editor runs the whole table, with the bars as
// they are by design.
TEST_F(EditorWindow, TheZoomBoxLeftAnyWayShowsOneMessageAtMostAndStaysUsable) {
    ASSERT_NO_FATAL_FAILURE(StartOnLayout());
    QRect rectangleTool;
    std::optional<Frame> up;
    ASSERT_NO_FATAL_FAILURE(FindRectangleTool(rectangleTool, up));
    QRect zoomBox;
    ASSERT_TRUE(FindZoomBox(*up, rectangleTool, zoomBox));
    const QRect neighbours(QPoint(zoomBox.right() + 1, zoomBox.top()), QPoint(main.place.right(), zoomBox.bottom()));
    QPoint editMenu;
    ASSERT_NO_FATAL_FAILURE(FindEditMenuTitle(editMenu));
    // A corner of the page where no field lies, at every zoom of the table.
    const QPoint onThePage = pageCorner + QPoint(8, 8);

    // The box and its neighbours as a user sees them with the focus on the
    // page and the pointer away; the box as it shows each zoom once seen.
    const auto look = [&]() -> std::optional<Frame> {
        if (!Click(onThePage) || !PointerAway()) return std::nullopt;
        return Picture();
    };
    const std::optional<Frame> start = look();
    ASSERT_TRUE(start);
    std::map<int, Frame> boxAt{{100, *start}};

    enum class Leave { Tab, Enter, ClickOnThePage, OpenAMenu };
    const char* const leaveNames[] = {"Tab", "Enter", "a click on the page", "a menu opened"};
    const QString lower = QStringLiteral("下限値を満たしていません。");
    const QString upper = QStringLiteral("上限値を越えています。");
    struct Case {
        Leave leave;
        const char* typed;
        int applied;           // 0: refused
        const QString* limit;  // the text of message 1203; none: no message
    };
    const Case cases[] = {
        {Leave::Tab, "80", 80, nullptr},          {Leave::Tab, "0", 0, &lower},
        {Leave::Tab, "101", 0, &upper},           {Leave::Tab, "abc", 0, nullptr},
        {Leave::Tab, "", 0, nullptr},             {Leave::Enter, "60", 60, nullptr},
        {Leave::Enter, "0", 0, &lower},           {Leave::Enter, "101", 0, &upper},
        {Leave::Enter, "abc", 0, nullptr},        {Leave::Enter, "", 0, nullptr},
        {Leave::ClickOnThePage, "37", 37, nullptr}, {Leave::ClickOnThePage, "0", 0, &lower},
        {Leave::ClickOnThePage, "101", 0, &upper}, {Leave::ClickOnThePage, "abc", 0, nullptr},
        {Leave::ClickOnThePage, "", 0, nullptr},  {Leave::OpenAMenu, "25", 25, nullptr},
        {Leave::OpenAMenu, "0", 0, &lower},       {Leave::OpenAMenu, "101", 0, &upper},
        {Leave::OpenAMenu, "abc", 0, nullptr},    {Leave::OpenAMenu, "", 0, nullptr},
        {Leave::Tab, "50", 50, nullptr},
    };
    int zoom = 100;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("\"") + c.typed + "\" left by " + leaveNames[static_cast<int>(c.leave)]);
        ASSERT_TRUE(Click(zoomBox.center()));
        if (*c.typed == 0) {
            ASSERT_TRUE(Xdotool({"key", "ctrl+a", "BackSpace"}));
        } else {
            ASSERT_TRUE(Xdotool({"key", "ctrl+a", "type", "--delay", "50", c.typed}));
        }
        const std::vector<ScreenWindow> known = EditorWindows();
        switch (c.leave) {
            case Leave::Tab: ASSERT_TRUE(Xdotool({"key", "Tab"})); break;
            case Leave::Enter: ASSERT_TRUE(Xdotool({"key", "Return"})); break;
            case Leave::ClickOnThePage: ASSERT_TRUE(Click(onThePage)); break;
            case Leave::OpenAMenu: ASSERT_TRUE(Click(editMenu)); break;
        }
        QString why;
        if (c.limit != nullptr) {
            const std::optional<ScreenWindow> box = WaitForMessageBox(kDialogMs, why);
            ASSERT_TRUE(box) << Text(why) << " (message 1203)";
            EXPECT_TRUE(ShowsMessage(*box, 1203, *c.limit));
            ASSERT_TRUE(Answer(*box));
        }
        if (c.leave == Leave::OpenAMenu) {
            const std::optional<ScreenWindow> menu = WaitForNewWindow(known, kDialogMs, why);
            ASSERT_TRUE(menu) << Text(why) << " (the Edit menu, clicked)";
            ASSERT_TRUE(Xdotool({"key", "Escape"}));
            ASSERT_TRUE(WaitUntilGone(*menu, kStepMs));
        }
        if (c.applied != 0) zoom = c.applied;
        const std::optional<QRect> shown = WaitForRectangleAt(zoom, why);
        EXPECT_TRUE(shown) << Text(why) << " (the page at " << zoom << " %)";
        const std::optional<Frame> now = look();
        ASSERT_TRUE(now);
        // A second box would have come by now: the first is answered, or the
        // box was left, more than a second ago.
        EXPECT_TRUE(NoMessageBoxFollows(1000));
        EXPECT_FALSE(now->ChangedFrom(*start, neighbours)) << "the tools right of the zoom box changed";
        const auto seen = boxAt.find(zoom);
        if (seen == boxAt.end()) {
            boxAt.emplace(zoom, *now);
        } else {
            EXPECT_FALSE(now->ChangedFrom(seen->second, zoomBox)) << "the zoom box does not show " << zoom << " % as before";
        }
        if (HasFatalFailure() || !shown) break;
    }
}

// A PDF page too large to be a base image, on the command line: message
// 1206 says that the page is too large, and the start goes on to an empty
// layout in the window kept from the last exit, with no other message.
TEST_F(EditorWindow, APdfPageTooLargeOnTheCommandLineIsRefusedAndTheStartGoesOn) {
    ASSERT_NO_FATAL_FAILURE(WriteFiles());
    ASSERT_NO_FATAL_FAILURE(OfferThePdfRoute());
    // The window's place and size at the last exit, in twips.
    const QRect kept(120, 70, 1000, 760);
    ASSERT_TRUE(velmora::testsupport::WriteFile(
        work + "/EditorInfo.ini", QStringLiteral("[Editor]\r\nPosX=%1\r\nPosY=%2\r\nWidth=%3\r\nHeight=%4\r\n")
                                      .arg(kept.x() * 15)
                                      .arg(kept.y() * 15)
                                      .arg(kept.width() * 15)
                                      .arg(kept.height() * 15)
                                      .toLatin1()));
    const QString huge = WriteHugePdf();
    ASSERT_TRUE(StartScreen());
    ASSERT_NO_FATAL_FAILURE(StartEditor({"/t", huge}));
    ASSERT_NO_FATAL_FAILURE(ThePageTooLargeIsRefusedWithItsReason());

    QElapsedTimer waited;
    waited.start();
    std::optional<ScreenWindow> shown;
    while (!shown && waited.elapsed() < kWindowShownMs) {
        for (const ScreenWindow& w : EditorWindows()) {
            if (w.place.width() >= kMainWindowWidth) shown = w;
        }
        if (!shown) QThread::msleep(100);
    }
    ASSERT_TRUE(shown) << "no main window within " << kWindowShownMs << " ms";
    EXPECT_LE((shown->place.topLeft() - kept.topLeft()).manhattanLength(), 2)
        << "the window is at (" << shown->place.x() << ", " << shown->place.y() << "), not where it was left";
    EXPECT_TRUE(NoMessageBoxFollows());
    main = *shown;
    ASSERT_TRUE(Picture());
    ASSERT_TRUE(Click(StatusBarPoint()));
    // An empty layout: nothing to save.
    EXPECT_TRUE(ExitsWithoutSavePrompt());
}

// The same page chosen with File > Load base image: message 1206 says that
// the page is too large, and the layout stays as it was, with no other
// message.
TEST_F(EditorWindow, APdfPageTooLargeChosenAsBaseImageIsRefusedAndTheLayoutKept) {
    ASSERT_NO_FATAL_FAILURE(WriteFiles());
    ASSERT_NO_FATAL_FAILURE(OfferThePdfRoute());
    const QString huge = WriteHugePdf();
    ASSERT_TRUE(StartScreen());
    ASSERT_NO_FATAL_FAILURE(StartEditor({"/l", layout}));
    ASSERT_TRUE(WaitForLayout());
    ASSERT_NO_FATAL_FAILURE(FindMainWindow());

    const std::vector<ScreenWindow> known = EditorWindows();
    ASSERT_TRUE(Xdotool({"key", "alt+f", "sleep", "0.5", "key", "b"}));
    QString why;
    const std::optional<ScreenWindow> dialog = WaitForNewWindow(known, kDialogMs, why);
    ASSERT_TRUE(dialog) << Text(why) << " (the file dialog of Load base image)";
    ASSERT_TRUE(Picture());
    ASSERT_TRUE(Xdotool({"type", "--delay", "20", huge}));
    ASSERT_TRUE(Xdotool({"key", "Return"}));
    ASSERT_NO_FATAL_FAILURE(ThePageTooLargeIsRefusedWithItsReason());
    EXPECT_TRUE(WaitUntilGone(*dialog, kStepMs)) << "the file dialog stayed";
    EXPECT_TRUE(NoMessageBoxFollows());

    // The page and its fields as they were.
    const std::optional<QRect> kept = WaitForField(
        kStepMs, [&](const QRect& r) { return r == field; }, why);
    EXPECT_TRUE(kept) << Text(why);
    ASSERT_TRUE(Click(StatusBarPoint()));
    EXPECT_TRUE(ExitsWithoutSavePrompt());
}

// ------------------------------------------------ layouts that do not load whole

// The same window, opening layouts that do not load whole (run as a test of
// its own beside the others).
class EditorOpening : public EditorWindow {
protected:
    // The work folder's layout rewritten with `edit` applied to its text
    // (as written, line ends "\n"); `original` holds the file's bytes.
    void RewriteLayout(const std::function<void(QString&)>& edit) {
        QString text = kLayoutText;
        edit(text);
        original = CodePage::ToSystem(text.replace(u'\n', QStringLiteral("\r\n")));
        ASSERT_TRUE(velmora::testsupport::WriteFile(layout, original));
    }

    QByteArray LayoutBytes() const {
        QFile file(layout);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // The one box of the program at the start, showing `text`, answered.
    void TheBoxSays(const QString& text) {
        QString why;
        const std::optional<ScreenWindow> box = WaitForMessageBox(kWindowShownMs, why);
        ASSERT_TRUE(box) << Text(why);
        EXPECT_TRUE(ShowsNotice(*box, text));
        ASSERT_TRUE(Answer(*box));
    }

    // The name of an X window.
    QString WindowName(const ScreenWindow& w) {
        QByteArray name;
        EXPECT_TRUE(Xdotool({"getwindowname", w.id}, &name));
        return QString::fromUtf8(name.trimmed());
    }

    // A key pressed on a box once it has the focus (no window manager is
    // there to give it; the box takes it a moment after it is shown).
    ::testing::AssertionResult KeyOnBox(const ScreenWindow& box, const QString& key) {
        QElapsedTimer waited;
        waited.start();
        QByteArray focused;
        while (Xdotool({"getwindowfocus"}, &focused) && focused.trimmed() != box.id.toLatin1() &&
               waited.elapsed() < kStepMs) {
            QThread::msleep(50);
        }
        if (focused.trimmed() != box.id.toLatin1()) return ::testing::AssertionFailure() << "the box never took the focus";
        return Xdotool({"key", key});
    }
};

// A layout of 305 fields: one box at the start says that only 300 of them
// were loaded; after a field is dragged, Ctrl+S brings up the Save As
// dialog instead of writing over the file, and the file keeps its 305
// sections byte for byte (the dialog cancelled, the exit's prompt answered
// No).
TEST_F(EditorOpening, MoreFieldsThanTheEditorHoldsAreToldAndCtrlSAsksForAFile) {
    ASSERT_NO_FATAL_FAILURE(WriteFiles());
    // 302 grey 5 mm squares in rows over the lower part of the page after
    // the three fields of the layout.
    ASSERT_NO_FATAL_FAILURE(RewriteLayout([](QString& text) {
        QString squares;
        for (int n = 3; n < 305; ++n) {
            squares += QStringLiteral("[%1]\n属性=四角\n位置X=%2\n位置Y=%3\n幅=5\n高さ=5\nグループ=0\n吸着状態=0\n"
                                      "水平ガイドライン=-1\n垂直ガイドライン=-1\n合成パターン=1\n線幅=1\n"
                                      "線色=128,128,128\n")
                           .arg(n)
                           .arg(10 + (n % 30) * 6)
                           .arg(200 + (n / 30) * 8);
        }
        text.insert(text.indexOf(QStringLiteral("[Print]")), squares);
    }));
    ASSERT_TRUE(StartScreen());
    ASSERT_NO_FATAL_FAILURE(StartEditor({"/l", layout}));
    ASSERT_NO_FATAL_FAILURE(TheBoxSays(
        QStringLiteral("レイアウト「moved.lay」には 305 個のフィールドがありますが、読み込めるのは 300 個までです。\n"
                       "番号の小さいものから 300 個だけを読み込みました。\n"
                       "元のファイルから残りのフィールドが失われないよう、上書き保存でも保存先を尋ねます。")));
    ASSERT_TRUE(WaitForLayout());
    ASSERT_NO_FATAL_FAILURE(FindMainWindow());
    EXPECT_TRUE(NoMessageBoxFollows());

    // A field dragged: the layout is changed.
    const QPoint from = field.center();
    ASSERT_TRUE(Drag(from, from + QPoint(76, 38)));
    QString why;
    ASSERT_TRUE(WaitForField(
        kStepMs, [&](const QRect& r) { return std::abs(r.left() - (field.left() + 76)) <= 3; }, why, field.top()))
        << Text(why);

    const std::vector<ScreenWindow> known = EditorWindows();
    ASSERT_TRUE(Xdotool({"key", "ctrl+s"}));
    const std::optional<ScreenWindow> dialog = WaitForNewWindow(known, kDialogMs, why);
    ASSERT_TRUE(dialog) << Text(why) << " (Ctrl+S brought up no dialog)";
    EXPECT_EQ(Text(WindowName(*dialog)), Text(QStringLiteral("レイアウトファイルの保存")));
    EXPECT_EQ(LayoutBytes(), original) << "the file was written before the dialog was answered";
    ASSERT_TRUE(Xdotool({"key", "Escape"}));
    EXPECT_TRUE(WaitUntilGone(*dialog, kStepMs)) << "the Save As dialog did not close on Esc";

    // Exit asks to save the changed layout: No.
    ASSERT_TRUE(Click(StatusBarPoint()));
    ASSERT_TRUE(Xdotool({"key", "alt+f", "sleep", "0.5", "key", "x"}));
    const std::optional<ScreenWindow> prompt = WaitForMessageBox(kStepMs, why);
    ASSERT_TRUE(prompt) << Text(why) << " (the save prompt at the exit)";
    ASSERT_TRUE(KeyOnBox(*prompt, QStringLiteral("n")));
    ASSERT_TRUE(editor.waitForFinished(kStepMs)) << "the editor did not end after No";
    EXPECT_EQ(editor.exitCode(), 0);
    EXPECT_EQ(LayoutBytes(), original) << "the layout's file lost fields";
}

// A field that cannot be shown (a text of 1 MB sized by its text): one box
// names the layout and the field's section and nothing follows it, no
// unexpected error, no restart warning; the rest of the layout is on the
// page, and the editor ends without asking to save.
TEST_F(EditorOpening, AFieldThatCannotBeShownIsNamedInOneBoxAndNothingFollows) {
    ASSERT_NO_FATAL_FAILURE(WriteFiles());
    ASSERT_NO_FATAL_FAILURE(RewriteLayout([](QString& text) {
        text.replace(QStringLiteral("文字列=移動"), QStringLiteral("文字列=") + QString(1 << 20, u'a'));
        text.replace(QStringLiteral("優先サイズ=0"), QStringLiteral("優先サイズ=2"));
    }));
    ASSERT_TRUE(StartScreen());
    ASSERT_NO_FATAL_FAILURE(StartEditor({"/l", layout}));
    ASSERT_NO_FATAL_FAILURE(TheBoxSays(QStringLiteral("レイアウト「moved.lay」の次のフィールドは表示できないため削除しました。\n"
                                                      "セクション番号: 0\n"
                                                      "保存すると、これらのフィールドはファイルに残りません。")));
    EXPECT_TRUE(NoMessageBoxFollows());
    ASSERT_TRUE(WaitForLayout());
    ASSERT_NO_FATAL_FAILURE(FindMainWindow());
    EXPECT_TRUE(NoMessageBoxFollows());
    EXPECT_TRUE(ExitsWithoutSavePrompt());
    EXPECT_EQ(LayoutBytes(), original);
}

}  // namespace
