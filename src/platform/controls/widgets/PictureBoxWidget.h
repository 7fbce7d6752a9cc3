#pragma once

#include <QImage>
#include <QWidget>

#include <cstdint>
#include <optional>

class PictureBoxModel;

// Shows a picture box (a ruler): its drawing in order on a light surface,
// lines and texts (in the box's font) in their colours, and over it the
// pointer mark. It follows the model's
// placement and visibility and raises its Click.
//
// The drawing is rendered once per change and kept; a moving pointer mark
// repaints only the one-pixel strips it leaves and enters.
class PictureBoxWidget final : public QWidget {
    Q_OBJECT
public:
    // The colour of the pointer mark: apart from the black scale and the
    // light surface, so it reads on ticks and labels alike.
    static constexpr QRgb kPointerMarkColour = 0xFFD00000;

    PictureBoxWidget(PictureBoxModel& model, QWidget* parent);
    ~PictureBoxWidget() override;

    // The drawing and the pointer mark as they show, at the widget's size.
    QImage Render() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void Place();
    // The drawing alone, rendered again when it or the size changed.
    const QImage& Drawing() const;
    // The strip of the box that a pointer mark at `at` covers.
    QRect MarkStrip(std::int32_t at) const;

    PictureBoxModel& model_;
    mutable QImage drawing_;  // null while it needs rendering
};
