#pragma once

#include <QImage>
#include <QWidget>

class LayoutFieldModel;

// Shows one field or vague-area element inside the work area's client:
// placed at the element's Left/Top/Width/Height (twips / 15), visible as the
// element says, drawn from its layout, brought to the front when it is given
// the focus. Mouse and keys become the element's events.
class LayoutFieldWidget final : public QWidget {
    Q_OBJECT
public:
    LayoutFieldWidget(LayoutFieldModel& model, QWidget* parent);
    ~LayoutFieldWidget() override;

    LayoutFieldModel& Model() { return model_; }
    // Follows the model's placement, visibility and drawing.
    void Sync();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;

private:
    const QImage* Picture();

    LayoutFieldModel& model_;
    QImage picture_;
    QString picturePath_;
};
