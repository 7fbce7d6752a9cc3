#pragma once

#include <QMainWindow>

struct EditorContext;

// The main window. It shows the state of the context's main-window model:
// enabled state, caption and handle.
class FrmMain : public QMainWindow {
    Q_OBJECT
public:
    explicit FrmMain(EditorContext& ctx, QWidget* parent = nullptr);
    ~FrmMain() override;

private:
    EditorContext& ctx_;
};
