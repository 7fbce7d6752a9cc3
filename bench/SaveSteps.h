#pragma once

// The steps of the save benchmark (OpenSaveBench.cpp) that its child process
// (SaveFirst.cpp) takes too: a field nudged as the user does before saving,
// the save timed, and the save's floor.

#include "BenchFixture.h"

#include "fields/FieldNudge.h"
#include "fields/FieldTable.h"
#include "layoutfile/LayoutWriter.h"
#include "layoutfile/SaveFlow.h"
#include "platform/controls/widgets/DisplayedPicture.h"
#include "platform/controls/widgets/QtImageCodec.h"

#include <algorithm>
#include <cmath>

namespace savesteps {

// Selects the first field in z-order, the one the arrow keys move.
inline bool SelectFieldToNudge(bench::BenchEditor& editor) {
    const std::vector<std::int16_t> fields = editor.Fields();
    return !fields.empty() && editor.SelectFields({fields.front()});
}

// Nudges the selected field one step, to the right on even turns and back on
// odd ones, and paints, as an arrow key does.
inline bool Nudge(bench::BenchEditor& editor, int turn) {
    const bool moved = MoveFieldByKey(editor.ctx(), turn % 2 == 0 ? ArrowKey::Right : ArrowKey::Left) &&
                       editor.ctx().editor.LayoutModified;
    editor.PaintNow();
    return moved;
}

// Saves into the layout's file (Ctrl+S): the seconds from the command to the
// last file written; -1 when the save failed or showed a message.
inline double TimeSave(bench::BenchEditor& editor) {
    EditorContext& ctx = editor.ctx();
    const std::int64_t start = bench::NowNs();
    const bool saved = SaveLayoutFile(ctx, true) && !ctx.editor.LayoutModified;
    const double seconds = bench::SecondsSince(start);
    return saved && !editor.MessagesShown() ? seconds : -1;
}

// The floor of a save, in seconds: the layout written as the save writes
// its buffer (into `scratch` through the profile store, renamed into place)
// and the page the work area holds reduced to the thumbnail's 200 pixels,
// which no thumbnail can do without. Negative when the layout was not
// written.
struct Floor {
    double layout = -1;
    double reduce = -1;
};
inline Floor TimeFloor(bench::BenchEditor& editor, const QString& scratch) {
    EditorContext& ctx = editor.ctx();
    Floor floor;
    const QImage* page = QtImageCodec::PixelsOf(ctx.frmMain.ledWorkArea.Image());
    if (page == nullptr) return floor;
    const std::int64_t start = bench::NowNs();
    QFile::remove(scratch);
    bool ok = false;
    if (!WriteLayoutFile(ctx, scratch, ok, false, EnvMode::Save) || !ok) return floor;
    floor.layout = bench::SecondsSince(start);
    const double longest = std::max(page->width(), page->height());
    const QSize small(static_cast<int>(std::ceil(page->width() * 200 / longest)),
                      static_cast<int>(std::ceil(page->height() * 200 / longest)));
    const std::int64_t reduceStart = bench::NowNs();
    const QImage reduced = ScalePicture(*page, small, true);
    floor.reduce = reduced.isNull() ? -1 : bench::SecondsSince(reduceStart);
    return floor;
}

// The thumbnail alone, as the save draws it, into `bitmap`: seconds; -1
// when it was not written.
inline double TimeThumbnail(bench::BenchEditor& editor, const QString& bitmap) {
    EditorContext& ctx = editor.ctx();
    const std::int64_t start = bench::NowNs();
    const bool written = ctx.services.thumbnails->Write(ctx, bitmap, QString()) == 0;
    return written ? bench::SecondsSince(start) : -1;
}

}  // namespace savesteps
