// The event pump of a conversion's wait repaints the windows and runs
// nothing else: input, timers and queued calls wait for the event loop.

#include "platform/system/PaintEventPump.h"

#include "fakes/CountingWidget.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMetaObject>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

TEST(PaintEventPump, RepaintsAndRunsNothingElse) {
    CountingWidget window;
    window.resize(200, 100);
    window.show();
    QApplication::processEvents();
    const int paintsBefore = window.paints;

    bool timerRan = false;
    bool queuedCallRan = false;
    QTimer::singleShot(0, [&] { timerRan = true; });
    QMetaObject::invokeMethod(
        &window, [&] { queuedCallRan = true; }, Qt::QueuedConnection);
    QApplication::postEvent(&window, new QKeyEvent(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier));
    window.update();

    PumpPaintEvents();

    EXPECT_GT(window.paints, paintsBefore) << "the pending repaint ran";
    EXPECT_FALSE(timerRan);
    EXPECT_FALSE(queuedCallRan);
    EXPECT_EQ(window.keys, 0) << "a key typed meanwhile waits";

    // Everything that waited runs once the event loop runs again.
    QApplication::processEvents();
    QApplication::processEvents();
    EXPECT_TRUE(timerRan);
    EXPECT_TRUE(queuedCallRan);
    EXPECT_EQ(window.keys, 1);
}

}  // namespace
