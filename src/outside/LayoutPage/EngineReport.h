#pragma once

#include <QString>

#include <cstdint>

namespace LayoutPage {

// Tells the user why an engine could not do its work, before the engine
// returns its failure code: a modal box titled `title` with `text`, owned by
// the window its caller named by `ownerWindow` (the window's
// "lxWindowHandle") or, when the caller named none, by the caller's main
// window. Where nobody could see a box (BoxesCanBeSeen), the text goes to
// standard error instead, after `engine`, the engine's name.
void ReportFailure(const char* engine, const QString& title, const QString& text, std::int32_t ownerWindow);

// Tells the user what an engine left out of the work it did (the fields of
// a layout it could not read, say), the same way: a box with a warning's
// icon, or the line on standard error.
void ReportNotice(const char* engine, const QString& title, const QString& text, std::int32_t ownerWindow);

// Whether a box an engine shows can be seen: not when the engine made the
// Qt application itself on a platform that shows nothing (offscreen or
// minimal, as a launcher runs without a display), nor without a Qt
// application for widgets.
bool BoxesCanBeSeen();

}  // namespace LayoutPage
