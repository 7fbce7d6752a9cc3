#pragma once

// The editor's work folder for the start-up programs' tests: the sample
// layout and page in "<root>/work", and the registry file that names it.

#include <QDir>
#include <QFile>
#include <QString>

#include <gtest/gtest.h>

// Writes them below `root`; `work` and `registry` give their paths. Fails
// the test when a file cannot be written (ASSERT_NO_FATAL_FAILURE at the
// call).
inline void WriteSampleWorkFolder(const QString& root, QString& work, QString& registry) {
    work = root + QStringLiteral("/work");
    for (const char* folder : {"LAY", "TIFF"}) ASSERT_TRUE(QDir().mkpath(work + "/" + folder));
    ASSERT_TRUE(QFile::copy(QStringLiteral(VELMORA_SAMPLES "/LAY/sample.lay"), work + "/LAY/sample.lay"));
    ASSERT_TRUE(QFile::copy(QStringLiteral(VELMORA_SAMPLES "/TIFF/sample.tif"), work + "/TIFF/sample.tif"));
    QFile file(root + QStringLiteral("/registry.ini"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("[SOFTWARE\\ORVIK\\PelmaSolution\\Velmora]\r\nDataPath=" + QFile::encodeName(work) + "\r\n");
    registry = file.fileName();
}
