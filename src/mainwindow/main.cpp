// The editor program: builds the session's context on the real services and
// shows the main window.

#include "common/IniHelpers.h"
#include "common/Messages.h"
#include "context/EditorContext.h"
#include "editor/InitFirst.h"
#include "mainwindow/FrmMain.h"
#include "platform/controls/widgets/QtImageCodec.h"
#include "platform/system/CompImageLibrary.h"
#include "platform/system/CupsPrinterList.h"
#include "platform/system/FontconfigFontSource.h"
#include "platform/system/ImageEngines.h"
#include "platform/system/MessageLibrary.h"
#include "platform/system/QtFileDialog.h"
#include "platform/system/QtMessageBoxes.h"
#include "platform/system/QtTextMeasurer.h"
#include "platform/system/LinuxUserNameSource.h"
#include "platform/system/RegistryStore.h"
#include "platform/system/SystemClock.h"

#include <QApplication>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);

    EditorContext ctx;
    ctx.services.messageLibrary =
        std::make_unique<DynamicMessageLibrary>(QCoreApplication::applicationDirPath());
    ctx.services.messageBoxes = std::make_unique<QtMessageBoxes>();
    ctx.services.printers = std::make_unique<CupsPrinterList>();
    ctx.services.registry = std::make_unique<RegistryStore>(RegistryStore::DefaultFile());
    ctx.services.fileDialog = std::make_unique<QtFileDialog>();
    ctx.services.textMeasurer = std::make_unique<QtTextMeasurer>();
    ctx.services.clock = std::make_unique<SystemClock>();
    ctx.services.userName = std::make_unique<LinuxUserNameSource>();
    ctx.services.compImage =
        std::make_unique<DynamicCompImageLibrary>(QCoreApplication::applicationDirPath());
    ctx.services.fonts = std::make_unique<FontconfigFontSource>();
    ctx.services.engines =
        std::make_unique<DynamicImageEngines>(QCoreApplication::applicationDirPath());

    ctx.services.imageCodec = std::make_unique<QtImageCodec>();
    ctx.frmMain.ledWorkArea.SetCodec(ctx.services.imageCodec.get());
    ctx.frmMain.LedClipBoard.SetCodec(ctx.services.imageCodec.get());

    ctx.frmMain.window.hWnd = 1;
    ctx.frmMain.ledWorkArea.hWnd = 2;
    ctx.frmMain.LedClipBoard.hWnd = 3;
    ctx.frmMain.window.SetCaption(kProgramTitle);
    ctx.frmMain.WorkFolderName =
        GetRegString(ctx, HKEY_LOCAL_MACHINE, QStringLiteral("SOFTWARE\\ORVIK\\PelmaSolution\\Velmora"),
                     QStringLiteral("DataPath"));

    FrmMain window(ctx);
    if (!InitFirst(ctx)) ShowRestartWarning(ctx, kProgramTitle);
    window.show();
    return app.exec();
}
