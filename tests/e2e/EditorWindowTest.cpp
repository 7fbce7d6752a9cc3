// The editor's window as a user drives it, on a virtual screen of its own:
// the pointer stays free for every other window and program, modal windows
// included; a drawing tool clicked again goes up; a value typed into a
// toolbar box and not applied yet is taken by Print, by a menu that opens
// and by every command that saves, closes or replaces the layout, and so is
// one pasted, dropped or undone in the box; a zoom
// typed into the zoom box is applied however the box is left;
// a PDF page too large is refused with its reason and the editor goes on;
// while a PDF is converted through a print server that keeps an answer
// coming, the window keeps its picture and the conversion ends at the limit.
//
// The test finds the tools it clicks as a user does, by sight: a tool pressed
// from the Field menu is the one button of the bars that changes, the
// position box is the one box that changes when a field is selected.

#include "EditorOnScreen.h"
#include "ForeignWindow.h"
#include "StandInPrintServer.h"
#include "TestPdf.h"

#include "common/ToolCatalogue.h"
#include "common/ToolIds.h"
#include "platform/controls/ToolbarLayoutFile.h"
#include "platform/system/CodePage.h"

#include <QElapsedTimer>
#include <QFile>
#include <QThread>

#include <cups/ipp.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <functional>
#include <iostream>
#include <map>
#include <span>
#include <vector>

#include <sys/stat.h>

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

    // The page (the sample, 1654 pixels wide at 200 dpi) shown at `zoom` %,
    // within a step's time: from its top-left corner it is as wide as it
    // is at that zoom, up to the work area's background.
    bool WaitForPageAt(int zoom, QString& why) {
        const double expected = 1654 * 96.0 / 200 * zoom / 100;
        const int row = pageCorner.y() + 2;
        QElapsedTimer waited;
        waited.start();
        int width = 0;
        do {
            const std::optional<Frame> frame = screen.Read(why);
            if (!frame) return false;
            // Right of the widest page, left of the scroll bar.
            const quint32 background = frame->Pixel(main.place.right() - 30, row);
            int right = pageCorner.x() + 1;
            while (right < main.place.right() && frame->Pixel(right + 1, row) != background) ++right;
            width = right - pageCorner.x() + 1;
            if (std::abs(width - expected) <= 2) return true;
            QThread::msleep(100);
        } while (waited.elapsed() < kStepMs);
        why = QStringLiteral("the page is not shown at %1 % within %2 ms: %3 pixels wide, not %4")
                  .arg(zoom).arg(kStepMs).arg(width).arg(expected, 0, 'f', 1);
        return false;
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
        ASSERT_TRUE(ChooseFromMenu("d", "q"));
        ASSERT_TRUE(Xdotool({"sleep", "0.3"}));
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
    // its bottom row that is not the box's background, once the box is
    // drawn (a box is mapped before it is painted, and a slow editor, a
    // sanitized one, leaves it black for a while).
    std::optional<QPoint> ButtonOf(const ScreenWindow& box, QString& why) {
        const std::optional<Frame> frame = SettledWithDrawn(box, kStepMs, why);
        if (!frame) return std::nullopt;
        // Where the box is once drawn: it may have been placed again since
        // it was first seen.
        QRect place = box.place;
        for (const ScreenWindow& w : EditorWindows()) {
            if (w.id == box.id) place = w.place;
        }
        const QRect row(place.left() + 2, place.bottom() - kButtonRowHeight, place.width() - 4, kButtonRowHeight - 2);
        const quint32 background = frame->Pixel(row.left(), row.bottom());
        const auto columnUsed = [&](int x) {
            for (int y = row.top(); y <= row.bottom(); ++y) {
                if (frame->Pixel(x, y) != background) return true;
            }
            return false;
        };
        int right = row.right();
        while (right >= row.left() && !columnUsed(right)) --right;
        if (right < row.left()) {
            why = QStringLiteral("the box's bottom row is all background");
            return std::nullopt;
        }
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
        EXPECT_TRUE(CloseWithEscape(*dialog, what));
    }

    // Closes the window from the File menu: true when it closed without
    // asking to save (the layout is as it was opened).
    ::testing::AssertionResult ExitsWithoutSavePrompt() {
        if (::testing::AssertionResult chosen = ChooseFromMenu("f", "x"); !chosen) {
            return chosen << " (the File menu's Exit)";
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
    static ToolbarLayout ArrangedBars(const QStringList& standard, const QStringList& common) {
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
        return arranged;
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

    // The editor on a layout (`layoutText`, by default the work folder's) with
    // bars of the user's own, its main window up and the rectangle tool's
    // button found (FindRectangleTool).
    void StartWithBars(const ToolbarLayout& arranged, QRect& rectangleTool, std::optional<Frame>& up,
                       const QString& layoutText = kLayoutText) {
        ASSERT_NO_FATAL_FAILURE(WriteFiles(layoutText));
        WriteToolbarLayoutFile(work + QStringLiteral("/Velmora.atb"), arranged);
        ASSERT_TRUE(StartScreen());
        ASSERT_NO_FATAL_FAILURE(StartEditor({"/l", layout}));
        ASSERT_TRUE(WaitForLayout());
        ASSERT_NO_FATAL_FAILURE(FindMainWindow());
        ASSERT_NO_FATAL_FAILURE(FindRectangleTool(rectangleTool, up));
    }
    void StartWithBars(const QStringList& standard, const QStringList& common, QRect& rectangleTool,
                       std::optional<Frame>& up) {
        StartWithBars(ArrangedBars(standard, common), rectangleTool, up);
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
    // PDF route chosen ("PdfMode=1" in the work folder's print settings), or
    // the route `printInfo` chooses.
    void OfferThePdfRoute(const QByteArray& printInfo = "[PDF]\r\nPdfMode=1\r\n") {
        QFile registry(dir.filePath("registry.ini"));
        ASSERT_TRUE(registry.open(QIODevice::Append));
        registry.write("[SOFTWARE\\ORVIK\\PelmaSolution\\Quorrin]\r\nVersion=1.0.0\r\n");
        registry.close();
        ASSERT_TRUE(velmora::testsupport::WriteFile(work + "/PrintInfo.ini", printInfo));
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
        QString why;
        const std::optional<QPoint> button = ButtonOf(box, why);
        if (!button) return ::testing::AssertionFailure() << "no button along the message box's bottom: " << Text(why);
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

    // The runs of at least `width` columns from `from` to `to` that are
    // white on one of `rows` at least: the edit fields of the boxes open to
    // input, above or below their text.
    static std::vector<std::pair<int, int>> WhiteRuns(const Frame& frame, std::initializer_list<int> rows, int from,
                                                      int to, int width) {
        constexpr quint32 kWhite = 0xFFFFFF;
        const auto white = [&](int x) {
            return std::any_of(rows.begin(), rows.end(), [&](int y) { return frame.Pixel(x, y) == kWhite; });
        };
        std::vector<std::pair<int, int>> runs;
        for (int x = from; x <= to; ++x) {
            if (!white(x)) continue;
            int end = x;
            while (end < to && white(end + 1)) ++end;
            if (end - x + 1 >= width) runs.emplace_back(x, end);
            x = end;
        }
        return runs;
    }

    // The boxes open to input right of the rectangle tool on its bar, left
    // to right: each from its frame's left edge, just left of the white run
    // of its edit field, to its frame's right edge. The run is white on the
    // field's top row or on its bottom one: tall letters reach the one,
    // descenders the other.
    std::vector<QRect> FindBoxes(const Frame& bars, const QRect& rectangleTool) {
        constexpr int kEditWidth = 24;
        const int y = rectangleTool.top() + 3;
        std::vector<QRect> boxes;
        for (const auto& [first, last] : WhiteRuns(bars, {rectangleTool.top() + 2, rectangleTool.bottom() - 3},
                                                   rectangleTool.right() + 1, main.place.right(), kEditWidth)) {
            const int left = first - 1;
            const quint32 frame = bars.Pixel(left, y);
            int right = last + 1;
            while (right < main.place.right() && bars.Pixel(right, y) != frame) ++right;
            boxes.push_back(QRect(QPoint(left, rectangleTool.top()), QPoint(right, rectangleTool.bottom())));
        }
        return boxes;
    }

    // The zoom box of the standard bar, the first box right of the
    // rectangle tool on its row.
    ::testing::AssertionResult FindZoomBox(const Frame& bars, const QRect& rectangleTool, QRect& box) {
        const std::vector<QRect> boxes = FindBoxes(bars, rectangleTool);
        if (boxes.empty()) return ::testing::AssertionFailure() << "no box right of the rectangle tool on its bar";
        box = boxes.front();
        return ::testing::AssertionSuccess();
    }

    // The ways a user leaves a box typed into.
    enum class Leave { Tab, Enter, KeypadEnter, ClickOnThePage, ClickIntoAnotherBox, OpenAMenu };
    static constexpr int kWaysToLeave = 6;
    static const char* NameOf(Leave leave) {
        static const char* const names[kWaysToLeave] = {
            "Tab", "Enter", "keypad Enter", "a click on the page", "a click into another box", "a menu opened"};
        return names[static_cast<int>(leave)];
    }
    // Where the ways out click.
    struct WaysOut {
        QPoint page;        // on the page
        QPoint anotherBox;  // into the edit field of another box
        QPoint menuTitle;   // the title of a menu on the menu bar
        // Whether Enter leaves the box: only the zoom box applies a value
        // on Enter; in any other box Enter marks the edit, and the box is
        // then left by a click on the page (Enter) or Tab (keypad Enter).
        bool enterApplies = false;
    };

    // Leaves the box that has the keyboard focus.
    ::testing::AssertionResult LeaveBox(Leave leave, const WaysOut& ways) {
        switch (leave) {
            case Leave::Tab: return Xdotool({"key", "Tab"});
            case Leave::Enter: {
                ::testing::AssertionResult entered = Xdotool({"key", "Return"});
                if (!entered || ways.enterApplies) return entered;
                return Click(ways.page);
            }
            case Leave::KeypadEnter:
                return Xdotool(ways.enterApplies ? QStringList{"key", "KP_Enter"} : QStringList{"key", "KP_Enter", "Tab"});
            case Leave::ClickOnThePage: return Click(ways.page);
            case Leave::ClickIntoAnotherBox: return Click(ways.anotherBox);
            case Leave::OpenAMenu: return Click(ways.menuTitle);
        }
        return ::testing::AssertionFailure() << "no such way out";
    }

    // Closes the menu that a way out opened, once it is up.
    ::testing::AssertionResult CloseTheMenuOpened(const std::vector<ScreenWindow>& known) {
        QString why;
        const std::optional<ScreenWindow> menu = WaitForNewWindow(known, kDialogMs, why);
        if (!menu) return ::testing::AssertionFailure() << Text(why) << " (the Edit menu, clicked)";
        if (!Xdotool({"key", "Escape"})) return ::testing::AssertionFailure() << "no Esc";
        if (!WaitUntilGone(*menu, kStepMs)) return ::testing::AssertionFailure() << "the menu stayed after Esc";
        return ::testing::AssertionSuccess();
    }

    // A point inside the edit field of the first box open to input on the
    // bars below `above`, left of it.
    ::testing::AssertionResult FindBoxBelow(const Frame& bars, const QRect& above, QPoint& inside) {
        for (int y = above.bottom() + 1; y <= Bars().bottom(); ++y) {
            const auto runs = WhiteRuns(bars, {y}, main.place.left(), above.left() - 1, 24);
            if (runs.empty()) continue;
            inside = QPoint(runs.front().first + 8, y + 6);
            return ::testing::AssertionSuccess();
        }
        return ::testing::AssertionFailure() << "no box open to input on the bars below the zoom box";
    }

    struct ZoomCase {
        Leave leave;
        const char* typed;
        int applied;           // 0: refused
        const QString* limit;  // the text of message 1203; none: no message
    };

    // The zoom box typed into and left as each case says, in one editor,
    // with the bars as designed and the colour-mode box (on no bar by
    // design) at the start of the common property bar, the other box to
    // click into: the message that comes, the page at the zoom applied or
    // kept, the box showing that zoom as it did before, and the tools right
    // of the box on the standard bar as at the start.
    void LeaveTheZoomBox(std::span<const ZoomCase> cases) {
        ToolbarLayout bars = DesignToolbarLayout();
        for (ToolBarDefinition& bar : bars.Bars) {
            if (bar.Name == ToolBarName::CommonProp) bar.Entries.prepend(ToolId::ColorMode);
        }
        QRect rectangleTool;
        std::optional<Frame> up;
        ASSERT_NO_FATAL_FAILURE(StartWithBars(bars, rectangleTool, up));
        QRect zoomBox;
        ASSERT_TRUE(FindZoomBox(*up, rectangleTool, zoomBox));
        const QRect neighbours(QPoint(zoomBox.right() + 1, zoomBox.top()), QPoint(main.place.right(), zoomBox.bottom()));
        WaysOut ways;
        ways.enterApplies = true;
        ASSERT_TRUE(FindBoxBelow(*up, zoomBox, ways.anotherBox));
        ASSERT_NO_FATAL_FAILURE(FindEditMenuTitle(ways.menuTitle));
        // A corner of the page where no field lies, at every zoom of the table.
        ways.page = pageCorner + QPoint(8, 8);

        // The box and its neighbours as a user sees them with the focus on
        // the page and the pointer away; the box as it shows each zoom once
        // seen.
        const std::optional<Frame> start = LookAtTheBars(ways.page);
        ASSERT_TRUE(start);
        std::map<int, Frame> boxAt{{100, *start}};

        int zoom = 100;
        for (const ZoomCase& c : cases) {
            SCOPED_TRACE(std::string("\"") + c.typed + "\" left by " + NameOf(c.leave));
            const int failed = FailedParts();
            LeaveTheZoomBoxOnce(c, zoomBox, neighbours, ways, *start, boxAt, zoom);
            if (FailedParts() == failed) continue;
            // The row failed: the table goes on from a state it knows, every
            // window of the editor but the main one closed and the page at
            // 100 %, so that each row reports what it finds.
            ASSERT_TRUE(BackToTheMainWindow()) << "after the failed row";
            ASSERT_TRUE(Click(zoomBox.center()));
            ASSERT_TRUE(Xdotool({"key", "ctrl+a", "type", "--delay", "50", "100"}));
            ASSERT_TRUE(Xdotool({"key", "Tab"}));
            QString why;
            ASSERT_TRUE(WaitForPageAt(100, why)) << Text(why) << " (after the failed row)";
            zoom = 100;
        }
    }

    // One row of LeaveTheZoomBox: the zoom box typed into and left as `c`
    // says, `zoom` the zoom applied before and after.
    void LeaveTheZoomBoxOnce(const ZoomCase& c, const QRect& zoomBox, const QRect& neighbours, const WaysOut& ways,
                             const Frame& start, std::map<int, Frame>& boxAt, int& zoom) {
        ASSERT_TRUE(Click(zoomBox.center()));
        if (*c.typed == 0) {
            ASSERT_TRUE(Xdotool({"key", "ctrl+a", "BackSpace"}));
        } else {
            ASSERT_TRUE(Xdotool({"key", "ctrl+a", "type", "--delay", "50", c.typed}));
        }
        const std::vector<ScreenWindow> known = EditorWindows();
        ASSERT_TRUE(LeaveBox(c.leave, ways));
        QString why;
        if (c.limit != nullptr) {
            const std::optional<ScreenWindow> box = WaitForMessageBox(kDialogMs, why);
            ASSERT_TRUE(box) << Text(why) << " (message 1203)";
            EXPECT_TRUE(ShowsMessage(*box, 1203, *c.limit));
            ASSERT_TRUE(Answer(*box));
        }
        if (c.leave == Leave::OpenAMenu) {
            ASSERT_TRUE(CloseTheMenuOpened(known));
        }
        if (c.applied != 0) zoom = c.applied;
        const bool shown = WaitForPageAt(zoom, why);
        ASSERT_TRUE(shown) << Text(why);
        // The rectangle, 40 x 20 mm, is too small to tell below 10 %.
        if (zoom >= 10) {
            EXPECT_TRUE(WaitForRectangleAt(zoom, why).has_value()) << Text(why) << " (the page at " << zoom << " %)";
        }
        const std::optional<Frame> now = LookAtTheBars(ways.page);
        ASSERT_TRUE(now);
        // A second box would have come by now: the first is answered, or
        // the box was left, more than a second ago.
        EXPECT_TRUE(NoMessageBoxFollows(1000));
        EXPECT_FALSE(now->ChangedFrom(start, neighbours)) << "the tools right of the zoom box changed";
        const auto seen = boxAt.find(zoom);
        if (seen == boxAt.end()) {
            boxAt.emplace(zoom, *now);
        } else {
            EXPECT_FALSE(now->ChangedFrom(seen->second, zoomBox)) << "the zoom box does not show " << zoom << " % as before";
        }
    }

    // The bars as a user sees them with the focus on the page (a click on
    // `page`) and the pointer away.
    std::optional<Frame> LookAtTheBars(const QPoint& page) {
        if (!Click(page) || !PointerAway()) return std::nullopt;
        return Picture();
    }

    // How many failures the running test has reported so far: a table's row
    // that adds one failed, and the table goes on from a state it knows.
    static int FailedParts() {
        const ::testing::TestResult* result = ::testing::UnitTest::GetInstance()->current_test_info()->result();
        int failed = 0;
        for (int i = 0; i < result->total_part_count(); ++i) failed += result->GetTestPartResult(i).failed() ? 1 : 0;
        return failed;
    }

    // Every window of the editor but the main one closed (a message box
    // answered, a dialog or a menu closed with Esc) and the keys given back
    // to the main window: where a table goes on after a failed row. Fails
    // when the editor has ended or a window stays.
    ::testing::AssertionResult BackToTheMainWindow() {
        for (int attempt = 0; attempt < 5; ++attempt) {
            if (editor.state() == QProcess::NotRunning) {
                return ::testing::AssertionFailure() << "the editor ended with " << editor.exitCode();
            }
            std::vector<ScreenWindow> others;
            bool mainShown = false;
            for (const ScreenWindow& w : EditorWindows()) {
                if (w.id != main.id) others.push_back(w);
                mainShown = mainShown || w.id == main.id;
            }
            if (others.empty()) {
                if (!mainShown) return ::testing::AssertionFailure() << "the main window is gone";
                return Click(StatusBarPoint());
            }
            QString why;
            if (const std::optional<ScreenWindow> box = WaitForMessageBox(0, why)) {
                Answer(*box);
            } else {
                Xdotool({"key", "Escape"});
                WaitUntilGone(others.front(), kStepMs);
            }
        }
        return ::testing::AssertionFailure() << "a window of the editor stays over the main window";
    }

    // ---- The other combo boxes of the bars ----

    // The layout of the work folder with the string field's lines 2 pixels
    // wide, an image field (at 150, 30 mm, 40 x 30) and a stamp (at 150, 80
    // mm, 25 x 25) added: a field of every kind whose boxes are combo boxes.
    static QString BoxesLayoutText() {
        QString text = kLayoutText;
        text.replace(QStringLiteral("線幅=1\n線色=0,0,0\n[1]"), QStringLiteral("線幅=2\n線色=0,0,0\n[1]"));
        text.replace(QStringLiteral("[Print]"),
                     QString::fromUtf16(
                         u"[3]\n属性=画像\n位置X=150\n位置Y=30\n幅=40\n高さ=30\nグループ=0\n吸着状態=0\n"
                         u"水平ガイドライン=-1\n垂直ガイドライン=-1\n合成パターン=1\n変倍=0\n表示画像=画像項目\n"
                         u"フィールド名=画像項目\n回転角度=0\n"
                         u"[4]\n属性=スタンプ\n位置X=150\n位置Y=80\n幅=25\n高さ=25\nグループ=0\n吸着状態=0\n"
                         u"水平ガイドライン=-1\n垂直ガイドライン=-1\n合成パターン=1\nフィールド名=承認印\n回転角度=0\n"
                         u"スタンプ形状=1\nフォント種類=ＭＳ ゴシック\nスタンプ色=255,0,0\n位置指定=0\n"
                         u"上段文字列=経理部\n中段文字列=日付\n下段文字列=山田\n上段フィールド名=承認者\n"
                         u"中段フィールド名=承認日\n下段フィールド名=担当者\nスタンプ日付タイプ=0\n[Print]"));
        return text;
    }
    // Where a click selects the field of a kind of that layout, at zoom 100.
    QPoint FieldOfKind(const QString& kind) const {
        if (kind == QStringLiteral("画像")) return AtMm(170, 45);
        if (kind == QStringLiteral("スタンプ")) return AtMm(162.5, 92.5);
        return AtMm(45, 37.5);  // the string field
    }

    // A box beside the rectangle tool on the standard bar, and the kinds of
    // field whose selection opens it to input (none listed: any).
    struct BarBox {
        const QString* id;
        QStringList openTo;
    };

    // The editor on BoxesLayoutText with `bar` beside the rectangle tool,
    // and where each box lies, found as a user finds it: the boxes open to
    // input (white) while a field of a kind is selected are those of `bar`
    // open to that kind, in their order.
    void StartWithBoxes(const std::vector<BarBox>& bar, const QStringList& kinds,
                        std::map<QString, QRect>& boxes) {
        QStringList standard{ToolId::NewSqr};
        for (const BarBox& b : bar) standard << *b.id;
        QRect rectangleTool;
        std::optional<Frame> up;
        ASSERT_NO_FATAL_FAILURE(StartWithBars(ArrangedBars(standard, {}), rectangleTool, up, BoxesLayoutText()));
        for (const QString& kind : kinds) {
            ASSERT_TRUE(Click(FieldOfKind(kind)));
            ASSERT_TRUE(PointerAway());
            const std::optional<Frame> selected = Picture();
            ASSERT_TRUE(selected);
            const std::vector<QRect> found = FindBoxes(*selected, rectangleTool);
            std::vector<const QString*> open;
            for (const BarBox& b : bar) {
                if (b.openTo.isEmpty() || b.openTo.contains(kind)) open.push_back(b.id);
            }
            ASSERT_EQ(found.size(), open.size()) << "boxes open to input with a field \"" << Text(kind) << "\" selected";
            for (std::size_t i = 0; i < open.size(); ++i) boxes[*open[i]] = found[i];
        }
    }

    // A point inside the edit field of a box, clear of its list's arrow.
    static QPoint InEditField(const QRect& box) { return QPoint(box.left() + 8, box.center().y()); }

    // Saves the layout with Ctrl+S and reads it back once the editor has
    // replaced the file (a new file takes the old one's name).
    ::testing::AssertionResult SaveAndRead(std::vector<IniSection>& saved) {
        const auto fileId = [&] {
            struct stat st {};
            return ::stat(QFile::encodeName(layout).constData(), &st) == 0 ? st.st_ino : ino_t{0};
        };
        const ino_t before = fileId();
        if (!Xdotool({"key", "ctrl+s"})) return ::testing::AssertionFailure() << "Ctrl+S could not be pressed";
        QElapsedTimer waited;
        waited.start();
        while (fileId() == before && waited.elapsed() < kStepMs) QThread::msleep(100);
        if (fileId() == before) {
            QString why;
            if (const std::optional<ScreenWindow> box = WaitForMessageBox(0, why)) {
                Answer(*box);
                return ::testing::AssertionFailure() << "a message box came up instead of saving the layout";
            }
            return ::testing::AssertionFailure() << "the editor did not save the layout within " << kStepMs << " ms";
        }
        QFile file(layout);
        if (!file.open(QIODevice::ReadOnly)) return ::testing::AssertionFailure() << "the saved layout cannot be read";
        saved = ParseIni(file.readAll());
        return ::testing::AssertionSuccess();
    }

    // The value of a key of the saved layout: of "config", or of the field
    // section of a kind (one field of each kind in BoxesLayoutText).
    static std::optional<QString> SavedValue(const std::vector<IniSection>& saved, const QString& section,
                                             const QString& key) {
        if (section == QStringLiteral("config")) return IniValue(saved, section, key);
        for (const IniSection& s : saved) {
            const auto kind = std::find_if(s.keys.begin(), s.keys.end(),
                                           [](const auto& k) { return k.first == QStringLiteral("属性"); });
            if (kind != s.keys.end() && kind->second == section) return IniValue(saved, s.name, key);
        }
        return std::nullopt;
    }

    static constexpr int kRounds = 3;
    struct BoxCase {
        const QString* id;
        const char* kind;                        // of the field selected
        std::array<const char*, kRounds> typed;  // in each round
        const char* section;                     // of the saved layout: "config" or a field's kind
        const char* key;
        std::array<const char*, kRounds> saved;  // the key's value after each round
        // A box whose typed text is never applied (only a choice from its
        // list is): left, it shows again what it showed for the field
        // before, neither the text typed nor an entry that text begins.
        bool putBack = false;
    };

    // Each box typed into and left in `kRounds` rounds, in the order of the
    // cases, with its field selected: in round r the case i leaves by way
    // (i + r) modulo the number of ways, so that the ways turn from box to
    // box. A click on the page is a click on the selected field; the other
    // box clicked into is the next box open to the same field. After each
    // round the layout is saved, and every key holds what the round typed
    // (or kept, when the box refused it), never the entry it begins.
    // `boxes` tells where each box lies.
    void LeaveEachBox(const std::vector<BarBox>& bar, std::span<const BoxCase> cases,
                      std::map<QString, QRect>& boxes) {
        QStringList kinds;
        for (const BoxCase& c : cases) {
            if (!kinds.contains(QString::fromUtf8(c.kind))) kinds << QString::fromUtf8(c.kind);
        }
        ASSERT_NO_FATAL_FAILURE(StartWithBoxes(bar, kinds, boxes));
        QString typedTexts;
        for (const BoxCase& c : cases) {
            for (const char* typed : c.typed) typedTexts += QString::fromUtf8(typed);
        }
        QString why;
        ASSERT_TRUE(screen.BindKeysFor(typedTexts, why)) << Text(why);
        WaysOut ways;
        ASSERT_NO_FATAL_FAILURE(FindEditMenuTitle(ways.menuTitle));
        const auto nextBox = [&](const BoxCase& c) {
            const QString kind = QString::fromUtf8(c.kind);
            std::vector<const QString*> open;
            for (const BarBox& b : bar) {
                if (b.openTo.isEmpty() || b.openTo.contains(kind)) open.push_back(b.id);
            }
            const auto at = std::find_if(open.begin(), open.end(), [&](const QString* id) { return *id == *c.id; });
            return boxes[**(at + 1 == open.end() ? open.begin() : at + 1)];
        };
        const auto typeInto = [&](const BoxCase& c, const char* typed) {
            ASSERT_TRUE(Click(FieldOfKind(QString::fromUtf8(c.kind))));
            ASSERT_TRUE(Click(InEditField(boxes[*c.id])));
            ASSERT_TRUE(Xdotool({"key", "ctrl+a", "type", "--delay", "50", QString::fromUtf8(typed)}));
        };
        // What each box that puts its typed text back shows for its field,
        // with the focus on the page.
        std::map<QString, Frame> heldShown;
        for (const BoxCase& c : cases) {
            if (!c.putBack) continue;
            ASSERT_TRUE(Click(FieldOfKind(QString::fromUtf8(c.kind))));
            ASSERT_TRUE(PointerAway());
            const std::optional<Frame> shown = Picture();
            ASSERT_TRUE(shown);
            heldShown.emplace(*c.id, *shown);
        }

        for (int round = 0; round < kRounds; ++round) {
            std::vector<Leave> left;
            for (std::size_t i = 0; i < cases.size(); ++i) {
                const BoxCase& c = cases[i];
                const Leave leave = static_cast<Leave>((static_cast<int>(i) + round) % kWaysToLeave);
                left.push_back(leave);
                SCOPED_TRACE(Text(*c.id) + " typed \"" + c.typed[round] + "\" left by " + NameOf(leave));
                ASSERT_NO_FATAL_FAILURE(typeInto(c, c.typed[round]));
                ways.page = FieldOfKind(QString::fromUtf8(c.kind));
                ways.anotherBox = InEditField(nextBox(c));
                const std::vector<ScreenWindow> known = EditorWindows();
                ASSERT_TRUE(LeaveBox(leave, ways));
                if (leave == Leave::OpenAMenu) {
                    ASSERT_TRUE(CloseTheMenuOpened(known));
                }
                // None of these values brings up a message (one that came
                // is answered, so the next row starts in the window).
                EXPECT_TRUE(NoMessageBoxFollows(500));
                // A click on the selected field shows the tools again from
                // the fields: the box's own text is looked at after the
                // other ways out.
                if (c.putBack && leave != Leave::Enter && leave != Leave::ClickOnThePage) {
                    ASSERT_TRUE(PointerAway());
                    const std::optional<Frame> shown = Picture();
                    ASSERT_TRUE(shown);
                    EXPECT_FALSE(shown->ChangedFrom(heldShown.at(*c.id), boxes[*c.id]))
                        << "the box does not show the field's value again";
                }
            }
            // The keys to the window, where the page has them.
            ASSERT_TRUE(Click(FieldOfKind(QString::fromUtf8(cases.front().kind))));
            std::vector<IniSection> saved;
            ASSERT_TRUE(SaveAndRead(saved)) << "after round " << round + 1;
            for (std::size_t i = 0; i < cases.size(); ++i) {
                const BoxCase& c = cases[i];
                const std::optional<QString> value =
                    SavedValue(saved, QString::fromUtf8(c.section), QString::fromUtf8(c.key));
                EXPECT_EQ(Text(value.value_or(QStringLiteral("(no such key)"))), c.saved[round])
                    << Text(*c.id) << " typed \"" << c.typed[round] << "\" left by " << NameOf(left[i]) << ": key "
                    << c.key;
            }
        }
    }

    // Drops the list of a box down with a click on its arrow: the list's
    // window.
    std::optional<ScreenWindow> DropTheListDown(const QRect& box, const QString& id, QString& why) {
        const std::vector<ScreenWindow> known = EditorWindows();
        const CatalogueTool* tool = FindCatalogueTool(id);
        const int width = tool != nullptr ? tool->width : box.width();
        if (!Click(QPoint(box.left() + width - 8, box.center().y()))) {
            why = QStringLiteral("the arrow of the box could not be clicked");
            return std::nullopt;
        }
        return WaitForNewWindow(known, kDialogMs, why);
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
        if (::testing::AssertionResult focused = WaitForFocus(box); !focused) return focused;
        return Xdotool({"key", key});
    }


    // ---- Commands that save, close or replace the layout ----

public:
    // The commands a user runs on a layout with a value typed into a box and
    // not applied yet: the buttons lie on the standard bar beside the
    // rectangle tool, where a click leaves the keys in the box. The window
    // is closed as a window manager's close box does, or so while another
    // program has the keys (the user turned to it after typing): the
    // editor is then not the active window.
    enum class Command { CtrlS, SaveButton, SaveAsButton, NewButton, OpenButton, Close, CloseFromElsewhere };
    static const char* NameOf(Command command) {
        switch (command) {
            case Command::CtrlS: return "Ctrl+S";
            case Command::SaveButton: return "the Save button";
            case Command::SaveAsButton: return "the Save As button";
            case Command::NewButton: return "the New button";
            case Command::OpenButton: return "the Open button";
            case Command::Close: return "closing the window";
            case Command::CloseFromElsewhere: return "closing the window while another program has the keys";
        }
        return "no such command";
    }

    // The ways a user puts a value into a box: typed; pasted from the box's
    // menu (Select All, Paste) or with Ctrl+V, from the clipboard; pasted
    // with the middle button, from the X selection, into the box emptied
    // with its menu (Select All, Cut); dragged from another program's
    // window into the box so emptied; or pasted from its menu, then more
    // pasted into it with the middle button and undone with the box's menu,
    // so that the box holds the value again. (A value the program writes
    // into a box, as it does once it applies one, leaves the box nothing to
    // undo.)
    enum class Edit { Typed, PastedFromItsMenu, PastedWithCtrlV, PastedWithTheMiddleButton, DroppedIntoIt, UndoneInIt };

    struct TypedFirstCase {
        Command command;
        const char* typed;
        const char* saved;     // the key's value in the file the command saves; nullptr: refused
        const QString* limit;  // a refused value: the text of message 1203
        Edit edit = Edit::Typed;
        // The layout changed before the value (the field nudged), or left
        // as the last save or the opening left it.
        bool changed = true;
    };

protected:
    // Where the table types and clicks: the box, and the buttons right of
    // the rectangle tool in the order of CommandBar.
    struct CommandPlaces {
        QRect box;
        std::map<Command, QPoint> buttons;
    };
    static QStringList CommandBar() {
        return {ToolId::NewSqr, ToolId::New, ToolId::Open, ToolId::Save, ToolId::SaveAs, ToolId::Size, ToolId::Zoom};
    }

    // The file's identity: a save puts a new file in the old one's place.
    static ino_t FileId(const QString& path) {
        struct stat st {};
        return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_ino : ino_t{0};
    }

    // The keys of `path` once a file other than `before` is there, within a
    // step's time.
    ::testing::AssertionResult ReadWhenReplaced(const QString& path, ino_t before, std::vector<IniSection>& saved) {
        QElapsedTimer waited;
        waited.start();
        while (FileId(path) == before && waited.elapsed() < kStepMs) QThread::msleep(100);
        if (FileId(path) == before) {
            return ::testing::AssertionFailure() << Text(path) << " was not written within " << kStepMs << " ms";
        }
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) return ::testing::AssertionFailure() << "cannot read " << Text(path);
        saved = ParseIni(file.readAll());
        return ::testing::AssertionSuccess();
    }

    // Waits until the window has the keyboard focus (no window manager
    // gives it; a window takes it a moment after it is shown).
    // Chooses an item of a menu of the menu bar by its keys (Alt+`menu`,
    // then `item`) once the menu is on the screen: a slow editor (a
    // sanitized one) may not have opened it after a fixed pause.
    ::testing::AssertionResult ChooseFromMenu(const QString& menu, const QString& item) {
        const std::vector<ScreenWindow> known = EditorWindows();
        if (!Xdotool({"key", QStringLiteral("alt+") + menu})) return ::testing::AssertionFailure() << "no Alt+" << Text(menu);
        QString why;
        if (!WaitForNewWindow(known, kDialogMs, why)) {
            return ::testing::AssertionFailure() << Text(why) << " (the menu of Alt+" << Text(menu) << ")";
        }
        return Xdotool({"key", item});
    }

    // Closes a dialog or a box with Esc once it has the keys: a window is
    // mapped before it takes them, and a slow editor (a sanitized one)
    // leaves a while between the two.
    ::testing::AssertionResult CloseWithEscape(const ScreenWindow& window, const char* what) {
        if (::testing::AssertionResult focused = WaitForFocus(window); !focused) return focused << " (" << what << ")";
        if (!Xdotool({"key", "Escape"})) return ::testing::AssertionFailure() << "no Esc for " << what;
        if (!WaitUntilGone(window, kStepMs)) return ::testing::AssertionFailure() << what << " did not close on Esc";
        return ::testing::AssertionSuccess();
    }

    ::testing::AssertionResult WaitForFocus(const ScreenWindow& window) {
        QElapsedTimer waited;
        waited.start();
        QByteArray focused;
        while (Xdotool({"getwindowfocus"}, &focused) && focused.trimmed() != window.id.toLatin1() &&
               waited.elapsed() < kStepMs) {
            QThread::msleep(50);
        }
        if (focused.trimmed() != window.id.toLatin1()) {
            return ::testing::AssertionFailure() << "the window never took the focus";
        }
        return ::testing::AssertionSuccess();
    }

    // The Save As dialog that comes up after `known`, answered with a new
    // file `path`.
    ::testing::AssertionResult SaveAsInto(const std::vector<ScreenWindow>& known, const QString& path) {
        QString why;
        const std::optional<ScreenWindow> dialog = WaitForNewWindow(known, kDialogMs, why);
        if (!dialog) return ::testing::AssertionFailure() << Text(why) << " (the Save As dialog)";
        if (WindowName(*dialog) != QStringLiteral("レイアウトファイルの保存")) {
            return ::testing::AssertionFailure() << "\"" << Text(WindowName(*dialog)) << "\" came up, not the Save As dialog";
        }
        if (::testing::AssertionResult focused = WaitForFocus(*dialog); !focused) return focused;
        if (!Xdotool({"type", "--delay", "20", path}) || !Xdotool({"key", "Return"})) {
            return ::testing::AssertionFailure() << "the file name could not be typed";
        }
        if (!WaitUntilGone(*dialog, kStepMs)) return ::testing::AssertionFailure() << "the Save As dialog stayed";
        return ::testing::AssertionSuccess();
    }

    // The save prompt (message 1101) that comes up, answered Yes, then the
    // Save As dialog answered with `path`.
    ::testing::AssertionResult SaveOnThePrompt(const QString& path) {
        QString why;
        const std::optional<ScreenWindow> prompt = WaitForMessageBox(kDialogMs, why);
        if (!prompt) return ::testing::AssertionFailure() << Text(why) << " (the save prompt)";
        const std::vector<ScreenWindow> known = EditorWindows();
        if (::testing::AssertionResult yes = KeyOnBox(*prompt, QStringLiteral("y")); !yes) return yes;
        if (!WaitUntilGone(*prompt, kStepMs)) return ::testing::AssertionFailure() << "the save prompt stayed";
        return SaveAsInto(known, path);
    }

    // The editor on the work folder's layout with CommandBar on the
    // standard bar, the string field selected, and where the box `boxId`
    // (the font size or the zoom box) and the buttons lie.
    void StartForCommands(const QString& boxId, CommandPlaces& places) {
        QRect rectangleTool;
        std::optional<Frame> up;
        ASSERT_NO_FATAL_FAILURE(StartWithBars(ArrangedBars(CommandBar(), {}), rectangleTool, up));
        const QPoint step(rectangleTool.width() + 2, 0);
        const Command buttons[] = {Command::NewButton, Command::OpenButton, Command::SaveButton, Command::SaveAsButton};
        for (int i = 0; i < 4; ++i) places.buttons[buttons[i]] = rectangleTool.center() + step * (i + 1);
        ASSERT_TRUE(Click(StringFieldAt(100)));
        ASSERT_TRUE(PointerAway());
        const std::optional<Frame> selected = Picture();
        ASSERT_TRUE(selected);
        // Open to input with the string field selected: the size, then the zoom.
        const std::vector<QRect> boxes = FindBoxes(*selected, rectangleTool);
        ASSERT_EQ(boxes.size(), 2u) << "boxes open to input right of the rectangle tool";
        places.box = boxId == ToolId::Size ? boxes[0] : boxes[1];
    }

    // A small window of another client shown and given the keys, as when
    // the user turns to another program: the editor's window loses the X
    // focus, and a moment later (the toolkit waits for the focus to come
    // back at once) is no longer the active window.
    void TurnToAnotherProgram(ForeignWindow& elsewhere) {
        std::string why;
        ASSERT_TRUE(elsewhere.Show(screen.Display().toStdString(), VirtualScreen::kWidth - 60,
                                   VirtualScreen::kHeight - 60, 40, 40, kStepMs, why))
            << why;
        QByteArray focused;
        ASSERT_TRUE(Xdotool({"getwindowfocus", "-f"}, &focused));
        ASSERT_EQ(focused.trimmed().toStdString(), elsewhere.Id()) << "the keys did not go to the other program";
        for (const ScreenWindow& w : EditorWindows()) {
            ASSERT_NE(focused.trimmed(), w.id.toLatin1()) << "a window of the editor kept the keys";
        }
        QThread::msleep(1500);
    }

    // Each case in one editor, in order: the string field selected and
    // nudged (the layout changed), the value typed into the box, the
    // command run. A value the box takes is
    // in the file the command saves (section `section`, key `key`), through
    // the dialogs the command raises (the save prompt answered Yes, the Save
    // As dialog given a new file, the image or layout dialog of New or Open
    // closed with Esc); a refused one brings up message 1203 with its limit,
    // and the command does not go on: no other window comes, the layout's
    // file is not written, the window stays. A failed row is reported and
    // the table goes on from the main window.
    void RunEachCommand(const QString& boxId, const QString& section, const QString& key,
                        std::span<const TypedFirstCase> cases) {
        CommandPlaces places;
        ASSERT_NO_FATAL_FAILURE(StartForCommands(boxId, places));
        QString current = layout;
        int saves = 0;
        int zoom = 100;
        for (const TypedFirstCase& c : cases) {
            SCOPED_TRACE(std::string("\"") + c.typed + "\" then " + NameOf(c.command));
            const int failed = FailedParts();
            RunCommandOnce(c, places, section, key, current, saves, zoom);
            if (c.saved != nullptr && key == QStringLiteral("ズーム")) zoom = QString::fromUtf8(c.saved).toInt();
            if (FailedParts() == failed) continue;
            ASSERT_TRUE(BackToTheMainWindow()) << "after the failed row";
        }
    }

    // The middle of the string field (20, 30 mm, 50 x 15) with the page at
    // `zoom` %.
    QPoint StringFieldAt(int zoom) const {
        const double pixelsPerMm = kPixelsPerMm * zoom / 100;
        return pageCorner + QPoint(static_cast<int>(std::lround(45 * pixelsPerMm)),
                                   static_cast<int>(std::lround(37.5 * pixelsPerMm)));
    }

    void RunCommandOnce(const TypedFirstCase& c, const CommandPlaces& places, const QString& section,
                        const QString& key, QString& current, int& saves, int zoom) {
        // The string field selected. The layout changed first, as a user's
        // layout is when it is saved (Save and Save As are enabled only
        // then): the field nudged right and back.
        ASSERT_TRUE(Click(StringFieldAt(zoom)));
        if (c.changed) {
            ASSERT_TRUE(Xdotool({"key", "Right", "sleep", "0.2", "key", "Left", "sleep", "0.2"}));
        }
        ASSERT_NO_FATAL_FAILURE(EditTheBox(c.edit, places.box, QString::fromUtf8(c.typed)));
        const std::vector<ScreenWindow> known = EditorWindows();
        const ino_t before = FileId(current);
        const QByteArray bytesBefore = [&] {
            QFile file(current);
            return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
        }();
        switch (c.command) {
            case Command::CtrlS: ASSERT_TRUE(Xdotool({"key", "ctrl+s"})); break;
            case Command::SaveButton:
            case Command::SaveAsButton:
            case Command::NewButton:
            case Command::OpenButton: ASSERT_TRUE(Click(places.buttons.at(c.command))); break;
            case Command::Close: {
                QString why;
                ASSERT_TRUE(screen.AskToClose(main.id, why)) << Text(why);
                break;
            }
            case Command::CloseFromElsewhere: {
                ForeignWindow elsewhere;
                ASSERT_NO_FATAL_FAILURE(TurnToAnotherProgram(elsewhere));
                QString why;
                ASSERT_TRUE(screen.AskToClose(main.id, why)) << Text(why);
                // The other program goes once the close has come to its
                // message or its prompt, which the row then answers.
                QString none;
                WaitForMessageBox(kDialogMs, none);
                break;
            }
        }
        QString why;
        if (c.saved == nullptr) {
            const std::optional<ScreenWindow> box = WaitForMessageBox(kDialogMs, why);
            ASSERT_TRUE(box) << Text(why) << " (message 1203)";
            EXPECT_TRUE(ShowsMessage(*box, 1203, *c.limit));
            ASSERT_TRUE(Answer(*box));
            const std::vector<ScreenWindow> now = EditorWindows();
            const std::optional<ScreenWindow> next = WaitForNewWindow(now, 1500, why);
            EXPECT_FALSE(next) << "the command went on: a window came up after the refusal";
            EXPECT_EQ(editor.state(), QProcess::Running) << "the editor ended";
            EXPECT_EQ(FileId(current), before) << "the layout was written";
            QFile file(current);
            EXPECT_TRUE(file.open(QIODevice::ReadOnly) && file.readAll() == bytesBefore) << "the layout was written";
            return;
        }
        // A new file for each command that asks for one.
        const QString target = work + QStringLiteral("/LAY/saved%1.lay").arg(++saves);
        std::vector<IniSection> saved;
        switch (c.command) {
            case Command::CtrlS:
            case Command::SaveButton: ASSERT_TRUE(ReadWhenReplaced(current, before, saved)); break;
            case Command::SaveAsButton:
                ASSERT_TRUE(SaveAsInto(known, target));
                ASSERT_TRUE(ReadWhenReplaced(target, 0, saved));
                current = target;
                break;
            case Command::NewButton:
            case Command::OpenButton: {
                ASSERT_TRUE(SaveOnThePrompt(target));
                ASSERT_TRUE(ReadWhenReplaced(target, 0, saved));
                current = target;
                // Then the command's own dialog, closed.
                const std::optional<ScreenWindow> dialog = WaitForNewWindow(known, kDialogMs, why);
                ASSERT_TRUE(dialog) << Text(why) << " (the dialog of " << NameOf(c.command) << ")";
                ASSERT_TRUE(CloseWithEscape(*dialog, NameOf(c.command)));
                break;
            }
            case Command::Close:
            case Command::CloseFromElsewhere:
                ASSERT_TRUE(SaveOnThePrompt(target));
                ASSERT_TRUE(ReadWhenReplaced(target, 0, saved));
                EXPECT_TRUE(editor.waitForFinished(kStepMs)) << "the editor did not end after the save";
                EXPECT_EQ(editor.exitCode(), 0);
                break;
        }
        const std::optional<QString> value = SavedValue(saved, section, key);
        EXPECT_EQ(Text(value.value_or(QStringLiteral("(no such key)"))), c.saved) << "key " << Text(key);
    }

    // Puts `text` into the box as `edit` says, the keys left in the box.
    void EditTheBox(Edit edit, const QRect& box, const QString& text) {
        const QPoint inside = InEditField(box);
        QRect source;
        switch (edit) {
            case Edit::Typed:
                ASSERT_TRUE(Click(inside));
                ASSERT_TRUE(Xdotool({"key", "ctrl+a", "type", "--delay", "50", text}));
                return;
            case Edit::PastedFromItsMenu:
                ASSERT_TRUE(HoldText(text, source));
                ASSERT_TRUE(ChooseFromTheBoxMenu(inside, {"Up", "Return"})) << "(Select All)";
                ASSERT_TRUE(ChooseFromTheBoxMenu(inside, {"p"})) << "(Paste)";
                return;
            case Edit::PastedWithCtrlV:
                ASSERT_TRUE(HoldText(text, source));
                ASSERT_TRUE(Click(inside));
                ASSERT_TRUE(Xdotool({"key", "ctrl+a", "key", "ctrl+v", "sleep", "0.3"}));
                return;
            case Edit::PastedWithTheMiddleButton:
                ASSERT_TRUE(EmptyTheBox(inside));
                ASSERT_TRUE(HoldText(text, source));
                ASSERT_TRUE(Click(inside, 2));
                return;
            case Edit::DroppedIntoIt: {
                ASSERT_TRUE(EmptyTheBox(inside));
                ASSERT_TRUE(HoldText(text, source));
                // Pressed on the selected text (left in its field), moved
                // past the distance that starts a drag, then over the box in
                // steps, and let go there.
                const QPoint from(source.left() + 8, source.center().y());
                QStringList drag{"mousemove", QString::number(from.x()), QString::number(from.y()), "sleep", "0.3",
                                 "mousedown", "1", "sleep", "0.3"};
                constexpr int kSteps = 8;
                for (int step = 1; step <= kSteps; ++step) {
                    const QPoint at = from + (inside - from) * step / kSteps;
                    drag << "mousemove" << QString::number(at.x()) << QString::number(at.y()) << "sleep" << "0.15";
                }
                drag << "mousemove" << QString::number(inside.x() + 1) << QString::number(inside.y()) << "sleep"
                     << "0.5" << "mouseup" << "1" << "sleep" << "0.5";
                ASSERT_TRUE(Xdotool(drag));
                // The keys back to the editor (the other program took them).
                ASSERT_TRUE(Click(inside));
                return;
            }
            case Edit::UndoneInIt:
                ASSERT_NO_FATAL_FAILURE(EditTheBox(Edit::PastedFromItsMenu, box, text));
                ASSERT_TRUE(Click(inside, 2));
                ASSERT_TRUE(ChooseFromTheBoxMenu(inside, {"u"})) << "(Undo)";
                return;
        }
    }

    // The box's own menu opened with the right button at `inside`, and
    // `keys` pressed in it; it closes.
    ::testing::AssertionResult ChooseFromTheBoxMenu(const QPoint& inside, const QStringList& keys) {
        const std::vector<ScreenWindow> known = EditorWindows();
        if (!Click(inside, 3)) return ::testing::AssertionFailure() << "the box could not be clicked";
        QString why;
        const std::optional<ScreenWindow> menu = WaitForNewWindow(known, kDialogMs, why);
        if (!menu) return ::testing::AssertionFailure() << Text(why) << " (the box's menu)";
        for (const QString& key : keys) {
            if (!Xdotool({"key", key, "sleep", "0.2"})) return ::testing::AssertionFailure() << "no key " << Text(key);
        }
        if (!WaitUntilGone(*menu, kStepMs)) return ::testing::AssertionFailure() << "the box's menu stayed";
        return ::testing::AssertionSuccess();
    }

    // The box emptied with its menu: Select All, then Cut.
    ::testing::AssertionResult EmptyTheBox(const QPoint& inside) {
        if (::testing::AssertionResult all = ChooseFromTheBoxMenu(inside, {"Up", "Return"}); !all) {
            return all << " (Select All)";
        }
        if (::testing::AssertionResult cut = ChooseFromTheBoxMenu(inside, {"t"}); !cut) return cut << " (Cut)";
        return ::testing::AssertionSuccess();
    }

    // `text` held by another program (text_source): the clipboard's and
    // the X selection's, and selected in its window `window`, in the
    // screen's bottom-left corner below the editor's window.
    ::testing::AssertionResult HoldText(const QString& text, QRect& window) {
        EndTextSource();
        window = QRect(10, VirtualScreen::kHeight - 40, 160, 30);
        if (window.intersects(main.place)) {
            return ::testing::AssertionFailure() << "no room for the other program's window below the editor's";
        }
        textSource.setProcessEnvironment(screen.Environment());
        textSource.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        textSource.start(QStringLiteral(TEXT_SOURCE), {text, QString::number(window.x()), QString::number(window.y())});
        if (!textSource.waitForStarted(kStepMs)) {
            return ::testing::AssertionFailure() << "text_source cannot start: " << Text(textSource.errorString());
        }
        QElapsedTimer waited;
        waited.start();
        while (!textSource.canReadLine() && textSource.state() == QProcess::Running && waited.elapsed() < kStepMs) {
            textSource.waitForReadyRead(100);
        }
        if (!textSource.canReadLine() || textSource.readLine().trimmed() != "ready") {
            return ::testing::AssertionFailure() << "text_source did not hold the text within " << kStepMs << " ms";
        }
        return ::testing::AssertionSuccess();
    }

    void EndTextSource() {
        if (textSource.state() == QProcess::NotRunning) return;
        textSource.kill();
        textSource.waitForFinished(kExitMs);
    }

    void TearDown() override { EndTextSource(); }

    ScreenWindow main;
    QProcess textSource;
};

// The message that a field too tall brings up closes on a click of its
// button, and neither while it is up nor after it does the editor keep the
// pointer: another program can take it.
TEST_F(EditorWindow, ASizeLimitMessageClosesOnAClickOfItsButtonAndLeavesThePointerFree) {
    ASSERT_NO_FATAL_FAILURE(StartOnLayout());
    ASSERT_TRUE(PointerAway());
    ASSERT_TRUE(ChooseFromMenu("d", "s"));  // the string tool
    ASSERT_TRUE(Xdotool({"sleep", "0.3"}));
    ASSERT_TRUE(Hover(AtMm(150, 40)));
    const std::vector<ScreenWindow> known = EditorWindows();
    // 125 mm tall: a string field may be 104 mm at most.
    ASSERT_TRUE(Drag(AtMm(150, 5), AtMm(190, 130)));
    QString why;
    const std::optional<ScreenWindow> message = WaitForNewWindow(known, kDialogMs, why);
    ASSERT_TRUE(message) << Text(why) << " (the size-limit message)";
    EXPECT_TRUE(PointerFree()) << "while the message is up";
    const std::optional<QPoint> button = ButtonOf(*message, why);
    ASSERT_TRUE(button) << "no button along the message's bottom: " << Text(why);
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
    WaysOut ways;
    ways.enterApplies = true;
    ASSERT_NO_FATAL_FAILURE(FindEditMenuTitle(ways.menuTitle));
    // A corner of the page where no field lies.
    ways.page = pageCorner + QPoint(8, 8);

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
        ASSERT_TRUE(LeaveBox(c.leave, ways));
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
    ASSERT_TRUE(ChooseFromMenu("f", "x"));
    QString why;
    const std::optional<ScreenWindow> prompt = WaitForNewWindow(known, kDialogMs, why);
    ASSERT_TRUE(prompt) << Text(why) << " (the save prompt: the layout was not marked modified)";
    ASSERT_TRUE(CloseWithEscape(*prompt, "the save prompt"));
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

// The zoom box left every way a user leaves it with a zoom in range, one out
// of range (0, 101), letters or nothing: at most one message comes (1203
// with the limit, and only for a zoom out of range), the page shows the zoom
// typed or, when it was refused, the zoom it had, and the box shows that
// zoom as it showed it before; afterwards the box and the tools right of it
// on the standard bar look enabled, as at the start, and the next zoom typed
// into the box is applied. Two tables, each in one editor: the ways out by a
// key (Tab, Enter, keypad Enter), and those by the mouse (a click on the
// page, a click into another box, a menu opened).
const QString kLowerLimit = QStringLiteral("下限値を満たしていません。");
const QString kUpperLimit = QStringLiteral("上限値を越えています。");

TEST_F(EditorWindow, TheZoomBoxLeftByAKeyShowsOneMessageAtMostAndStaysUsable) {
    const ZoomCase cases[] = {
        {Leave::Tab, "80", 80, nullptr},            {Leave::Tab, "0", 0, &kLowerLimit},
        {Leave::Tab, "101", 0, &kUpperLimit},       {Leave::Tab, "abc", 0, nullptr},
        {Leave::Tab, "", 0, nullptr},               {Leave::Enter, "60", 60, nullptr},
        {Leave::Enter, "0", 0, &kLowerLimit},       {Leave::Enter, "101", 0, &kUpperLimit},
        {Leave::Enter, "abc", 0, nullptr},          {Leave::Enter, "", 0, nullptr},
        {Leave::KeypadEnter, "42", 42, nullptr},    {Leave::KeypadEnter, "0", 0, &kLowerLimit},
        {Leave::KeypadEnter, "abc", 0, nullptr},    {Leave::Tab, "50", 50, nullptr},
    };
    LeaveTheZoomBox(cases);
}

TEST_F(EditorWindow, TheZoomBoxLeftByTheMouseShowsOneMessageAtMostAndStaysUsable) {
    const ZoomCase cases[] = {
        {Leave::ClickOnThePage, "37", 37, nullptr},      {Leave::ClickOnThePage, "0", 0, &kLowerLimit},
        {Leave::ClickOnThePage, "101", 0, &kUpperLimit}, {Leave::ClickOnThePage, "abc", 0, nullptr},
        {Leave::ClickOnThePage, "", 0, nullptr},         {Leave::ClickIntoAnotherBox, "45", 45, nullptr},
        {Leave::ClickIntoAnotherBox, "101", 0, &kUpperLimit}, {Leave::ClickIntoAnotherBox, "", 0, nullptr},
        {Leave::OpenAMenu, "25", 25, nullptr},           {Leave::OpenAMenu, "0", 0, &kLowerLimit},
        {Leave::OpenAMenu, "101", 0, &kUpperLimit},      {Leave::OpenAMenu, "abc", 0, nullptr},
        {Leave::OpenAMenu, "", 0, nullptr},              {Leave::Tab, "50", 50, nullptr},
    };
    LeaveTheZoomBox(cases);
}

// A zoom that begins an entry of the box's list (1 of "100%" and "10%", 5 of
// "50%" and "5%", 7 of "75%") is applied as typed, whichever way the box is
// left: the page shows 1 %, 5 % or 7 %, never the entry, and no message
// comes. Each row applies another zoom than the row before.
TEST_F(EditorWindow, AZoomThatBeginsAListEntryIsAppliedAsTypedHoweverTheBoxIsLeft) {
    const ZoomCase cases[] = {
        {Leave::Tab, "1", 1, nullptr},         {Leave::Enter, "5", 5, nullptr},
        {Leave::KeypadEnter, "7", 7, nullptr}, {Leave::ClickOnThePage, "1", 1, nullptr},
        {Leave::ClickIntoAnotherBox, "5", 5, nullptr}, {Leave::OpenAMenu, "7", 7, nullptr},
        {Leave::Tab, "5", 5, nullptr},         {Leave::Enter, "7", 7, nullptr},
        {Leave::KeypadEnter, "1", 1, nullptr}, {Leave::ClickOnThePage, "5", 5, nullptr},
        {Leave::ClickIntoAnotherBox, "7", 7, nullptr}, {Leave::OpenAMenu, "1", 1, nullptr},
        {Leave::Tab, "7", 7, nullptr},         {Leave::Enter, "1", 1, nullptr},
        {Leave::KeypadEnter, "5", 5, nullptr}, {Leave::ClickOnThePage, "7", 7, nullptr},
        {Leave::ClickIntoAnotherBox, "1", 1, nullptr}, {Leave::OpenAMenu, "5", 5, nullptr},
    };
    LeaveTheZoomBox(cases);
}

// The combo boxes of a string field, and the colour-mode box (on no bar by
// design), take what is typed as typed however they are left: the beginning
// of an entry is applied as the value it is (a size of 1 pt for "1" of
// "10pt", a field name "※" for "※" of "※システム日付"), or refused where it
// is no value (the origin "右" of "右上", the font "DejaV" of the DejaVu
// faces, the size priority "文" of "文字優先", the frame "枠あ" of "枠あり",
// the line width "1p" of "1px", the colour mode "ﾌ" of "ﾌﾙｶﾗｰ"), never taken
// as the entry. Afterwards an entry chosen from a list, with the mouse or
// with Down and Enter, is applied.
TEST_F(EditorWindow, TheStringFieldBoxesTakeWhatIsTypedNotTheEntryItBegins) {
    const QStringList string{QStringLiteral("文字")};
    const std::vector<BarBox> bar = {
        {&ToolId::StartPoint, {}},        {&ToolId::FieldName, string},    {&ToolId::Font, string},
        {&ToolId::Size, string},          {&ToolId::PrioritySize, string}, {&ToolId::FieldFrame, string},
        {&ToolId::LineWidth, string},     {&ToolId::ColorMode, {}},
    };
    const BoxCase cases[] = {
        {&ToolId::FieldName, "文字", {"※", "文", "※"}, "文字", "フィールド名", {"※", "文", "※"}},
        {&ToolId::StartPoint, "文字", {"右", "右", "右"}, "文字", "位置X", {"20", "20", "20"}},
        {&ToolId::Font, "文字", {"DejaV", "DejaV", "DejaV"}, "文字", "フォント種類",
         {"ＭＳ ゴシック", "ＭＳ ゴシック", "ＭＳ ゴシック"}},
        {&ToolId::Size, "文字", {"1", "2", "1"}, "文字", "表示フォントサイズ", {"1", "2", "1"}},
        {&ToolId::PrioritySize, "文字", {"文", "文", "文"}, "文字", "優先サイズ", {"0", "0", "0"}},
        {&ToolId::FieldFrame, "文字", {"枠あ", "枠あ", "枠あ"}, "文字", "枠", {"0", "0", "0"}},
        {&ToolId::LineWidth, "文字", {"1p", "1p", "1p"}, "文字", "線幅", {"2", "2", "2"}},
        {&ToolId::ColorMode, "文字", {"ﾌ", "ﾌ", "ﾌ"}, "config", "カラーモード", {"0", "0", "0"}},
    };
    std::map<QString, QRect> boxes;
    ASSERT_NO_FATAL_FAILURE(LeaveEachBox(bar, cases, boxes));

    // "枠あり", the lower of the frame box's two entries, clicked; the entry
    // after "なし" in the size priority's list, with Down and Enter.
    const QPoint stringField = FieldOfKind(string.front());
    ASSERT_TRUE(Click(stringField));
    QString why;
    std::optional<ScreenWindow> list = DropTheListDown(boxes[ToolId::FieldFrame], ToolId::FieldFrame, why);
    ASSERT_TRUE(list) << Text(why) << " (the frame box's list)";
    ASSERT_TRUE(Click(QPoint(list->place.center().x(), list->place.top() + list->place.height() * 3 / 4)));
    EXPECT_TRUE(WaitUntilGone(*list, kStepMs)) << "the frame box's list stayed";
    ASSERT_TRUE(Click(stringField));
    list = DropTheListDown(boxes[ToolId::PrioritySize], ToolId::PrioritySize, why);
    ASSERT_TRUE(list) << Text(why) << " (the size priority's list)";
    ASSERT_TRUE(Xdotool({"key", "Down", "sleep", "0.2", "key", "Return"}));
    EXPECT_TRUE(WaitUntilGone(*list, kStepMs)) << "the size priority's list stayed";
    ASSERT_TRUE(Click(stringField));
    std::vector<IniSection> saved;
    ASSERT_TRUE(SaveAndRead(saved));
    EXPECT_EQ(Text(SavedValue(saved, string.front(), QStringLiteral("枠")).value_or("")), "1");
    EXPECT_EQ(Text(SavedValue(saved, string.front(), QStringLiteral("優先サイズ")).value_or("")), "1");
}

// The combo boxes of a stamp and of an image field take what is typed as
// typed however they are left: a row's field name applied as the beginning
// typed ("※" of "※システム日付", "上" of "上段文字列項目"), the date type
// "YY/" of "YY/MM/DD" and the scaling "等" of "等倍" refused; the stamp font
// box, whose typed text no way out applies, shows the stamp's font again,
// neither "DejaV" as typed nor a DejaVu face.
TEST_F(EditorWindow, TheStampAndImageBoxesTakeWhatIsTypedNotTheEntryItBegins) {
    const QStringList stamp{QStringLiteral("スタンプ")};
    const QStringList image{QStringLiteral("画像")};
    const std::vector<BarBox> bar = {
        {&ToolId::ChgMag, image},          {&ToolId::StampFont, stamp},       {&ToolId::TopFieldName, stamp},
        {&ToolId::CenterFieldName, stamp}, {&ToolId::BottomFieldName, stamp}, {&ToolId::StampDateType, stamp},
        {&ToolId::ColorMode, {}},
    };
    const BoxCase cases[] = {
        {&ToolId::TopFieldName, "スタンプ", {"※", "上", "※"}, "スタンプ", "上段フィールド名", {"※", "上", "※"}},
        {&ToolId::StampDateType, "スタンプ", {"YY/", "YY/", "YY/"}, "スタンプ", "スタンプ日付タイプ", {"0", "0", "0"}},
        {&ToolId::CenterFieldName, "スタンプ", {"※", "中", "※"}, "スタンプ", "中段フィールド名", {"※", "中", "※"}},
        {&ToolId::BottomFieldName, "スタンプ", {"※", "下", "※"}, "スタンプ", "下段フィールド名", {"※", "下", "※"}},
        {&ToolId::StampFont, "スタンプ", {"DejaV", "DejaV", "DejaV"}, "スタンプ", "フォント種類",
         {"ＭＳ ゴシック", "ＭＳ ゴシック", "ＭＳ ゴシック"}, true},
        {&ToolId::ChgMag, "画像", {"等", "等", "等"}, "画像", "変倍", {"0", "0", "0"}},
    };
    std::map<QString, QRect> boxes;
    ASSERT_NO_FATAL_FAILURE(LeaveEachBox(bar, cases, boxes));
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
    ASSERT_TRUE(ChooseFromMenu("f", "b"));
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

// A value typed into a box and not applied yet is applied by every command
// that saves, closes or replaces the layout, before anything else it does:
// Ctrl+S, the Save, Save As, New and Open buttons (a click on a button
// leaves the keys in the box), and closing the window as a window manager's
// close box does. The file each command saves holds the value typed; a
// value the box refuses brings up its message, and the command stops there.
// Two tables, each in one editor: the font size box of the selected string
// field, and the zoom box.
TEST_F(EditorWindow, ASizeTypedIntoItsBoxIsAppliedByEveryCommandThatSavesClosesOrReplacesTheLayout) {
    const TypedFirstCase cases[] = {
        {Command::CtrlS, "999", nullptr, &kUpperLimit},        {Command::CtrlS, "20", "20", nullptr},
        {Command::SaveButton, "0", nullptr, &kLowerLimit},     {Command::SaveButton, "22", "22", nullptr},
        {Command::SaveAsButton, "999", nullptr, &kUpperLimit}, {Command::SaveAsButton, "18", "18", nullptr},
        {Command::NewButton, "999", nullptr, &kUpperLimit},    {Command::NewButton, "16", "16", nullptr},
        {Command::OpenButton, "0", nullptr, &kLowerLimit},     {Command::OpenButton, "14", "14", nullptr},
        {Command::Close, "999", nullptr, &kUpperLimit},        {Command::Close, "12", "12", nullptr},
    };
    RunEachCommand(ToolId::Size, QStringLiteral("文字"), QStringLiteral("表示フォントサイズ"), cases);
}

TEST_F(EditorWindow, AZoomTypedIntoItsBoxIsAppliedByEveryCommandThatSavesClosesOrReplacesTheLayout) {
    const TypedFirstCase cases[] = {
        {Command::CtrlS, "0", nullptr, &kLowerLimit},          {Command::CtrlS, "60", "60", nullptr},
        {Command::SaveButton, "101", nullptr, &kUpperLimit},   {Command::SaveButton, "70", "70", nullptr},
        {Command::SaveAsButton, "0", nullptr, &kLowerLimit},   {Command::SaveAsButton, "80", "80", nullptr},
        {Command::NewButton, "101", nullptr, &kUpperLimit},    {Command::NewButton, "90", "90", nullptr},
        {Command::OpenButton, "0", nullptr, &kLowerLimit},     {Command::OpenButton, "40", "40", nullptr},
        {Command::Close, "101", nullptr, &kUpperLimit},        {Command::Close, "50", "50", nullptr},
    };
    RunEachCommand(ToolId::Zoom, QStringLiteral("config"), QStringLiteral("ズーム"), cases);
}

// The same for a size typed, then the user turned to another program, and
// the window closed from outside (a task bar, the window manager) while the
// other program has the keys: the editor is not the active window, and
// moving its focus tells the box nothing. The close applies the size all
// the same (the file saved at the prompt holds it), or refuses it with its
// message and the window stays.
TEST_F(EditorWindow, ASizeTypedBeforeTurningToAnotherProgramIsAppliedByTheClose) {
    const TypedFirstCase cases[] = {
        {Command::CloseFromElsewhere, "999", nullptr, &kUpperLimit},
        {Command::CloseFromElsewhere, "0", nullptr, &kLowerLimit},
        {Command::CloseFromElsewhere, "20", "20", nullptr},
    };
    RunEachCommand(ToolId::Size, QStringLiteral("文字"), QStringLiteral("表示フォントサイズ"), cases);
}

// A size put into its box without typing it is applied as a typed one is, by
// every command that saves, closes or replaces the layout: pasted from the
// box's menu, with Ctrl+V or with the middle button, dropped from another
// program, or undone in the box. Each way has a table on a changed layout
// and, where the layout's state matters (Ctrl+S, New, Open, the close), one
// on a layout left unchanged by the save or the opening before: the value
// makes it changed, so Ctrl+S saves it, as File > Save does, and New, Open
// and the close ask to save it. One editor each (the close ends it).
struct SizeEditTable {
    const char* name;
    EditorWindow::Edit edit;
    bool changed;
    std::vector<EditorWindow::TypedFirstCase> rows;
    friend void PrintTo(const SizeEditTable& table, std::ostream* os) { *os << table.name; }
};

class ASizeEditedIntoItsBox : public EditorWindow, public ::testing::WithParamInterface<SizeEditTable> {};

TEST_P(ASizeEditedIntoItsBox, IsAppliedByEveryCommandThatSavesClosesOrReplacesTheLayout) {
    std::vector<TypedFirstCase> rows = GetParam().rows;
    for (TypedFirstCase& row : rows) {
        row.edit = GetParam().edit;
        row.changed = GetParam().changed;
    }
    RunEachCommand(ToolId::Size, QStringLiteral("文字"), QStringLiteral("表示フォントサイズ"), rows);
}

using Cmd = EditorWindow::Command;
using Way = EditorWindow::Edit;

// On a changed layout, a size refused by Save, then one of each
// command; on an unchanged one, Ctrl+S (with a refused size too), New, Open
// and the close.
const std::vector<EditorWindow::TypedFirstCase> kOnAChangedLayout = {
    {Cmd::CtrlS, "20", "20", nullptr},     {Cmd::SaveButton, "999", nullptr, &kUpperLimit},
    {Cmd::SaveButton, "22", "22", nullptr}, {Cmd::SaveAsButton, "18", "18", nullptr},
    {Cmd::NewButton, "16", "16", nullptr}, {Cmd::OpenButton, "14", "14", nullptr},
    {Cmd::Close, "12", "12", nullptr},
};
const std::vector<EditorWindow::TypedFirstCase> kOnAnUnchangedLayout = {
    {Cmd::CtrlS, "20", "20", nullptr}, {Cmd::CtrlS, "0", nullptr, &kLowerLimit},
    {Cmd::NewButton, "16", "16", nullptr}, {Cmd::OpenButton, "18", "18", nullptr},
    {Cmd::Close, "12", "12", nullptr},
};

INSTANTIATE_TEST_SUITE_P(
    Ways, ASizeEditedIntoItsBox,
    ::testing::Values(
        SizeEditTable{"PastedFromItsMenuOnAChangedLayout", Way::PastedFromItsMenu, true, kOnAChangedLayout},
        SizeEditTable{"PastedFromItsMenuOnAnUnchangedLayout", Way::PastedFromItsMenu, false, kOnAnUnchangedLayout},
        SizeEditTable{"PastedWithCtrlVOnAChangedLayout", Way::PastedWithCtrlV, true, kOnAChangedLayout},
        SizeEditTable{"PastedWithCtrlVOnAnUnchangedLayout", Way::PastedWithCtrlV, false, kOnAnUnchangedLayout},
        SizeEditTable{"PastedWithTheMiddleButtonOnAChangedLayout", Way::PastedWithTheMiddleButton, true,
                      kOnAChangedLayout},
        SizeEditTable{"PastedWithTheMiddleButtonOnAnUnchangedLayout", Way::PastedWithTheMiddleButton, false,
                      kOnAnUnchangedLayout},
        SizeEditTable{"DroppedIntoItOnAChangedLayout", Way::DroppedIntoIt, true, kOnAChangedLayout},
        SizeEditTable{"DroppedIntoItOnAnUnchangedLayout", Way::DroppedIntoIt, false, kOnAnUnchangedLayout},
        SizeEditTable{"UndoneInItOnAChangedLayout", Way::UndoneInIt, true, kOnAChangedLayout},
        SizeEditTable{"UndoneInItOnAnUnchangedLayout", Way::UndoneInIt, false, kOnAnUnchangedLayout},
        SizeEditTable{"TypedIntoItOnAnUnchangedLayout", Way::Typed, false, kOnAnUnchangedLayout}),
    [](const ::testing::TestParamInfo<SizeEditTable>& info) { return std::string(info.param.name); });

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

    // The one box of the program at the start, showing `text`, answered:
    // it lies on the screen whole, its button within reach.
    void TheBoxSays(const QString& text) {
        QString why;
        const std::optional<ScreenWindow> box = WaitForMessageBox(kWindowShownMs, why);
        ASSERT_TRUE(box) << Text(why);
        EXPECT_TRUE(QRect(0, 0, VirtualScreen::kWidth, VirtualScreen::kHeight).contains(box->place))
            << "the box lies at " << box->place.x() << ", " << box->place.y() << ", " << box->place.width()
            << " x " << box->place.height() << " pixels, beyond the screen";
        EXPECT_TRUE(ShowsNotice(*box, text));
        ASSERT_TRUE(Answer(*box));
    }

    void ToldAndCtrlSAsksForAFile(const QString& told);
};

// The layout as rewritten, opened from the command line: one box at the
// start says `told`; after a field is dragged, Ctrl+S brings up the Save As
// dialog instead of writing over the file, and the file keeps its bytes
// (the dialog cancelled, the exit's prompt answered No).
void EditorOpening::ToldAndCtrlSAsksForAFile(const QString& told) {
    ASSERT_TRUE(StartScreen());
    ASSERT_NO_FATAL_FAILURE(StartEditor({"/l", layout}));
    ASSERT_NO_FATAL_FAILURE(TheBoxSays(told));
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
    EXPECT_TRUE(CloseWithEscape(*dialog, "the Save As dialog"));

    // Exit asks to save the changed layout: No.
    ASSERT_TRUE(Click(StatusBarPoint()));
    ASSERT_TRUE(ChooseFromMenu("f", "x"));
    const std::optional<ScreenWindow> prompt = WaitForMessageBox(kStepMs, why);
    ASSERT_TRUE(prompt) << Text(why) << " (the save prompt at the exit)";
    ASSERT_TRUE(KeyOnBox(*prompt, QStringLiteral("n")));
    ASSERT_TRUE(editor.waitForFinished(kStepMs)) << "the editor did not end after No";
    EXPECT_EQ(editor.exitCode(), 0);
    EXPECT_EQ(LayoutBytes(), original) << "the layout's file lost what was not loaded";
}

// A layout of 305 fields: the box says that only 300 of them were loaded.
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
    ASSERT_NO_FATAL_FAILURE(ToldAndCtrlSAsksForAFile(
        QStringLiteral("レイアウト「moved.lay」には 305 個のフィールドがありますが、読み込めるのは 300 個までです。\n"
                       "番号の小さいものから 300 個だけを読み込みました。\n"
                       "元のファイルから残りのフィールドが失われないよう、上書き保存でも保存先を尋ねます。")));
}

// A field section named "07" (which the reader does not read as section 7)
// and 15 guidelines (10 are read): the box names the section and counts
// the guidelines left.
TEST_F(EditorOpening, SectionsAndGuidelinesTheReadersDoNotReachAreToldAndCtrlSAsksForAFile) {
    ASSERT_NO_FATAL_FAILURE(WriteFiles());
    ASSERT_NO_FATAL_FAILURE(RewriteLayout([](QString& text) {
        QString more = QStringLiteral("[07]\n属性=四角\n位置X=10\n位置Y=200\n幅=5\n高さ=5\n[guideline]\n");
        for (int n = 0; n < 15; ++n) more += QStringLiteral("ガイドライン%1=%2,%3\n").arg(n).arg(n % 2).arg(20 + 5 * n);
        text.insert(text.indexOf(QStringLiteral("[Print]")), more);
    }));
    ASSERT_NO_FATAL_FAILURE(ToldAndCtrlSAsksForAFile(
        QStringLiteral("レイアウト「moved.lay」の次の 1 個のセクションは読み込めませんでした。"
                       "フィールドのセクションは番号だけの名前のもの、同じ名前のセクションは最初のものだけを読み込みます。\n"
                       "セクション名: 07\n\n"
                       "レイアウト「moved.lay」のガイドラインのうち 5 本は読み込めませんでした。"
                       "読み込めるのは「ガイドライン0」から「ガイドライン9」までです。\n"
                       "元のファイルからこれらが失われないよう、上書き保存でも保存先を尋ねます。")));
}

// A field that cannot be shown (a text of 1 MB sized by its text): one box
// names the layout and the field's section and nothing follows it, no
// unexpected error, no restart warning; the rest of the layout is on the
// page, and Ctrl+S asks for a file, so that the file keeps the field.
TEST_F(EditorOpening, AFieldThatCannotBeShownIsToldAndCtrlSAsksForAFile) {
    ASSERT_NO_FATAL_FAILURE(WriteFiles());
    ASSERT_NO_FATAL_FAILURE(RewriteLayout([](QString& text) {
        text.replace(QStringLiteral("文字列=移動"), QStringLiteral("文字列=") + QString(1 << 20, u'a'));
        text.replace(QStringLiteral("優先サイズ=0"), QStringLiteral("優先サイズ=2"));
    }));
    ASSERT_NO_FATAL_FAILURE(ToldAndCtrlSAsksForAFile(
        QStringLiteral("レイアウト「moved.lay」の次のフィールドは表示できないため削除しました。\n"
                       "セクション番号: 0\n"
                       "保存先のファイルには、これらのフィールドは残りません。\n"
                       "元のファイルからこれらが失われないよう、上書き保存でも保存先を尋ねます。")));
}

// Sections that no reader reaches by their names, whatever the names hold:
// one named by a megabyte of zeros and a 7, one without a name holding a
// field's keys, one whose name holds a NUL and one of a blank name (the
// name of the nameless one again, so named last, among the repeats). The
// box names each, cut to a readable length, fits the screen and is answered
// with its button; then Ctrl+S asks for a file.
TEST_F(EditorOpening, SectionsOfAnyNameAreToldInABoxThatFitsTheScreenAndCtrlSAsksForAFile) {
    ASSERT_NO_FATAL_FAILURE(WriteFiles());
    ASSERT_NO_FATAL_FAILURE(RewriteLayout([](QString& text) {
        const QString square = QStringLiteral("属性=四角\n位置X=10\n位置Y=200\n幅=5\n高さ=5\n");
        text.insert(text.indexOf(QStringLiteral("[Print]")),
                    u'[' + QString(1 << 20, u'0') + QStringLiteral("7]\n属性=円\n[]\n") + square +
                        QStringLiteral("[7") + QChar(0) + QStringLiteral("8]\n") + square + QStringLiteral("[ ]\n") +
                        square);
    }));
    ASSERT_NO_FATAL_FAILURE(ToldAndCtrlSAsksForAFile(
        QStringLiteral("レイアウト「moved.lay」の次の 4 個のセクションは読み込めませんでした。"
                       "フィールドのセクションは番号だけの名前のもの、同じ名前のセクションは最初のものだけを読み込みます。\n"
                       "セクション名: ") +
        QString(30, u'0') +
        QStringLiteral("…000000007, （名前なし）, 7\uFFFD8, （名前なし）\n"
                       "元のファイルからこれらが失われないよう、上書き保存でも保存先を尋ねます。")));
}

// A layout whose reading fails part-way (a zoom that is no number) from the
// command line: the failure's message and the restart warning, then the
// window where it was left, on the empty layout, with tools that work: File
// > Open brings up its dialog. The editor ends without asking to save and
// the file keeps its bytes.
TEST_F(EditorOpening, ALayoutThatFailsToReadLeavesTheEmptyLayoutInThePlacedWindow) {
    ASSERT_NO_FATAL_FAILURE(WriteFiles());
    ASSERT_NO_FATAL_FAILURE(RewriteLayout(
        [](QString& text) { text.replace(QStringLiteral("ズーム=100"), QStringLiteral("ズーム=abc")); }));
    // The window's place and size at the last exit, in twips.
    const QRect kept(120, 70, 1000, 760);
    ASSERT_TRUE(velmora::testsupport::WriteFile(
        work + "/EditorInfo.ini", QStringLiteral("[Editor]\r\nPosX=%1\r\nPosY=%2\r\nWidth=%3\r\nHeight=%4\r\n")
                                      .arg(kept.x() * 15)
                                      .arg(kept.y() * 15)
                                      .arg(kept.width() * 15)
                                      .arg(kept.height() * 15)
                                      .toLatin1()));
    ASSERT_TRUE(StartScreen());
    ASSERT_NO_FATAL_FAILURE(StartEditor({"/l", layout}));
    QString why;
    for (const char* which : {"the failure's message", "the restart warning"}) {
        const std::optional<ScreenWindow> box = WaitForMessageBox(kWindowShownMs, why);
        ASSERT_TRUE(box) << Text(why) << " (" << which << ")";
        ASSERT_TRUE(Answer(*box)) << which;
    }
    EXPECT_TRUE(NoMessageBoxFollows());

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
    main = *shown;
    ASSERT_TRUE(Picture());
    ASSERT_TRUE(Click(StatusBarPoint()));

    const std::vector<ScreenWindow> known = EditorWindows();
    ASSERT_TRUE(ChooseFromMenu("f", "o"));
    const std::optional<ScreenWindow> dialog = WaitForNewWindow(known, kDialogMs, why);
    ASSERT_TRUE(dialog) << Text(why) << " (File > Open brought up no dialog)";
    EXPECT_EQ(Text(WindowName(*dialog)), Text(QStringLiteral("レイアウトファイルを開く")));
    EXPECT_TRUE(CloseWithEscape(*dialog, "the open dialog"));
    EXPECT_TRUE(NoMessageBoxFollows());

    ASSERT_TRUE(Click(StatusBarPoint()));
    EXPECT_TRUE(ExitsWithoutSavePrompt());
    EXPECT_EQ(LayoutBytes(), original);
}

// One request of the printer-driver route whose answer's head never ends
// (the stand-in's HeadTrickle): the print server's operation, the limit that
// ends the route's wait for it, and the box that then says so (a numbered
// message and the text added to it).
struct TrickledRequest {
    const char* name;
    int operation;
    std::chrono::milliseconds limit;
    std::int32_t message;
    const char* text;
    friend void PrintTo(const TrickledRequest& request, std::ostream* os) { *os << request.name; }
};

// The spooler's limit for each answer, shortened for the tests.
constexpr std::chrono::milliseconds kSpoolerLimit{10000};
// The print engine's limit for its whole hand-off, which no one shortens.
constexpr std::chrono::milliseconds kHandOffLimit{60000};
const char* const kServerSilent = "PDF の変換に失敗しました。印刷サーバーが応答しませんでした。";

// The spooler's look-up of the driver's queue and its read of the job in the
// watch, the print engine's creation of the job and its document.
const TrickledRequest kTrickledRequests[] = {
    {"TheLookUpOfTheDriversQueue", IPP_OP_GET_PRINTER_ATTRIBUTES, kSpoolerLimit, 1206, kServerSilent},
    {"TheCreationOfTheJob", IPP_OP_CREATE_JOB, kHandOffLimit, 5014, " KickDllProc"},
    {"TheDocumentOfTheJob", IPP_OP_SEND_DOCUMENT, kHandOffLimit, 5014, " KickDllProc"},
    {"TheReadOfTheJobInTheWatch", IPP_OP_GET_JOB_ATTRIBUTES, kSpoolerLimit, 1206, kServerSilent},
};

class EditorOnATricklingPrintServer : public EditorWindow, public ::testing::WithParamInterface<TrickledRequest> {
protected:
    // Waits up to `ms` for `done`, looking every 20 ms.
    static bool WaitFor(int ms, const std::function<bool()>& done) {
        QElapsedTimer waited;
        waited.start();
        while (!done()) {
            if (waited.elapsed() >= ms) return false;
            QThread::msleep(20);
        }
        return true;
    }
};

// A PDF chosen as the base image (File > Load base image) is converted by
// the printer-driver route on a print server, a stand-in of the test's own,
// that answers one request of the route with "HTTP/1.1 200 OK" and then a
// header line every 10 ms, and never the head's end. While the route waits
// for that answer the window keeps its picture: a part of it that another
// program's window covered and then uncovered is whole again within two
// seconds, the wait still under way. The route then ends with its message
// once the limit of that request has run out (the spooler's, shortened here,
// or the print engine's minute for its hand-off), and the layout is as it
// was, its page still on show.
TEST_P(EditorOnATricklingPrintServer, KeepsItsWindowDrawnAndEndsTheRouteAtTheLimit) {
    using velmora::testsupport::StandInPrintServer;
    const TrickledRequest& request = GetParam();
    StandInPrintServer server;
    QString why;
    ASSERT_TRUE(server.Start(why)) << Text(why);
    ASSERT_NO_FATAL_FAILURE(WriteFiles());
    // The driver's route, on the stand-in's queue.
    ASSERT_NO_FATAL_FAILURE(
        OfferThePdfRoute("[Print]\r\nDrvNameTessaline=Q\r\n[PDF]\r\nPdfMode=1\r\nPdfToTiffConvert=1\r\n"));
    const QString pdf = work + QStringLiteral("/form.pdf");
    ASSERT_TRUE(velmora::testsupport::WriteFile(pdf, velmora::testsupport::SquarePdf()));
    ASSERT_TRUE(StartScreen());
    ASSERT_NO_FATAL_FAILURE(StartEditor(
        {"/l", layout}, {{"CUPS_SERVER", server.SocketPath()},
                         {"VELMORA_SPOOLER_LIMIT_MS", QString::number(kSpoolerLimit.count())}}));
    ASSERT_TRUE(WaitForLayout());
    ASSERT_NO_FATAL_FAILURE(FindMainWindow());

    // The route's next request of that kind trickles; those after it are
    // answered properly.
    const int trickled = server.Requests(request.operation) + 1;
    server.AnswerFrom(request.operation, trickled, StandInPrintServer::Answer::HeadTrickle);
    const std::vector<ScreenWindow> known = EditorWindows();
    ASSERT_TRUE(ChooseFromMenu("f", "b"));
    const std::optional<ScreenWindow> dialog = WaitForNewWindow(known, kDialogMs, why);
    ASSERT_TRUE(dialog) << Text(why) << " (the file dialog of Load base image)";
    ASSERT_TRUE(Picture());
    ASSERT_TRUE(Xdotool({"type", "--delay", "20", pdf}));
    ASSERT_TRUE(Xdotool({"key", "Return"}));
    ASSERT_TRUE(WaitFor(kStepMs, [&] { return server.Requests(request.operation) >= trickled; }))
        << "the route did not come to the request";
    QElapsedTimer waiting;
    waiting.start();
    server.AnswerFrom(request.operation, trickled + 1, StandInPrintServer::Answer::Proper);
    // The pointer off the window, where it hides nothing of it.
    ASSERT_TRUE(MoveTo(QPoint(VirtualScreen::kWidth - 2, VirtualScreen::kHeight - 2)));

    // The page with its rectangle, as the window shows it while it waits.
    ASSERT_TRUE(WaitForField(kStepMs, [&](const QRect& r) { return r == field; }, why))
        << Text(why) << " (while the route waits)";
    const std::optional<Frame> before = Picture();
    ASSERT_TRUE(before);
    const QRect covered = field.adjusted(-20, -20, 20, 20);
    {
        ForeignWindow other;
        std::string failed;
        ASSERT_TRUE(other.Show(Text(screen.Display()), covered.x(), covered.y(), covered.width(), covered.height(),
                               kStepMs, failed))
            << failed;
        ASSERT_TRUE(WaitFor(kStepMs, [&] {
            const std::optional<Frame> now = screen.Read(why);
            return now && now->Around(kFieldColour) != field;
        })) << "the other window did not cover the rectangle";
    }
    const bool redrawn = WaitFor(2000, [&] {
        const std::optional<Frame> now = screen.Read(why);
        return now && !now->ChangedFrom(*before, covered);
    });
    const qint64 redrawnAt = waiting.elapsed();
    EXPECT_TRUE(redrawn) << "the part uncovered was not drawn again within 2 s";
    EXPECT_LT(redrawnAt, request.limit.count()) << "the route no longer waited";

    const std::optional<ScreenWindow> box = WaitForMessageBox(static_cast<int>(request.limit.count()) + kStepMs, why);
    const qint64 ended = waiting.elapsed();
    ASSERT_TRUE(box) << Text(why);
    std::cout << request.name << ": the box came " << ended << " ms after the request began\n";
    // The engine's limit began with its hand-off, a moment before the
    // request; the box comes after the page's wait of half a second.
    EXPECT_GT(ended, request.limit.count() - 1000);
    EXPECT_LT(ended, request.limit.count() + 3000);
    EXPECT_TRUE(ShowsMessage(*box, request.message, QString::fromUtf8(request.text)));
    ASSERT_TRUE(Answer(*box));
    EXPECT_TRUE(NoMessageBoxFollows());
    EXPECT_TRUE(WaitForField(kStepMs, [&](const QRect& r) { return r == field; }, why)) << Text(why);
    ASSERT_TRUE(Click(StatusBarPoint()));
    EXPECT_TRUE(ExitsWithoutSavePrompt());
}

INSTANTIATE_TEST_SUITE_P(At, EditorOnATricklingPrintServer, ::testing::ValuesIn(kTrickledRequests),
                         [](const ::testing::TestParamInfo<TrickledRequest>& info) { return std::string(info.param.name); });

}  // namespace
