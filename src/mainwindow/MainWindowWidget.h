#pragma once

class QWidget;
struct EditorContext;

// The widget that shows the context's main window: the top-level window
// that carries its handle. None while no such window exists (a session
// without windows, or before the main window is made).
QWidget* MainWindowWidget(const EditorContext& ctx);
