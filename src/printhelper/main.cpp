// tarnel: prints one document (word processor, spreadsheet, presentation or
// PDF) on the default printer and reports through its exit status.

#include "editor/printqueue/QueueWait.h"
#include "platform/system/CupsSpooler.h"
#include "printhelper/Tarnel.h"
#include "printhelper/TarnelBackends.h"
#include "printhelper/TarnelExitCodes.h"

#include <QCoreApplication>
#include <QTextStream>

#include <cstdio>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QStringList args = QCoreApplication::arguments();
    args.removeFirst();

    tarnel::LibreOfficeConverter office;
    tarnel::CupsPrintSubmission printProgram;
    CupsSpooler spooler;
    tarnel::TsComMemLibrary commonMemory;
    printqueue::SystemQueueWait wait;
    QTextStream err(stderr);
    tarnel::TarnelLimits limits;
    limits.jobFinish = tarnel::JobFinishLimitSetting();
    tarnel::TarnelServices services{office, printProgram, spooler, commonMemory, wait, limits, err};
    return tarnel::ProcessExitStatus(tarnel::TarnelMain(args, services));
}
