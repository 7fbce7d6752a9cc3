// The field engine and the overlays sit below the property tools, the
// editor core, the layout files and the main window: they reach what they
// need of those (the zoom, the tool cache, the refreshes, the shared
// records) through the context, and include none of their headers.

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QStringList>

#include <gtest/gtest.h>

namespace {

TEST(LayerIncludes, TheFieldEngineAndTheOverlaysIncludeNothingOfTheLayersAboveThem) {
    const QDir sources(QStringLiteral(VELMORA_SOURCE_DIR));
    const QRegularExpression include(QStringLiteral(R"(^\s*#\s*include\s*"([^/"]+)/)"),
                                     QRegularExpression::MultilineOption);
    const QStringList above{"properties", "editor", "layoutfile", "mainwindow", "printhelper", "launchers"};
    QStringList reaching;
    int files = 0;
    for (const QString folder : {"fields", "overlays"}) {
        QDirIterator it(sources.filePath(folder), {"*.h", "*.cpp"}, QDir::Files);
        while (it.hasNext()) {
            QFile file(it.next());
            ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << file.fileName().toStdString();
            ++files;
            const QString text = QString::fromUtf8(file.readAll());
            for (auto m = include.globalMatch(text); m.hasNext();) {
                const QString top = m.next().captured(1);
                if (above.contains(top)) reaching << sources.relativeFilePath(file.fileName()) + " -> " + top;
            }
        }
    }
    EXPECT_GT(files, 30);
    EXPECT_TRUE(reaching.isEmpty()) << reaching.join(QStringLiteral("\n")).toStdString();
}

}  // namespace
