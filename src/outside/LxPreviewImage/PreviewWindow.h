#pragma once

#include <QDialog>
#include <QImage>

class QLabel;
class QScrollArea;

// The preview engine's window: the rendered page in a scrolled view with
// zoom in, zoom out, page fit and close. It opens fitted to the page, and
// stays fitted as its room changes until the user zooms.
class PreviewWindow : public QDialog {
    Q_OBJECT
public:
    PreviewWindow(const QImage& page, const QString& title, QWidget* parent = nullptr);

    // The shown size as a fraction of the rendered page.
    double Scale() const { return scale_; }
    void ZoomIn();
    void ZoomOut();
    void FitPage();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Show(double scale);

    QImage page_;
    QScrollArea* area_ = nullptr;
    QLabel* label_ = nullptr;
    double scale_ = 1.0;
    bool fitted_ = true;
};
