#pragma once

#include <QWidget>

class PictureBoxModel;

// Shows a picture box (a ruler): its drawing in order on a light surface,
// lines in their colour or inverting what lies under them, texts in the
// box's font. It follows the model's placement and visibility and raises
// its Click.
class PictureBoxWidget final : public QWidget {
    Q_OBJECT
public:
    PictureBoxWidget(PictureBoxModel& model, QWidget* parent);
    ~PictureBoxWidget() override;

    // The drawing as it shows, at the widget's size.
    QImage Render() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void Place();

    PictureBoxModel& model_;
};
