#pragma once

#include <QWidget>

// A window that counts its paints and the keys it receives: what a wait that
// lets only repaints through may and may not deliver.
class CountingWidget : public QWidget {
public:
    int paints = 0;
    int keys = 0;

protected:
    void paintEvent(QPaintEvent*) override { ++paints; }
    void keyPressEvent(QKeyEvent*) override { ++keys; }
};
