#pragma once

#include "mainwindow/MainWindowStartup.h"

#include <QMainWindow>

#include <memory>

struct EditorContext;
class ElementLayer;
class FrmMainClient;
class ImagingControlWidget;

// The main window. It shows the state of the context's main-window model:
// enabled state, caption and handle; its work area shows the base image with
// the field and vague-area elements on it.
class FrmMain : public QMainWindow {
    Q_OBJECT
public:
    explicit FrmMain(EditorContext& ctx, QWidget* parent = nullptr);
    ~FrmMain() override;

    // The client changed its size: the rulers, the work area and the status
    // bar are laid out anew.
    void Form_Resize();
    // Start-up: the load handler, then the window placed at the rectangle
    // kept at the last exit (on a screen that shows it). The window stays
    // hidden until ShowLoaded.
    LoadOutcome FormLoad();
    void ShowLoaded();

protected:
    // Over the work area the context menu comes with the right button's
    // release; elsewhere the window's own menu of its bars opens.
    void contextMenuEvent(QContextMenuEvent* event) override;
    // A close request runs the shut-down, which may keep the window open.
    void closeEvent(QCloseEvent* event) override;
    // A release over the window's own surface (its controls keep theirs).
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    // At the kept rectangle, on a screen that shows it (PlaceMainWindow).
    void PlaceWindow();

    EditorContext& ctx_;
    FrmMainClient* client_ = nullptr;
    ImagingControlWidget* workArea_ = nullptr;
    ElementLayer* elementLayer_ = nullptr;
    bool waitCursor_ = false;  // the hourglass override is on
};
