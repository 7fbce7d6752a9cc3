#pragma once

// The work area as the editor shows it, for the programs that save a picture
// of it: the picture widget of the context's imaging control, the layers of
// guidelines and drag frames, and the layer of the field and vague-area
// elements; sized,
// shown, with the base image loaded and the layout set up at `zoom` percent.

#include "context/EditorContext.h"
#include "fakes/WorkAreaSetup.h"
#include "platform/controls/widgets/ElementLayer.h"
#include "platform/controls/widgets/ImagingControlWidget.h"
#include "platform/controls/widgets/QtImageCodec.h"
#include "platform/controls/widgets/WorkAreaOverlay.h"

#include <QApplication>
#include <QPixmap>
#include <QSize>

#include <cstdio>

class ShotWorkArea {
public:
    ShotWorkArea(TestContext& t, const QString& baseImage, int zoom, QSize size)
        : workArea_(SetCodec(t.ctx, codec_)) {
        MainForm& w = t.ctx.frmMain;
        auto* overlay = new WorkAreaOverlay(w.Guideline, w.GuidelineSelect, w.WorkFrameArea, w.GuidelineWorkFrame,
                                            workArea_.viewport());
        overlay->FollowPage(w.ledWorkArea);
        elements_ = new ElementLayer(w.LayoutField, w.VagueArea, w.ledWorkArea, workArea_.viewport());
        workArea_.resize(size);
        workArea_.show();
        w.ledWorkArea.Load(baseImage, 0, 0, -1);
        SetUpWorkArea(t, zoom, w.ledWorkArea.BitmapXRes);
    }

    // Lets the pending paints run and saves the picture; false, said on
    // stderr, when it cannot be written.
    bool Save(const QString& png) {
        QApplication::processEvents();
        QApplication::processEvents();
        if (workArea_.grab().save(png)) return true;
        std::fprintf(stderr, "cannot write %s\n", qPrintable(png));
        return false;
    }

private:
    static ImagingControlModel& SetCodec(EditorContext& ctx, QtImageCodec& codec) {
        ctx.frmMain.ledWorkArea.SetCodec(&codec);
        return ctx.frmMain.ledWorkArea;
    }

    QtImageCodec codec_;
    ImagingControlWidget workArea_;
    ElementLayer* elements_ = nullptr;  // a child of the work area's client
};
