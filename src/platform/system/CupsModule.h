#pragma once

#include "editor/printqueue/Spooler.h"
#include "platform/system/PrinterList.h"

#include <QString>

#include <memory>

// The CUPS module (libvelmora_cups in `folder`): loaded on the first call of
// either of its objects and kept loaded, so that libcups is not mapped
// until a printer is listed or a print queue watched. Loaded once; a module
// that cannot be loaded or lacks an entry gives no objects.
class CupsModule {
public:
    explicit CupsModule(QString folder);
    ~CupsModule();
    CupsModule(const CupsModule&) = delete;
    CupsModule& operator=(const CupsModule&) = delete;

    printqueue::Spooler* Spooler();
    PrinterList* Printers();

private:
    void Load();

    QString folder_;
    bool tried_ = false;
    std::unique_ptr<printqueue::Spooler> spooler_;
    std::unique_ptr<PrinterList> printers_;
};

// The spooler of the CUPS module. Without the module it answers as the CUPS
// spooler does when no server can be reached: no default printer, no
// printer opens, nothing can be read.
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
