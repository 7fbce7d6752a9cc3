// The private scheduler starts, answers as the default server, prints a PDF
// to its queue's folder and leaves nothing behind when stopped.

#include "PrivateCupsServer.h"

#include <QFile>
#include <QFileInfo>

#include <cups/cups.h>
#include <gtest/gtest.h>

#include <cstdlib>

using velmora::testsupport::PrivateCupsServer;
using velmora::testsupport::ReadPdf;

namespace {

// The data folder comes from a macro that must expand to a string literal, because it is joined to
// "/hello.pdf" at compile time.
const QString kHelloPdf = QStringLiteral(VELMORA_PRINT_DATA "/hello.pdf");

// A file that cannot be opened reads as empty, just as an empty file does, so a comparison means
// something only after `completed` has shown that the output exists.
QByteArray ReadAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

TEST(PrivateCupsServer, PrintsAPdfToItsDefaultQueueAndStopsClean) {
    PrivateCupsServer server;
    QString error;
    ASSERT_TRUE(server.Start(error)) << error.toStdString();

    // Every CUPS client now reaches the private scheduler and its queue is
    // the default destination.
    EXPECT_EQ(QString::fromLocal8Bit(std::getenv("CUPS_SERVER")), server.SocketPath());
    // The variable alone does not show that libcups took it up, so the library is asked for the
    // server it would use.
    EXPECT_EQ(QString::fromUtf8(cupsServer()), server.SocketPath());
    cups_dest_t* dests = nullptr;
    const int count = cupsGetDests2(CUPS_HTTP_DEFAULT, &dests);
    // With no name given, this picks the entry marked as default. It points into `dests`, so it
    // must be used before the list is freed.
    cups_dest_t* def = cupsGetDest(nullptr, nullptr, count, dests);
    ASSERT_NE(def, nullptr) << server.LogTail().toStdString();
    EXPECT_STREQ(def->name, PrivateCupsServer::kDefaultQueue);
    cupsFreeDests(count, dests);
    // Here libcups works out the default by itself instead of searching a list. The result is its
    // own allocation, freed as an array of one.
    cups_dest_t* named = cupsGetNamedDest(CUPS_HTTP_DEFAULT, nullptr, nullptr);
    ASSERT_NE(named, nullptr);
    EXPECT_STREQ(named->name, PrivateCupsServer::kDefaultQueue);
    cupsFreeDests(1, named);

    const auto id = server.PrintFile(kHelloPdf, error);
    ASSERT_TRUE(id.has_value()) << error.toStdString();
    const auto result = server.WaitForJob(*id);
    ASSERT_TRUE(result.completed) << result.error.toStdString();
    EXPECT_EQ(result.state, IPP_JSTATE_COMPLETED);
    // Equal bytes mean that the queue passed the document on unchanged.
    EXPECT_EQ(ReadAll(result.outputPath), ReadAll(kHelloPdf));
    const auto pdf = ReadPdf(result.outputPath);
    ASSERT_TRUE(pdf.ok) << pdf.error.toStdString();
    EXPECT_EQ(pdf.pages, 1);
    EXPECT_TRUE(pdf.text.contains(QStringLiteral("Velmora print check")));

    // Taken before Stop(), which removes the folder.
    const QString root = server.RootDir();
    server.Stop();
    EXPECT_FALSE(server.Running());
    EXPECT_FALSE(QFileInfo::exists(root));
    // Stop() puts back the earlier value, so this holds only where the tests are started without
    // LPDEST.
    EXPECT_EQ(std::getenv("LPDEST"), nullptr);
}

TEST(PrivateCupsServer, APausedQueueHoldsItsJobUntilResumedAndASecondQueuePrintsToo) {
    PrivateCupsServer server;
    QString error;
    ASSERT_TRUE(server.Start(error)) << error.toStdString();
    ASSERT_TRUE(server.AddQueue(QStringLiteral("Second"), error)) << error.toStdString();

    // Stopped before the job is sent; otherwise the job could print before the queue pauses.
    ASSERT_TRUE(server.SetQueueEnabled(server.QueueName(), false, error)) << error.toStdString();
    const auto held = server.PrintFile(kHelloPdf, error);
    ASSERT_TRUE(held.has_value()) << error.toStdString();
    // This limit is meant to run out: the result then carries the last state seen, 3 (pending).
    const auto waiting = server.WaitForJob(*held, std::chrono::milliseconds(300));
    EXPECT_FALSE(waiting.completed);
    EXPECT_EQ(waiting.state, IPP_JSTATE_PENDING);

    const auto other = server.PrintFile(kHelloPdf, error, QStringLiteral("Second"));
    ASSERT_TRUE(other.has_value()) << error.toStdString();
    EXPECT_TRUE(server.WaitForJob(*other).completed);

    ASSERT_TRUE(server.SetQueueEnabled(server.QueueName(), true, error)) << error.toStdString();
    const auto done = server.WaitForJob(*held);
    EXPECT_TRUE(done.completed) << done.error.toStdString();
    // The order is that of creation, so `held` comes first although it finished last.
    EXPECT_EQ(server.AllJobIds(error), (QList<int>{*held, *other}));
}

TEST(PrivateCupsServer, AJobWhoseBackendFailsEndsAbortedWithTheReason) {
    PrivateCupsServer server;
    QString error;
    ASSERT_TRUE(server.Start(error)) << error.toStdString();
    // Nothing creates this folder, so the queue can be added but its backend has nowhere to write.
    ASSERT_TRUE(server.AddQueue(QStringLiteral("Broken"), error, server.RootDir() + "/missing"))
        << error.toStdString();
    const auto id = server.PrintFile(kHelloPdf, error, QStringLiteral("Broken"));
    ASSERT_TRUE(id.has_value()) << error.toStdString();
    const auto result = server.WaitForJob(*id, std::chrono::seconds(20));
    EXPECT_FALSE(result.completed);
    EXPECT_EQ(result.state, IPP_JSTATE_ABORTED);
    // 8 is the IPP number of the aborted state.
    EXPECT_TRUE(result.error.contains(QStringLiteral("state 8"))) << result.error.toStdString();
}

}  // namespace
