// tarnel: prints one document (word processor, spreadsheet, presentation or
// PDF) on the default printer and reports through its exit status.

#include "editor/printqueue/QueueWait.h"
#include "platform/system/CupsSpooler.h"
#include "printhelper/StopSignals.h"
#include "printhelper/Tarnel.h"
#include "printhelper/TarnelBackends.h"
#include "printhelper/TarnelExitCodes.h"

#include <QCoreApplication>
#include <QTextStream>

#include <chrono>
#include <cstdio>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QStringList args = QCoreApplication::arguments();
    args.removeFirst();

    // A stop signal ends LibreOffice, the submission, a wait for the print
    // server and the queue watch; the run then unwinds (temporary folder,
    // job, shared block) and the program ends by it.
    const tarnel::StopSignals stop;
    const auto stopRequested = [&stop] { return stop.Requested(); };
    tarnel::LibreOfficeConverter office(stop.Fd());
    tarnel::CupsPrintSubmission printProgram(std::chrono::seconds(60), stopRequested);
    CupsSpooler spooler(std::chrono::seconds(60), stopRequested);
    tarnel::TsComMemLibrary commonMemory;
    printqueue::SystemQueueWait wait(nullptr, stopRequested);
    tarnel::PopplerPdfReader pdf;
    QTextStream err(stderr);
    tarnel::TarnelServices services{office, printProgram, spooler, commonMemory, wait,
                                    tarnel::ProgramLimits(), err, pdf};
    const std::int32_t code = tarnel::TarnelMain(args, services);
    stop.EndByReceivedSignal();
    return tarnel::ProcessExitStatus(code);
}
