// The main window as a user drives it: two string fields selected, the bold
// button clicked, red chosen from the text colour's drop-down menu, a size
// typed into the size box, Enter, and the box left.

#include "common/ToolIds.h"
#include "editor/BaseImage.h"
#include "editor/MenuRefresh.h"
#include "fakes/FakeImageCodec.h"
#include "fakes/WorkAreaSetup.h"
#include "fields/FieldTable.h"
#include "mainwindow/FrmMain.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

namespace Id = ToolId;

class ToolbarEndToEnd : public ::testing::Test {
protected:
    ToolbarEndToEnd() {
        t.ctx.frmMain.ledWorkArea.SetCodec(&codec);
        const QString page = t.WriteBytes(QStringLiteral("page.tif"), "page");
        codec.files.insert(page, ImageFileInfo{1654, 2339, 1, 200, 200});
        EXPECT_TRUE(ShowBaseImage(t.ctx, page, true));
        SetUpWorkArea(t);
        t.ctx.properties.ToolUpdateState = ToolUpdateCode::Idle;
        window = std::make_unique<FrmMain>(t.ctx);
        window->show();
        a = AddField(t, FieldKindCode::String, 20, 30, 60, 12);
        b = AddField(t, FieldKindCode::String, 20, 60, 60, 12);
        // Nothing selected yet: the string tools are disabled.
        EXPECT_TRUE(CtlMenuBar(t.ctx));
        EXPECT_TRUE(CtlToolBar(t.ctx));
    }

    QToolBar* Bar(const QString& name) { return window->findChild<QToolBar*>(name); }
    Tool& T(const QString& id) { return t.ctx.frmMain.SSActiveToolBars1.Tools().Item(id); }
    LayoutFieldModel& E(std::int16_t n) { return t.ctx.frmMain.LayoutField[n]; }

    // The button that shows the action captioned so on a bar.
    QAbstractButton* Button(QToolBar* bar, const QString& caption) {
        for (QAction* action : bar->actions()) {
            if (action->text() != caption) continue;
            return qobject_cast<QAbstractButton*>(bar->widgetForAction(action));
        }
        return nullptr;
    }

    // The box of a combo tool on a bar, known by one of its entries.
    QComboBox* ComboWith(QToolBar* bar, const QString& entry) {
        for (QComboBox* box : bar->findChildren<QComboBox*>()) {
            if (box->findText(entry) >= 0) return box;
        }
        return nullptr;
    }

    void Key(QWidget* to, int key, const QString& text = QString()) {
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
        QApplication::sendEvent(to, &press);
        QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
        QApplication::sendEvent(to, &release);
    }

    FakeImageCodec codec;
    TestContext t;
    std::unique_ptr<FrmMain> window;
    std::int16_t a = 0;
    std::int16_t b = 0;
};

TEST_F(ToolbarEndToEnd, BoldThenRedThenATypedSizeReachBothFields) {
    QToolBar* strings = Bar(QStringLiteral("ﾌｨｰﾙﾄﾞﾌﾟﾛﾊﾟﾃｨ 文字"));
    ASSERT_NE(strings, nullptr);
    QAbstractButton* bold = Button(strings, QStringLiteral("太字"));
    ASSERT_NE(bold, nullptr);
    EXPECT_FALSE(bold->isEnabled());

    // Select both fields, as a click and a shift-click would.
    ASSERT_TRUE(ChangeSelectMode(t.ctx, a, true));
    ASSERT_TRUE(ChangeSelectMode(t.ctx, b, true));
    ASSERT_TRUE(CtlMenuBar(t.ctx));
    ASSERT_TRUE(CtlToolBar(t.ctx));
    EXPECT_TRUE(bold->isEnabled());
    EXPECT_TRUE(T(Id::Copy).Enabled());
    EXPECT_FALSE(T(Id::Undo).Enabled());

    // Bold.
    bold->click();
    EXPECT_TRUE(E(a).FontBold);
    EXPECT_TRUE(E(b).FontBold);
    EXPECT_TRUE(bold->isChecked());
    EXPECT_EQ(T(Id::Bold).State(), 1);
    EXPECT_EQ(t.ctx.fields.undo.UndoLevel, 0);
    EXPECT_TRUE(T(Id::Undo).Enabled());

    // Red from the drop-down menu of the text colour.
    QToolButton* arrow = nullptr;
    for (QToolButton* button : strings->findChildren<QToolButton*>(QStringLiteral("dropDownArrow"))) {
        QToolButton* beside = button->parentWidget()->findChild<QToolButton*>();
        if (beside && beside->defaultAction() && beside->defaultAction()->text() == QStringLiteral("文字色")) {
            arrow = button;
        }
    }
    ASSERT_NE(arrow, nullptr);
    bool chosen = false;
    QTimer::singleShot(0, [&] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (menu == nullptr) return;
        for (QAction* item : menu->actions()) {
            if (item->text() == QStringLiteral("赤")) {
                item->trigger();
                chosen = true;
            }
        }
        menu->close();
    });
    arrow->click();
    ASSERT_TRUE(chosen);
    EXPECT_EQ(E(a).ForeColor, 255);
    EXPECT_EQ(E(b).ForeColor, 255);
    EXPECT_EQ(t.ctx.fields.undo.UndoLevel, 1);
    EXPECT_EQ(T(Id::StrColor).Picture(), T(Id::StrRed).Picture());
    EXPECT_FALSE(t.ctx.frmMain.ToolMenuOpen);

    // A size typed into the size box, Enter, and the box left. The combo
    // box takes the keys and the focus (its line edit only shows its text).
    QComboBox* size = ComboWith(strings, QStringLiteral("72pt"));
    ASSERT_NE(size, nullptr);
    ASSERT_TRUE(size->isEnabled());
    size->lineEdit()->selectAll();
    Key(size, Qt::Key_2, QStringLiteral("2"));
    Key(size, Qt::Key_0, QStringLiteral("0"));
    Key(size, Qt::Key_Return, QStringLiteral("\r"));
    EXPECT_EQ(t.ctx.fields.undo.UndoLevel, 1);  // Enter alone applies nothing
    QFocusEvent out(QEvent::FocusOut, Qt::MouseFocusReason);
    QApplication::sendEvent(size, &out);
    EXPECT_EQ(E(a).DispFontSize, 20.0f);
    EXPECT_EQ(E(b).DispFontSize, 20.0f);
    EXPECT_EQ(t.ctx.fields.undo.UndoLevel, 2);
    EXPECT_TRUE(size->currentText().startsWith(QStringLiteral("20")));

    // The three values are the defaults for the next string field.
    const DefProp& defaults = t.ctx.layoutFile.DefPropTable[FieldKindCode::String];
    EXPECT_TRUE(defaults.FontBold);
    EXPECT_EQ(defaults.ForeColor, 255);
    EXPECT_EQ(defaults.DispFontSize, 20.0f);
    // The menus: unsaved changes, undo possible; bold still pressed.
    EXPECT_TRUE(T(Id::Save).Enabled());
    EXPECT_TRUE(T(Id::Undo).Enabled());
    EXPECT_TRUE(bold->isChecked());
    EXPECT_TRUE(t.messages->calls.empty());
    EXPECT_TRUE(t.boxes->calls.empty());
}

}  // namespace
