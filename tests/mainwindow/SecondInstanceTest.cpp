// Starts the editor twice as real processes: the second shows message 1209,
// asks the first to bring its window forward and ends; the first runs on.

#include "support/InstanceName.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLocalSocket>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

namespace {

class TwoInstances : public ::testing::Test {
protected:
    TwoInstances() {
        // The program beside our message library and the real path library.
        bin = dir.filePath("bin");
        work = dir.filePath("work");
        QDir().mkpath(bin);
        QDir().mkpath(work);
        const QString built = QStringLiteral(VELMORA_BIN_DIR);
        EXPECT_TRUE(QFile::copy(built + "/velmora", bin + "/velmora"));
        EXPECT_TRUE(QFile::copy(built + "/libLxCompImage.so", bin + "/libLxCompImage.so"));
        EXPECT_TRUE(QFile::copy(QStringLiteral(FAKE_MESSAGE_LIBRARY), bin + "/libLxShowMessage.so"));
        QFile registry(dir.filePath("registry.ini"));
        EXPECT_TRUE(registry.open(QIODevice::WriteOnly));
        registry.write("[SOFTWARE\\ORVIK\\PelmaSolution\\Velmora]\r\nDataPath=" + work.toUtf8() + "\r\n");
        registry.close();
        instance = velmora::testsupport::TestInstanceName("test");
        log = dir.filePath("messages.log");
        environment = QProcessEnvironment::systemEnvironment();
        environment.insert("QT_QPA_PLATFORM", "offscreen");
        environment.insert("VELMORA_REGISTRY", dir.filePath("registry.ini"));
        environment.insert("VELMORA_INSTANCE_NAME", instance);
        environment.insert("VELMORA_TEST_MESSAGE_LOG", log);
    }
    ~TwoInstances() override {
        for (QProcess* process : {&first, &second}) {
            if (process->state() != QProcess::NotRunning) {
                process->kill();
                process->waitForFinished(5000);
            }
        }
    }

    void Start(QProcess& process, const QStringList& arguments = {}) {
        process.setProcessEnvironment(environment);
        process.setProcessChannelMode(QProcess::ForwardedChannels);
        process.start(bin + "/velmora", arguments);
        ASSERT_TRUE(process.waitForStarted(10000)) << process.errorString().toStdString();
    }

    // Whether the running instance answers on its socket within `ms`.
    bool Answering(int ms) {
        for (int waited = 0; waited < ms; waited += 100) {
            QLocalSocket socket;
            socket.connectToServer(instance);
            if (socket.waitForConnected(100)) return true;
            QThread::msleep(100);
        }
        return false;
    }

    QStringList Messages() const {
        QFile file(log);
        if (!file.open(QIODevice::ReadOnly)) return {};
        return QString::fromUtf8(file.readAll()).split(u'\n', Qt::SkipEmptyParts);
    }

    QTemporaryDir dir;
    QString bin, work, instance, log;
    QProcessEnvironment environment;
    QProcess first, second;
};

TEST_F(TwoInstances, TheSecondBringsTheFirstForwardAndEnds) {
    Start(first);
    ASSERT_TRUE(Answering(30000)) << "the first instance never listened";
    Start(second, {"/t", work + "/none.tif"});
    ASSERT_TRUE(second.waitForFinished(30000));
    EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second.exitCode(), 0);
    // 1209 alone: the first instance answered that it came forward.
    EXPECT_EQ(Messages(), QStringList({"1209"}));
    EXPECT_EQ(first.state(), QProcess::Running);
}

// With the first instance gone (killed, its lock left behind), a new start
// takes the lock over and runs.
TEST_F(TwoInstances, ALockLeftByADeadInstanceIsTakenOver) {
    Start(first);
    ASSERT_TRUE(Answering(30000));
    first.kill();
    ASSERT_TRUE(first.waitForFinished(10000));
    Start(second);
    EXPECT_TRUE(Answering(30000)) << "the new instance did not take the lock over";
    EXPECT_EQ(second.state(), QProcess::Running);
    EXPECT_TRUE(Messages().isEmpty());
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
