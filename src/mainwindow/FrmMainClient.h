#pragma once

#include <QWidget>

#include <functional>

struct EditorContext;
class ImagingControlWidget;
class PictureBoxWidget;
class StatusBarWidget;

// The main window's client, inside its menu and toolbars: the two rulers,
// the work area and the status bar. The status bar lies along the bottom
// while it is shown; the rulers and the work area lie where the program
// places them (RedrawWorkArea). The client keeps the window's inner size in
// the window model and tells `resized` after every change of its size.
// The window's Refresh has the client repainted by the event loop, except
// the work area, a control of its own that repaints what changes on it by
// itself.
class FrmMainClient final : public QWidget {
    Q_OBJECT
public:
    FrmMainClient(EditorContext& ctx, QWidget* parent);
    ~FrmMainClient() override;

    ImagingControlWidget* WorkArea() const { return workArea_; }
    PictureBoxWidget* RulerX() const { return rulerX_; }
    PictureBoxWidget* RulerY() const { return rulerY_; }
    StatusBarWidget* StatusBar() const { return statusBar_; }

    std::function<void()> resized;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void PlaceWorkArea();
    void PlaceStatusBar();
    void Refresh();

    EditorContext& ctx_;
    ImagingControlWidget* workArea_ = nullptr;
    PictureBoxWidget* rulerX_ = nullptr;
    PictureBoxWidget* rulerY_ = nullptr;
    StatusBarWidget* statusBar_ = nullptr;
};
