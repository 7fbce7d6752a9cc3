/*
 * Checks the icons the toolbar code hands out by reading pixels back from them. The first tests
 * walk the tool catalogue for pictures that are missing or blank, then check colour swatches by
 * name, size and look. The fixture at the end installs a small throwaway icon theme, in which both
 * pictures are plain green, so one pixel tells whether an icon came from the theme or was drawn by
 * the program.
 */
#include "platform/controls/widgets/ToolPictures.h"

#include "common/ToolCatalogue.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QSet>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

// Samples one pixel just past the exact middle: at size 16 it is (8, 8), at size 64 it is (32,
// 32).
QColor CentreOf(const QIcon& icon, int size = 16) {
    return icon.pixmap(size, size).toImage().pixelColor(size / 2, size / 2);
}

TEST(ToolPicturesTest, EveryPictureOfTheCatalogueHasADrawingOfOurOwn) {
    // A set, so a picture shared by several tools counts once towards the minimum below.
    QSet<QString> names;
    for (const CatalogueTool& tool : CatalogueTools()) {
        const QString name = QString::fromUtf16(tool.picture);
        if (name.isEmpty()) continue;
        names.insert(name);
        const QIcon icon = OwnToolPictureIcon(name);
        ASSERT_FALSE(icon.isNull()) << qPrintable(name);
        // Something is drawn.
        const QImage image = icon.pixmap(16, 16).toImage();
        // Both loops stop at the first pixel that is not fully transparent.
        bool painted = false;
        for (int y = 0; y < image.height() && !painted; ++y) {
            for (int x = 0; x < image.width() && !painted; ++x) painted = image.pixelColor(x, y).alpha() > 0;
        }
        EXPECT_TRUE(painted) << qPrintable(name);
    }
    // Guards against the loop passing because the catalogue came back empty or nearly all its
    // pictures were blank names.
    EXPECT_GT(names.size(), 60);
    EXPECT_TRUE(ToolPictureIcon("").isNull());
    EXPECT_TRUE(ToolPictureIcon("no-such-picture").isNull());
}

TEST(ToolPicturesTest, EveryButtonOnAToolbarHasAPicture) {
    for (const CatalogueBar& bar : CatalogueBars()) {
        if (bar.toggle == nullptr) continue;
        for (const QString* entry : bar.entries) {
            // Separators go before the lookup, since an entry that finds no tool ends the test.
            if (*entry == kSeparatorEntry) continue;
            const CatalogueTool* tool = FindCatalogueTool(*entry);
            ASSERT_NE(tool, nullptr);
            if (tool->kind == ToolKind::ComboBox || tool->kind == ToolKind::Edit) continue;
            EXPECT_FALSE(QString::fromUtf16(tool->picture).isEmpty()) << qPrintable(*entry);
        }
    }
}

TEST(ToolPicturesTest, SwatchesShowTheirColours) {
    EXPECT_EQ(CentreOf(ToolPictureIcon("velmora-swatch-ff0000")), QColor(255, 0, 0));
    EXPECT_EQ(CentreOf(ToolPictureIcon("velmora-swatch-00ffff")), QColor(0, 255, 255));
    EXPECT_EQ(CentreOf(ToolPictureIcon("velmora-swatch-000000")), QColor(0, 0, 0));
    // The comparison includes alpha, so a transparent centre also counts as different from opaque
    // black.
    EXPECT_NE(CentreOf(ToolPictureIcon("velmora-swatch-none")), QColor(0, 0, 0));
}

// A picture is drawn at the size it is shown at, in every look a button
// needs: the swatch's colour fills the middle at each size, and a disabled
// button shows it greyed.
TEST(ToolPicturesTest, PicturesAreDrawnAtTheSizeAskedInEachLook) {
    const QIcon icon = OwnToolPictureIcon("velmora-swatch-ff0000");
    for (const int size : {16, 20, 24, 32, 48, 64}) {
        SCOPED_TRACE(size);
        const QPixmap normal = icon.pixmap(size, size);
        EXPECT_EQ(normal.size(), QSize(size, size));
        EXPECT_EQ(CentreOf(icon, size), QColor(255, 0, 0));
        const QColor disabled =
            icon.pixmap(QSize(size, size), QIcon::Disabled).toImage().pixelColor(size / 2, size / 2);
        // Pure red would give a difference of 255, a true grey 0; the limit of 60 leaves room for
        // a tinted grey.
        EXPECT_LT(std::abs(disabled.red() - disabled.green()), 60) << "greyed, not red";
    }
    // A button paints the icon into its own rectangle.
    QImage button(40, 30, QImage::Format_ARGB32);
    button.fill(Qt::white);
    QPainter painter(&button);
    icon.paint(&painter, QRect(0, 0, 40, 30));
    painter.end();
    EXPECT_EQ(button.pixelColor(20, 15), QColor(255, 0, 0));
    // A 30-pixel square centred in the 40-pixel width leaves (40 - 30) / 2 = 5 pixels free on each
    // side, so x = 2 must still be white.
    EXPECT_EQ(button.pixelColor(2, 15), QColor(Qt::white)) << "kept square, centred";
}

// A theme with two pictures: a standard name and one of our own names.
class ThemeFixture : public ::testing::Test {
protected:
    // The search paths and theme name are process-wide, so the old values are captured here before
    // the body replaces them.
    ThemeFixture() : paths_(QIcon::themeSearchPaths()), theme_(QIcon::themeName()) {
        QDir root(dir_.path());
        root.mkpath("velmoratest/16x16/actions");
        QFile index(root.filePath("velmoratest/index.theme"));
        index.open(QIODevice::WriteOnly);
        // The one directory is declared with a fixed size of 16, which matches the default size
        // CentreOf asks for.
        index.write("[Icon Theme]\nName=velmoratest\nDirectories=16x16/actions\n\n"
                    "[16x16/actions]\nSize=16\nType=Fixed\n");
        index.close();
        QImage green(16, 16, QImage::Format_ARGB32);
        green.fill(QColor(0, 255, 0));
        green.save(root.filePath("velmoratest/16x16/actions/edit-copy.png"));
        // Placed in the theme on purpose: if this name were ever looked up there, the icon would
        // come out green.
        green.save(root.filePath("velmoratest/16x16/actions/velmora-mixed.png"));
        QIcon::setThemeSearchPaths({dir_.path()});
        QIcon::setThemeName("velmoratest");
    }
    // Runs before the members are destroyed, so the icon settings no longer point at the temporary
    // folder when it is deleted.
    ~ThemeFixture() override {
        QIcon::setThemeSearchPaths(paths_);
        QIcon::setThemeName(theme_);
    }

    QTemporaryDir dir_;
    QStringList paths_;
    QString theme_;
};

TEST_F(ThemeFixture, TheDesktopThemeGivesTheStandardPicturesItHas) {
    ASSERT_TRUE(IsStandardToolPicture("edit-copy"));
    EXPECT_EQ(CentreOf(ToolPictureIcon("edit-copy")), QColor(0, 255, 0));
    // A standard name the theme lacks: our own drawing.
    ASSERT_TRUE(IsStandardToolPicture("edit-cut"));
    // Checked apart from the colour, because a null icon has no green centre either and would pass
    // the next comparison.
    EXPECT_FALSE(ToolPictureIcon("edit-cut").isNull());
    EXPECT_NE(CentreOf(ToolPictureIcon("edit-cut")), QColor(0, 255, 0));
    // Our own names never come from the theme.
    EXPECT_FALSE(IsStandardToolPicture("velmora-mixed"));
    EXPECT_NE(CentreOf(ToolPictureIcon("velmora-mixed")), QColor(0, 255, 0));
}

}  // namespace
