/*
 * Keeps the widgets of the main window's client in step with the form model in the context.
 * Changes in the model come in through callbacks, set in the constructor and cleared in the
 * destructor. A resize goes the other way: it writes the new size into the model, places the
 * status bar and the work area again, and only then tells the owner.
 */
#include "mainwindow/FrmMainClient.h"

#include "context/EditorContext.h"
#include "platform/controls/widgets/ImagingControlWidget.h"
#include "platform/controls/widgets/PictureBoxWidget.h"
#include "platform/controls/widgets/StatusBarWidget.h"

#include <QRegion>
#include <QResizeEvent>

#include <algorithm>
#include <cmath>

FrmMainClient::FrmMainClient(EditorContext& ctx, QWidget* parent) : QWidget(parent), ctx_(ctx) {
    MainForm& form = ctx_.frmMain;
    workArea_ = new ImagingControlWidget(form.ledWorkArea, this);
    rulerX_ = new PictureBoxWidget(form.RulerX, this);
    rulerY_ = new PictureBoxWidget(form.RulerY, this);
    statusBar_ = new StatusBarWidget(form.sbStatusBar, this);
    form.ledWorkArea.placementChanged = [this] { PlaceWorkArea(); };
    connect(statusBar_, &StatusBarWidget::changed, this, [this] { PlaceStatusBar(); });
    form.window.refreshRequested = [this] { Refresh(); };
    PlaceWorkArea();
    PlaceStatusBar();
}

FrmMainClient::~FrmMainClient() {
    // The callbacks capture this, so one left in the model would call into a destroyed widget.
    ctx_.frmMain.ledWorkArea.placementChanged = nullptr;
    ctx_.frmMain.window.refreshRequested = nullptr;
}

void FrmMainClient::PlaceWorkArea() {
    const ImagingControlModel& area = ctx_.frmMain.ledWorkArea;
    // Until the program places it, the work area fills the client.
    if (area.Width <= 0 || area.Height <= 0) {
        workArea_->setGeometry(rect());
        return;
    }
    workArea_->setGeometry(static_cast<int>(std::lround(area.Left)), static_cast<int>(std::lround(area.Top)),
                           static_cast<int>(std::lround(area.Width)), static_cast<int>(std::lround(area.Height)));
}

// The paint comes from the event loop, once for everything the command
// changed, not in the middle of the command.
void FrmMainClient::Refresh() {
    QRegion own(rect());
    if (workArea_->isVisible()) own -= workArea_->geometry();
    update(own);
}

void FrmMainClient::PlaceStatusBar() {
    const StatusBarModel& bar = ctx_.frmMain.sbStatusBar;
    const int h = static_cast<int>(std::lround(bar.Height));
    // In a client 700 high, a bar of 20 starts at 680; in one only 10 high it starts at 0, not
    // -10.
    statusBar_->setGeometry(0, std::max(0, height() - h), width(), h);
    // An unplaced work area fills the client and would otherwise cover the bar.
    statusBar_->raise();
}

void FrmMainClient::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    ctx_.frmMain.window.ScaleWidth = static_cast<float>(width());
    ctx_.frmMain.window.ScaleHeight = static_cast<float>(height());
    PlaceStatusBar();
    PlaceWorkArea();
    // The owner sets this after construction, and calling an empty std::function throws.
    if (resized) resized();
}
