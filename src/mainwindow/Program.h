#pragma once

#include "editor/Startup.h"
#include "mainwindow/FrmVersion.h"
#include "mainwindow/MainWindowStartup.h"

#include <QPointer>

#include <memory>

struct EditorContext;
class FrmMain;


// The program's windows at start-up: the splash, then the main window,
// which becomes visible when the splash has been up 2000 ms and its load
// handler has finished, whichever comes last.
class Program final : public StartupWindows {
public:
    explicit Program(EditorContext& ctx);
    ~Program() override;

    void ShowSplash() override;
    void LoadMainWindow() override;
    void ActivateMainWindow() override;

    // True shows the about box as the splash with its 2000 ms timer; false
    // ends it and shows the main window.
    void ShowSplashWindow(bool show);

    // How the main window's load handler ended; the program ends after a
    // Fatal one.
    LoadOutcome Outcome() const { return outcome_; }
    FrmMain* MainWindow() const { return main_.get(); }
    FrmVersion* Splash() const { return splash_; }

private:
    void ShowMainWhenReady();

    EditorContext& ctx_;
    std::unique_ptr<FrmMain> main_;
    QPointer<FrmVersion> splash_;
    bool splashOver_ = false;
    bool loaded_ = false;
    LoadOutcome outcome_ = LoadOutcome::Stopped;
};
