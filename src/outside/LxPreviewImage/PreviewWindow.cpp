#include "PreviewWindow.h"

#include <QEvent>
#include <QLabel>
#include <QPixmap>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolBar>
#include <QVBoxLayout>

#include <algorithm>

namespace {
constexpr double kZoomStep = 1.25;
constexpr double kMinScale = 0.05;
constexpr double kMaxScale = 4.0;
}  // namespace

PreviewWindow::PreviewWindow(const QImage& page, const QString& title, QWidget* parent)
    : QDialog(parent), page_(page) {
    setWindowTitle(title);
    setModal(true);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* bar = new QToolBar(this);
    bar->addAction(QStringLiteral("拡大"), this, &PreviewWindow::ZoomIn)->setObjectName("zoomIn");
    bar->addAction(QStringLiteral("縮小"), this, &PreviewWindow::ZoomOut)->setObjectName("zoomOut");
    bar->addAction(QStringLiteral("ページ全体"), this, &PreviewWindow::FitPage)->setObjectName("fitPage");
    bar->addSeparator();
    bar->addAction(QStringLiteral("閉じる"), this, &QDialog::accept)->setObjectName("close");
    layout->addWidget(bar);
    area_ = new QScrollArea(this);
    area_->setAlignment(Qt::AlignCenter);
    area_->setBackgroundRole(QPalette::Dark);
    label_ = new QLabel(area_);
    label_->setObjectName("page");
    area_->setWidget(label_);
    layout->addWidget(area_);
    // The room for the page is the scroll area's viewport, whose size is
    // only final once the window is shown and laid out (the window's own
    // resize comes before its layout has resized the viewport): the fit
    // follows the viewport.
    area_->viewport()->installEventFilter(this);
    // 800 x 1000, or less where the screen is smaller, so that the whole
    // window and the fitted page are on the screen.
    QSize size(800, 1000);
    if (const QScreen* shown = screen()) size = size.boundedTo(shown->availableGeometry().size() * 0.9);
    resize(size);
    FitPage();
}

void PreviewWindow::Show(double scale) {
    scale_ = std::clamp(scale, kMinScale, kMaxScale);
    const QSize size(std::max(1, static_cast<int>(page_.width() * scale_)),
                     std::max(1, static_cast<int>(page_.height() * scale_)));
    label_->setPixmap(QPixmap::fromImage(
        page_.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)));
    label_->resize(size);
}

void PreviewWindow::ZoomIn() {
    fitted_ = false;
    Show(scale_ * kZoomStep);
}

void PreviewWindow::ZoomOut() {
    fitted_ = false;
    Show(scale_ / kZoomStep);
}

void PreviewWindow::FitPage() {
    fitted_ = true;
    const QSize room = area_->viewport()->size() - QSize(4, 4);
    if (page_.isNull() || room.isEmpty()) return;
    Show(std::min(static_cast<double>(room.width()) / page_.width(),
                  static_cast<double>(room.height()) / page_.height()));
}

bool PreviewWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == area_->viewport() && event->type() == QEvent::Resize && fitted_) FitPage();
    return QDialog::eventFilter(watched, event);
}
