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

signals:
    // Timer1 fired: the splash is over.
    void splashTimeUp();

private:
    EditorContext& ctx_;
};

// The legal notice of the program, shown in the about box.
extern const char* const kLegalNotice;
