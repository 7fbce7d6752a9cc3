#pragma once

#include "platform/controls/WindowModel.h"

#include <QString>
#include <QStringList>
#include <QStringView>

#include <cstdint>

struct EditorContext;

// The program title: the title of every numbered message, of the fallback
// box and of the restart warning, and the main window's caption at start.
inline const QString kProgramTitle = QStringLiteral("Pelma Velmora");

// Button identifiers returned by the message library.
namespace MsgButton {
inline constexpr std::int32_t Ok = 1;
inline constexpr std::int32_t Cancel = 2;
inline constexpr std::int32_t Yes = 6;
inline constexpr std::int32_t No = 7;
}  // namespace MsgButton

// Numbers of the messages that several procedures show.
namespace MessageNo {
inline constexpr std::int32_t ImageUnusable = 1206;        // an image file that cannot be used
inline constexpr std::int32_t PdfRendererUnusable = 1215;  // the PDF route cannot render
inline constexpr std::int32_t BaseImageMissing = 1219;     // the base image file is gone
inline constexpr std::int32_t PdfOptionMissing = 5011;     // the PDF component is not installed
inline constexpr std::int32_t PdfDriverMissing = 5012;     // the converting printer is missing
}  // namespace MessageNo

// Shows numbered message `number` through the message library, with the main
// window disabled while it is shown (and left as it was found afterwards, so
// that a message shown inside another keeps it disabled). True with the
// pressed button in `result`; false when the fallback box was shown instead
// (`result` untouched).
bool ShowMessage(EditorContext& ctx, std::int32_t number, std::int32_t& result,
                 const QString& title, const QString& text, WindowHandle owner);

// ShowMessage over the main window under the program title, the pressed
// button in ctx.common.MsgResult; throws AlreadyReported when the fallback
// box was shown instead.
void ShowMainMessage(EditorContext& ctx, std::int32_t number, const QString& text = QString());

// The built-in box that asks the user to restart the application.
void ShowRestartWarning(EditorContext& ctx, const QString& title);

// A fixed box of the program (exclamation, OK) over the main window, under
// the program title: for what the user must know of the open document that
// no numbered message says. A failure to show it is ignored.
void ShowProgramNotice(EditorContext& ctx, const QString& text);

// The most characters of a name from a file that a notice shows, and the
// most names it lists: a notice fits the screen whatever the file holds.
inline constexpr qsizetype kNoticeNameLength = 40;
inline constexpr qsizetype kNoticeNamesListed = 20;

// A name from a file (a section's, a field's) as a notice shows it: a name
// longer than kNoticeNameLength characters is cut to that many, its start
// and its end with "…" between them; a control character (a NUL, say) shows
// as U+FFFD (the replacement character), and an empty name as "（名前なし）".
QString NoticeName(QStringView name);

// The items `items` as a notice lists them, joined by `separator`: the
// first kNoticeNamesListed, and " ほか N 個" for the N others.
QString NoticeList(const QStringList& items, QStringView separator);

// The same of names, each as NoticeName shows it.
QString NoticeNameList(const QStringList& names, QStringView separator);

// The main window's handle: the owner of the messages of module code.
WindowHandle MainWindowHandle(const EditorContext& ctx);

// Message 301 for an unexpected error: the description, a blank and the
// procedure's name. A failure to show it is ignored.
void ReportUnexpected(EditorContext& ctx, WindowHandle owner, const QString& description,
                      const char* procedure);
