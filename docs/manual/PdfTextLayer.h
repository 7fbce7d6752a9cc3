#pragma once

// The text layer of a PDF that Qt's PDF writer made, mended so that a viewer
// finds and copies the characters the document holds.
//
// The writer gives each glyph of an embedded font the first character (the
// lowest code point) that the font's character map leads to that glyph.
// A CJK font draws many compatibility characters with the glyph of an
// ordinary one: the Kangxi radical "⽤" (U+2F64) with "用" (U+7528), the
// hyphenation point U+2027 with the katakana middle dot "・" (U+30FB). Its
// text layer then says "⽤紙" where the page shows "用紙", and a search for
// "用紙" finds nothing.

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QRawFont>
#include <QString>

// For each character the writer will put in place of a character of
// `text` (drawn with one of `fonts`): that character of the text.
QHash<char16_t, char16_t> TextLayerRepairs(const QString& text, const QList<QRawFont>& fonts);

// Rewrites the writer's glyph-to-text maps in `pdf` by `repairs`, in place
// (each entry keeps its length, so no offset of the file moves). Returns
// how many entries it changed.
int MendTextLayer(QByteArray& pdf, const QHash<char16_t, char16_t>& repairs);
