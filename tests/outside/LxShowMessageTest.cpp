#include "MessageCatalogue.h"

#include "platform/system/CodePage.h"
#include "platform/system/MessageLibrary.h"

#include <QApplication>
#include <QHash>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

TEST(MessageCatalogue, EveryNumberInUseHasItsOwnWordingAndTheButtonsItsCallerReads) {
    const std::int32_t inUse[] = {301,  1101, 1202, 1203, 1204, 1205, 1206, 1208, 1209, 1210,
                                  1211, 1212, 1213, 1215, 1216, 1217, 1218, 1219, 1220, 5011, 5012,
                                  5013, 5014};
    const QString general = LookUpMessage(-12345).wording;
    QHash<QString, std::int32_t> numberOf;  // wording -> the first number with it
    for (std::int32_t n : inUse) {
        const MessageEntry entry = LookUpMessage(n);
        EXPECT_FALSE(entry.wording.isEmpty()) << n;
        EXPECT_NE(entry.wording, general) << n;
        // Two messages never share a wording.
        EXPECT_FALSE(numberOf.contains(entry.wording))
            << n << " has the wording of " << numberOf.value(entry.wording);
        if (!numberOf.contains(entry.wording)) numberOf.insert(entry.wording, n);
        const MessageButtons expected = n == 1101   ? MessageButtons::YesNoCancel
                                        : n == 1217 ? MessageButtons::YesNo
                                                    : MessageButtons::Ok;
        EXPECT_EQ(entry.buttons, expected) << n;
    }
    // A number returned by the conversion engine is shown with its number.
    EXPECT_TRUE(LookUpMessage(4711).wording.contains(QStringLiteral("4711")));
    EXPECT_EQ(ComposeMessageText(LookUpMessage(1203), QStringLiteral("上限値を越えています。")),
              LookUpMessage(1203).wording + QStringLiteral("\n上限値を越えています。"));
}

// Runs before the application object exists: the library cannot show.
TEST(LxShowMessage, A_ReturnsMinusOneWithoutAnApplication) {
    DynamicMessageLibrary library(QStringLiteral(LX_LIBRARY_DIR));
    EXPECT_EQ(library.PublicShowMessage(1205, nullptr, nullptr, 0), -1);
}

TEST(LxShowMessage, B_ShowsAModalBoxAndReturnsThePressedButton) {
    int argc = 1;
    char name[] = "test_outside";
    char* argv[] = {name, nullptr};
    QApplication app(argc, argv);
    DynamicMessageLibrary library(QStringLiteral(LX_LIBRARY_DIR));

    struct Case {
        std::int32_t number;
        QMessageBox::StandardButton press;
        std::int32_t expected;
    } cases[] = {
        {1101, QMessageBox::Yes, 6},
        {1101, QMessageBox::No, 7},
        {1101, QMessageBox::Cancel, 2},
        {1217, QMessageBox::Yes, 6},
        {1205, QMessageBox::Ok, 1},
    };
    for (const Case& c : cases) {
        QString shownTitle;
        QString shownText;
        QTimer::singleShot(50, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            ASSERT_NE(box, nullptr);
            shownTitle = box->windowTitle();
            shownText = box->text();
            box->button(c.press)->click();
        });
        const QByteArray title = CodePage::ToSystem(QStringLiteral("Pelma Velmora"));
        const QByteArray text = CodePage::ToSystem(QStringLiteral("追加の説明"));
        EXPECT_EQ(library.PublicShowMessage(c.number, title.constData(), text.constData(), 0),
                  c.expected)
            << c.number;
        EXPECT_EQ(shownTitle, QStringLiteral("Pelma Velmora"));
        EXPECT_TRUE(shownText.endsWith(QStringLiteral("追加の説明")));
    }
}

}  // namespace
