#pragma once

// The fixture of the tests that run the real editor as a user does: a work
// folder of its own with the sample page and a layout over it, a virtual
// screen (Xvfb) of its own, the editor started on it, and the user's mouse
// and keys synthesized with xdotool. Without Xvfb or xdotool a test fails
// and says why.

#include "VirtualScreen.h"

#include <QByteArray>
#include <QPoint>
#include <QProcess>
#include <QRect>
#include <QString>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <utility>
#include <vector>

// An INI file as sections of keys in their order.
struct IniSection {
    QString name;
    std::vector<std::pair<QString, QString>> keys;
};
std::vector<IniSection> ParseIni(const QByteArray& bytes);
// The value of a key of a section; nothing when either is missing.
std::optional<QString> IniValue(const std::vector<IniSection>& sections, const QString& section,
                                const QString& key);

std::string Text(const QString& s);

class EditorOnScreen : public ::testing::Test {
protected:
    // The layout of the work folder: a string field, a rectangle (section
    // "1", 40 x 20 mm at (100, 120) mm, its outline magenta, a colour
    // nothing else on the screen has) and a circle, each as the editor
    // writes them, with a vague area, over the page at zoom 100.
    static const QString kLayoutText;
    static constexpr quint32 kFieldColour = 0xFF00FF;
    static constexpr int kFieldLeftMm = 100;
    static constexpr int kFieldTopMm = 120;
    // A millimetre at zoom 100 on a 96-dpi screen.
    static constexpr double kPixelsPerMm = 96 / 25.4;
    static constexpr int kWindowShownMs = 30000;
    static constexpr int kStepMs = 10000;

    EditorOnScreen();
    ~EditorOnScreen() override;

    // The layout (`layoutText`), the page and the registry that names the
    // work folder.
    void WriteFiles(const QString& layoutText = kLayoutText);
    ::testing::AssertionResult StartScreen();
    ::testing::AssertionResult Xdotool(const QStringList& arguments, QByteArray* out = nullptr);
    // Another X client (of the Debian package `package`) on the screen.
    ::testing::AssertionResult XTool(const QString& program, const QString& package, const QStringList& arguments,
                                     QByteArray* out = nullptr);
    // The editor with these arguments, on the screen; `environment` adds
    // to (or replaces) the variables it is given.
    void StartEditor(const QStringList& arguments,
                     const std::vector<std::pair<QString, QString>>& environment = {});

    // Waits until the screen shows the magenta outline and `accept` takes
    // it; nothing when the time runs out, with where it was last seen. The
    // outline is looked for from row `top` down. Notes whether the splash
    // was seen meanwhile.
    std::optional<QRect> WaitForField(int ms, const std::function<bool(const QRect&)>& accept, QString& why,
                                      int top = 0);
    // Waits for the main window showing the rectangle whole; the screen
    // point of the page's top-left corner then follows from it.
    ::testing::AssertionResult WaitForLayout();
    QPoint AtMm(double x, double y) const;

    // The editor's visible windows.
    std::vector<ScreenWindow> EditorWindows();
    // Waits for a visible window of the editor that is none of `known`.
    std::optional<ScreenWindow> WaitForNewWindow(const std::vector<ScreenWindow>& known, int ms, QString& why);
    // Waits until the window is no longer visible.
    bool WaitUntilGone(const ScreenWindow& window, int ms);

    // The pointer's moves, clicks and a drag in four steps. Each waits a
    // little for the program to take the events (a move waited for with
    // xdotool's --sync never ends when the pointer is there already).
    ::testing::AssertionResult MoveTo(QPoint at);
    ::testing::AssertionResult Click(QPoint at, int button = 1);
    ::testing::AssertionResult Drag(QPoint from, QPoint to);
    // Hovers over a point: a pixel before it, then there, as a hand does.
    ::testing::AssertionResult Hover(QPoint at);

    // A settled picture of the screen (fails the test when there is none).
    std::optional<Frame> Picture();

    QTemporaryDir dir;
    QString work, layout, page;
    QByteArray original;
    VirtualScreen screen;
    QProcess editor;
    bool splashSeen = false;
    QRect field;        // where the rectangle was first seen
    QPoint pageCorner;  // the page's top-left corner on the screen
};
