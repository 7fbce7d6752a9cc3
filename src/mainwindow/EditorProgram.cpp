#include "mainwindow/EditorProgram.h"

#include "LayoutPage.h"

#include "context/EditorContext.h"
#include "editor/MenuRefresh.h"
#include "editor/Startup.h"
#include "mainwindow/Program.h"
#include "platform/controls/Twips.h"
#include "platform/controls/widgets/QtImageCodec.h"
#include "platform/system/CompImageLibrary.h"
#include "platform/system/CupsModule.h"
#include "platform/system/FontconfigFontSource.h"
#include "platform/system/ImageEngines.h"
#include "platform/system/LinuxUserNameSource.h"
#include "platform/system/LocalInstanceLock.h"
#include "platform/system/MessageLibrary.h"
#include "platform/system/PaintEventPump.h"
#include "platform/system/PopplerRenderProbe.h"
#include "platform/system/QtFileDialog.h"
#include "platform/system/RenderedPdfDocuments.h"
#include "platform/system/QtKeyboardHook.h"
#include "platform/system/QtMessageBoxes.h"
#include "platform/system/QtTextMeasurer.h"
#include "platform/system/RegistryStore.h"
#include "platform/system/SharedMemoryLibrary.h"
#include "platform/system/SystemClock.h"

#include <QApplication>
#include <QScreen>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>

namespace {


// The name of the instance lock: the user's own, unless the environment
// gives another (tests that start the program use one of their own).
QString InstanceName() {
    const QString name = qEnvironmentVariable("VELMORA_INSTANCE_NAME");
    return name.isEmpty() ? LocalInstanceLock::DefaultName() : name;
}

// How long the print server has to answer each request of the spooler: 60 s,
// unless the environment gives a shorter time in milliseconds (tests that
// start the program wait for a server that does not answer no longer).
std::chrono::milliseconds SpoolerAnswerLimit() {
    bool number = false;
    const long long ms = qEnvironmentVariable("VELMORA_SPOOLER_LIMIT_MS").toLongLong(&number);
    const std::chrono::milliseconds given(ms);
    return number && ms > 0 && given < CupsModule::kAnswerLimit ? given : CupsModule::kAnswerLimit;
}

}  // namespace

int RunEditor(int argc, char* argv[], EditorRun run) {
    // The arguments as given, before the toolkit takes out its own.
    QStringList arguments;
    for (int i = 1; i < argc; ++i) arguments << QString::fromLocal8Bit(argv[i]);

    QApplication app(argc, argv);
    LimitImageReadersToTheLargestPage();

    EditorContext ctx;
    ctx.services.messageLibrary =
        std::make_unique<DynamicMessageLibrary>(QCoreApplication::applicationDirPath());
    ctx.services.messageBoxes = std::make_unique<QtMessageBoxes>();
    // The printers and the print queues through the CUPS module, loaded on
    // their first use. While the print server is asked something in a
    // conversion (a queue read, the engine's hand-off of a PDF), the request
    // runs beside the window thread, which only repaints the windows.
    const auto cups =
        std::make_shared<CupsModule>(QCoreApplication::applicationDirPath(), SpoolerAnswerLimit(), PumpPaintEvents);
    ctx.services.printers = std::make_unique<DynamicPrinterList>(cups);
    ctx.services.registry = std::make_unique<RegistryStore>(RegistryStore::DefaultFile());
    ctx.services.fileDialog = std::make_unique<QtFileDialog>();
    ctx.services.textMeasurer = std::make_unique<QtTextMeasurer>();
    ctx.services.clock = std::make_unique<SystemClock>();
    ctx.services.userName = std::make_unique<LinuxUserNameSource>();
    ctx.services.compImage =
        std::make_unique<DynamicCompImageLibrary>(QCoreApplication::applicationDirPath());
    ctx.services.thumbnails = std::make_unique<LayoutPage::EditorThumbnails>();
    ctx.services.fonts = std::make_unique<FontconfigFontSource>();
    ctx.services.pdfRenderer = std::make_unique<PopplerRenderProbe>();
    ctx.services.pdfDocuments =
        std::make_unique<DynamicPdfDocuments>(QCoreApplication::applicationDirPath());
    ctx.services.keyboardHook = std::make_unique<QtKeyboardHook>();
    ctx.services.engines = std::make_unique<DynamicImageEngines>(
        QCoreApplication::applicationDirPath(), [cups](const std::function<void()>& step) { cups->RunBeside(step); });
    ctx.services.spooler = std::make_unique<DynamicSpooler>(cups);
    ctx.services.sharedMemory =
        std::make_unique<DynamicSharedMemoryLibrary>(QCoreApplication::applicationDirPath());
    // The queue watch of a conversion lets only repaints through; it stops
    // early when the program is being ended.
    ctx.services.conversionWait = std::make_unique<printqueue::SystemQueueWait>(
        PumpPaintEvents, [] { return QCoreApplication::closingDown(); });

    ctx.services.imageCodec = std::make_unique<QtImageCodec>();
    ctx.frmMain.ledWorkArea.SetCodec(ctx.services.imageCodec.get());
    ctx.frmMain.LedClipBoard.SetCodec(ctx.services.imageCodec.get());

    // The menu and tool refreshes the commands end with.
    InstallEditorRefresh(ctx);

    ctx.frmMain.window.hWnd = 1;
    ctx.frmMain.ledWorkArea.hWnd = 2;
    ctx.frmMain.LedClipBoard.hWnd = 3;
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        ctx.frmMain.Screen.WidthTwips = screen->geometry().width() * kTwipsPerPixel;
        ctx.frmMain.Screen.HeightTwips = screen->geometry().height() * kTwipsPerPixel;
    }
    ctx.editor.CommandArguments = arguments;

    LocalInstanceLock lock(InstanceName());
    Program program(ctx);
    switch (Main(ctx, lock, program)) {
    case StartupOutcome::SecondInstance:
        return 0;
    case StartupOutcome::Failed:
        return 1;
    case StartupOutcome::Run:
        break;
    }
    if (program.Outcome() == LoadOutcome::Fatal) return 1;
    if (run == EditorRun::UntilLoaded) {
        std::fflush(nullptr);
        std::_Exit(0);
    }
    if (run == EditorRun::ShowWhenLoaded) program.ShowSplashWindow(false);
    return app.exec();
}
