// The editor's window as a user drives it, on a virtual screen of its own:
// the pointer stays free for every other window and program, modal windows
// included; a drawing tool clicked again goes up; a value typed into a
// toolbar box and not applied yet is taken by Print and by a menu that
// opens; a zoom typed into the zoom box is applied however the box is left.
//
// The test finds the tools it clicks as a user does, by sight: a tool pressed
// from the Field menu is the one button of the bars that changes, the
// position box is the one box that changes when a field is selected.

#include "EditorOnScreen.h"

#include "common/ToolCatalogue.h"
#include "common/ToolIds.h"
#include "platform/controls/ToolbarLayoutFile.h"

#include <QElapsedTimer>
#include <QFile>
#include <QThread>

#include <algorithm>
#include <cmath>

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

    // With that arrangement: the rectangle selected, its position shown in
    // the box `box`; `print` is the Print button, right beside the
    // rectangle tool.
    void SelectTheRectangle(QRect& box, QPoint& print) {
        ASSERT_NO_FATAL_FAILURE(WriteFiles());
        WriteToolbarLayout();
        ASSERT_TRUE(StartScreen());
        ASSERT_NO_FATAL_FAILURE(StartEditor({"/l", layout}));
        ASSERT_TRUE(WaitForLayout());
        ASSERT_NO_FATAL_FAILURE(FindMainWindow());
        QRect rectangleTool;
        std::optional<Frame> unselected;
        ASSERT_NO_FATAL_FAILURE(FindRectangleTool(rectangleTool, unselected));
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
    ASSERT_NO_FATAL_FAILURE(WriteFiles());
    WriteToolbarLayout({ToolId::NewSqr, ToolId::Zoom}, {});
    ASSERT_TRUE(StartScreen());
    ASSERT_NO_FATAL_FAILURE(StartEditor({"/l", layout}));
    ASSERT_TRUE(WaitForLayout());
    ASSERT_NO_FATAL_FAILURE(FindMainWindow());
    QRect rectangleTool;
    std::optional<Frame> up;
    ASSERT_NO_FATAL_FAILURE(FindRectangleTool(rectangleTool, up));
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
        // 40 x 20 mm at the zoom, 100 mm from the page's left edge.
        const double pixelsPerMm = kPixelsPerMm * c.zoom / 100;
        QString why;
        const std::optional<QRect> shown = WaitForField(
            kStepMs,
            [&](const QRect& r) {
                return std::abs(r.width() - 40 * pixelsPerMm) <= 3 && std::abs(r.height() - 20 * pixelsPerMm) <= 3 &&
                       std::abs(r.left() - (pageCorner.x() + kFieldLeftMm * pixelsPerMm)) <= 3;
            },
            why, Bars().bottom());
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

}  // namespace
