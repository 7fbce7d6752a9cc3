#pragma once

#include <QString>

struct EditorContext;
class InstanceLock;

// What start-up asks of the windows of the program.
class StartupWindows {
public:
    virtual ~StartupWindows() = default;
    // Shows the about box as the splash; it ends itself after 2000 ms and
    // then shows the main window.
    virtual void ShowSplash() = 0;
    // Loads the main window, hidden; its load handler runs the rest of the
    // start-up before this returns.
    virtual void LoadMainWindow() = 0;
    // Restores the main window if minimised, raises and activates it: what
    // a later instance asks of this one.
    virtual void ActivateMainWindow() = 0;
};

// How Main ended: the program runs on its main window, or ends now (a
// second instance, which brought the first forward, or a start-up error).
enum class StartupOutcome { Run, SecondInstance, Failed };

// The start of the program: the title, one instance, the work folder from
// the registry ("DataPath", used as read) that must exist and be writable,
// the splash, the main window loaded with the work folder. A second
// instance shows message 1209 and brings the first one's window forward
// whatever its caption; when that fails, message 1210 with an empty text.
// The work-folder errors are plain boxes titled "ｴﾗｰ"; any other error is
// message 1210 with its text and " Main". No message has an owner window.
StartupOutcome Main(EditorContext& ctx, InstanceLock& lock, StartupWindows& windows);

// Whether a file can be made and removed in `folder` ("checker.txt"; a
// stale one is replaced). False after the work-folder box.
bool CheckWorkFolderAccess(EditorContext& ctx, const QString& folder);
