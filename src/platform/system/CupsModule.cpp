#include "platform/system/CupsModule.h"

#include "platform/system/ModuleEntries.h"

#include <QLibrary>

using printqueue::JOB_INFO_1;
using printqueue::PrinterHandle;
using printqueue::PrinterInfo;

CupsModule::CupsModule(QString folder) : folder_(std::move(folder)) {}

// The objects are destroyed while the module stays mapped: it is never
// unloaded.
CupsModule::~CupsModule() = default;

void CupsModule::Load() {
    if (tried_) return;
    tried_ = true;
    // Only the module beside the program, not one the loader finds elsewhere.
    QLibrary module(ModuleFile(folder_, kCupsModule));
    if (!module.load()) return;
    const auto makeSpooler = reinterpret_cast<SpoolerFactory>(module.resolve(kSpoolerEntry));
    const auto makePrinters = reinterpret_cast<PrinterListFactory>(module.resolve(kPrinterListEntry));
    if (makeSpooler == nullptr || makePrinters == nullptr) return;
    spooler_.reset(makeSpooler());
    printers_.reset(makePrinters());
}

printqueue::Spooler* CupsModule::Spooler() {
    Load();
    return spooler_.get();
}

PrinterList* CupsModule::Printers() {
    Load();
    return printers_.get();
}

DynamicSpooler::DynamicSpooler(std::shared_ptr<CupsModule> module) : module_(std::move(module)) {}

QString DynamicSpooler::DefaultPrinterName() {
    printqueue::Spooler* spooler = module_->Spooler();
    return spooler ? spooler->DefaultPrinterName() : QString();
}

PrinterHandle DynamicSpooler::OpenPrinter(const QString& name) {
    printqueue::Spooler* spooler = module_->Spooler();
    return spooler ? spooler->OpenPrinter(name) : 0;
}

void DynamicSpooler::ClosePrinter(PrinterHandle printer) {
    if (printqueue::Spooler* spooler = module_->Spooler()) spooler->ClosePrinter(printer);
}

std::optional<PrinterInfo> DynamicSpooler::GetPrinter(PrinterHandle printer) {
    printqueue::Spooler* spooler = module_->Spooler();
    return spooler ? spooler->GetPrinter(printer) : std::nullopt;
}

std::optional<std::vector<JOB_INFO_1>> DynamicSpooler::EnumJobs(PrinterHandle printer) {
    printqueue::Spooler* spooler = module_->Spooler();
    return spooler ? spooler->EnumJobs(printer) : std::nullopt;
}

std::optional<JOB_INFO_1> DynamicSpooler::GetJob(PrinterHandle printer, std::int32_t jobId) {
    printqueue::Spooler* spooler = module_->Spooler();
    return spooler ? spooler->GetJob(printer, jobId) : std::nullopt;
}

QString DynamicSpooler::ServerFailure() {
    printqueue::Spooler* spooler = module_->Spooler();
    return spooler ? spooler->ServerFailure() : QString();
}

bool DynamicSpooler::ServerUnreachable() {
    printqueue::Spooler* spooler = module_->Spooler();
    return spooler != nullptr && spooler->ServerUnreachable();
}

QString DynamicSpooler::MissingDefault() {
    printqueue::Spooler* spooler = module_->Spooler();
    return spooler ? spooler->MissingDefault() : QString();
}

bool DynamicSpooler::CancelJob(PrinterHandle printer, std::int32_t jobId, QString& why) {
    printqueue::Spooler* spooler = module_->Spooler();
    if (spooler == nullptr) {
        why = QStringLiteral("the print system's module cannot be loaded");
        return false;
    }
    return spooler->CancelJob(printer, jobId, why);
}

QString DynamicSpooler::JobStatusText(PrinterHandle printer, std::int32_t jobId) {
    printqueue::Spooler* spooler = module_->Spooler();
    return spooler ? spooler->JobStatusText(printer, jobId) : QString();
}

DynamicPrinterList::DynamicPrinterList(std::shared_ptr<CupsModule> module) : module_(std::move(module)) {}

QStringList DynamicPrinterList::InstalledPrinters() {
    PrinterList* printers = module_->Printers();
    return printers ? printers->InstalledPrinters() : QStringList();
}
