#pragma once

class LayoutFieldModel;
class QImage;
class QPainter;

// Draws one field or vague-area element as laid out, in element pixels: the
// show rectangle starts at the element's margins. `picture` is an image
// field's picture (null when its file cannot be read).
void PaintFieldElement(QPainter& painter, const LayoutFieldModel& element, const QImage* picture);
