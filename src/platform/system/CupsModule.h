#pragma once

#include "editor/printqueue/Spooler.h"
#include "platform/system/ModuleEntries.h"
#include "platform/system/PrinterList.h"

#include <QString>

#include <chrono>
#include <functional>
#include <memory>

// The CUPS module (libvelmora_cups in `folder`): loaded on the first call of
// either of its objects and kept loaded, so that libcups is not mapped
// until a printer is listed or a print queue watched. Loaded once; a module
// that cannot be loaded or lacks an entry gives no objects. Its spooler's
// server has `answerLimit` to answer each request.
//
// With `whileWaiting` given, the requests to the print server that the
// spooler makes, and the work handed to RunBeside, run on a thread of their
// own while the calling thread only calls `whileWaiting` (the editor passes
// PumpPaintEvents, so that its windows keep repainting however long the
// server takes, and nothing else runs); that thread reaches the server that
// the calling thread would, as the same user (CupsThreadSettings). Without
// it they run on the calling thread.
class CupsModule {
public:
    explicit CupsModule(QString folder, std::chrono::milliseconds answerLimit = kAnswerLimit,
                        std::function<void()> whileWaiting = {});
    ~CupsModule();
    CupsModule(const CupsModule&) = delete;
    CupsModule& operator=(const CupsModule&) = delete;

    // The spooler's limit for each answer of the server, unless the program
    // gives another.
    static constexpr std::chrono::milliseconds kAnswerLimit{60000};

    printqueue::Spooler* Spooler();
    PrinterList* Printers();

    // Runs `work`, a step that asks the print server something, as the
    // module's requests run: beside the calling thread when `whileWaiting`
    // was given and the module is loaded, else on the calling thread. What
    // `work` throws is thrown here.
    void RunBeside(const std::function<void()>& work);

private:
    void Load();

    QString folder_;
    std::chrono::milliseconds answerLimit_;
    std::function<void()> whileWaiting_;
    bool tried_ = false;
    std::unique_ptr<printqueue::Spooler> spooler_;
    std::unique_ptr<PrinterList> printers_;
    ThreadSettingsEntry threadSettings_ = nullptr;
};

// The spooler of the CUPS module. Without the module it answers as the CUPS
// spooler does when no server can be reached: no default printer, no
// printer opens, nothing can be read. Each call that asks the server runs
// as the module's RunBeside runs it.
class DynamicSpooler final : public printqueue::Spooler {
public:
    explicit DynamicSpooler(std::shared_ptr<CupsModule> module);
    QString DefaultPrinterName() override;
    printqueue::PrinterHandle OpenPrinter(const QString& name) override;
    void ClosePrinter(printqueue::PrinterHandle printer) override;
    std::optional<printqueue::PrinterInfo> GetPrinter(printqueue::PrinterHandle printer) override;
    std::optional<std::vector<printqueue::JOB_INFO_1>> EnumJobs(printqueue::PrinterHandle printer) override;
    std::optional<printqueue::JOB_INFO_1> GetJob(printqueue::PrinterHandle printer, std::int32_t jobId) override;
    QString ServerFailure() override;
    bool ServerUnreachable() override;
    QString MissingDefault() override;
    bool CancelJob(printqueue::PrinterHandle printer, std::int32_t jobId, QString& why) override;
    QString JobStatusText(printqueue::PrinterHandle printer, std::int32_t jobId) override;

private:
    // The result of `ask` on the module's spooler, made as RunBeside makes
    // it; `none` without the module.
    template <class Result, class Ask>
    Result Asked(Result none, Ask ask);

    std::shared_ptr<CupsModule> module_;
};

// The printer list of the CUPS module; without the module, no printers.
class DynamicPrinterList final : public PrinterList {
public:
    explicit DynamicPrinterList(std::shared_ptr<CupsModule> module);
    QStringList InstalledPrinters() override;

private:
    std::shared_ptr<CupsModule> module_;
};
