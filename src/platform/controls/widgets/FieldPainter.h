#pragma once

#include <QFont>

class LayoutFieldModel;
class QImage;
class QPainter;
class QString;
class ResolvedFonts;

// The font that draws a face (substituted by an installed one) at
// `pixelSize` pixels, rounded, at least one, as `fonts` holds it.
QFont DrawingFont(ResolvedFonts& fonts, const QString& face, double pixelSize, bool bold, bool italic);

// Draws one field or vague-area element as laid out, in element pixels: the
// show rectangle starts at the element's margins. `picture` is an image
// field's picture (null when its file cannot be read). The texts are drawn
// in the fonts `fonts` holds.
void PaintFieldElement(QPainter& painter, const LayoutFieldModel& element, const QImage* picture,
                       ResolvedFonts& fonts);

// The two parts of that drawing: the field's own look, which depends only on
// its members and layout (so a view may keep it as a picture), and the
// selection frame and handles drawn over it while it is selected.
void PaintFieldBody(QPainter& painter, const LayoutFieldModel& element, const QImage* picture,
                    ResolvedFonts& fonts);
void PaintFieldSelection(QPainter& painter, const LayoutFieldModel& element);
