#pragma once

#include <QDialog>

class QLabel;
class QPushButton;
class QTimer;
struct EditorContext;

// The about box, which is also the splash at start-up: the product's name,
// the version and build of the installation, the legal notice and an OK
// button (hidden while it is the splash). Its timer ends the splash.
class FrmVersion : public QDialog {
    Q_OBJECT
public:
    explicit FrmVersion(EditorContext& ctx, QWidget* parent = nullptr);

    QLabel* lblSystem = nullptr;
    QLabel* lblVersion = nullptr;
    QLabel* lblBuild = nullptr;
    QLabel* lblNotice = nullptr;
    QPushButton* cmdOK = nullptr;
    // Disabled as designed; the splash starts it with 2000 ms.
    QTimer* Timer1 = nullptr;

    // The texts of the labels that the load handler fills: false after a
    // reported failure (restart warning shown).
    bool FormLoad();

    // Enables Timer1 from the window's first paint on: the splash's time
    // counts from when the user sees it, and a real display paints a window
    // some time after it is shown.
    void StartTimer1AtFirstPaint() { timer1AtFirstPaint_ = true; }

signals:
    // Timer1 fired: the splash is over.
    void splashTimeUp();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    EditorContext& ctx_;
    bool timer1AtFirstPaint_ = false;
};

// The legal notice of the program, shown in the about box.
extern const char* const kLegalNotice;
