/*
 * Loads the CUPS module on first use and forwards spooler and printer-list calls to the objects
 * its factories make. CupsModule holds those objects, and the two Dynamic classes share it through
 * a shared_ptr, so whichever is called first triggers the one load. Spooler calls that go through
 * Asked pass on to CupsModule::RunBeside, which may move them to another thread; the others run
 * directly on the caller's. Without the module, each call falls back to an empty, zero or false
 * result.
 */
#include "platform/system/CupsModule.h"

#include "platform/system/WorkBeside.h"

#include <QLibrary>

using printqueue::JOB_INFO_1;
using printqueue::PrinterHandle;
using printqueue::PrinterInfo;

CupsModule::CupsModule(QString folder, std::chrono::milliseconds answerLimit, std::function<void()> whileWaiting)
    : folder_(std::move(folder)), answerLimit_(answerLimit), whileWaiting_(std::move(whileWaiting)) {}

// The objects are destroyed while the module stays mapped: it is never
// unloaded.
CupsModule::~CupsModule() = default;

void CupsModule::Load() {
    if (tried_) return;
    // Set before the attempt, so that a failed load is remembered too: later calls return at once
    // and the pointers stay null.
    tried_ = true;
    // Only the module beside the program, not one the loader finds elsewhere.
    QLibrary module(ModuleFile(folder_, kCupsModule));
    if (!module.load()) return;
    const auto makeSpooler = reinterpret_cast<SpoolerFactory>(module.resolve(kSpoolerEntry));
    const auto makePrinters = reinterpret_cast<PrinterListFactory>(module.resolve(kPrinterListEntry));
    const auto threadSettings = reinterpret_cast<ThreadSettingsEntry>(module.resolve(kThreadSettingsEntry));
    // All three entries are checked before either object is made, so a module lacking one leaves
    // no half-filled state.
    if (makeSpooler == nullptr || makePrinters == nullptr || threadSettings == nullptr) return;
    // The limit crosses the module boundary as a plain count of milliseconds: the default is
    // handed over as 60000.
    spooler_.reset(makeSpooler(answerLimit_.count()));
    printers_.reset(makePrinters());
    threadSettings_ = threadSettings;
}

printqueue::Spooler* CupsModule::Spooler() {
    Load();
    return spooler_.get();
}

PrinterList* CupsModule::Printers() {
    Load();
    return printers_.get();
}

void CupsModule::RunBeside(const std::function<void()>& work) {
    Load();
    // Without the module the settings cannot be handed over: the step runs
    // here, with this thread's.
    if (!whileWaiting_ || threadSettings_ == nullptr) {
        work();
        return;
    }
    std::function<void()> settingsOfThisThread;
    // Must be asked on the calling thread, since it captures that thread's settings; the function
    // it fills in is then run on the other thread, ahead of the work.
    threadSettings_(&settingsOfThisThread);
    ::RunBeside(
        [&] {
            settingsOfThisThread();
            work();
        },
        whileWaiting_);
}

DynamicSpooler::DynamicSpooler(std::shared_ptr<CupsModule> module) : module_(std::move(module)) {}

template <class Result, class Ask>
Result DynamicSpooler::Asked(Result none, Ask ask) {
    // The module is loaded here, on the calling thread, before any work is handed over. The lambda
    // can write to the local result by reference because RunBeside returns only once the work is
    // done.
    printqueue::Spooler* spooler = module_->Spooler();
    if (spooler == nullptr) return none;
    Result result = none;
    module_->RunBeside([&] { result = ask(*spooler); });
    return result;
}

QString DynamicSpooler::DefaultPrinterName() {
    return Asked(QString(), [](printqueue::Spooler& spooler) { return spooler.DefaultPrinterName(); });
}

PrinterHandle DynamicSpooler::OpenPrinter(const QString& name) {
    return Asked(PrinterHandle{0}, [&](printqueue::Spooler& spooler) { return spooler.OpenPrinter(name); });
}

void DynamicSpooler::ClosePrinter(PrinterHandle printer) {
    // Called directly, so whileWaiting does not run during a close.
    if (printqueue::Spooler* spooler = module_->Spooler()) spooler->ClosePrinter(printer);
}

std::optional<PrinterInfo> DynamicSpooler::GetPrinter(PrinterHandle printer) {
    return Asked(std::optional<PrinterInfo>(),
                 [&](printqueue::Spooler& spooler) { return spooler.GetPrinter(printer); });
}

std::optional<std::vector<JOB_INFO_1>> DynamicSpooler::EnumJobs(PrinterHandle printer) {
    // Without the module this is an empty optional, which a caller can tell from a queue that was
    // read and holds no jobs.
    return Asked(std::optional<std::vector<JOB_INFO_1>>(),
                 [&](printqueue::Spooler& spooler) { return spooler.EnumJobs(printer); });
}

std::optional<JOB_INFO_1> DynamicSpooler::GetJob(PrinterHandle printer, std::int32_t jobId) {
    return Asked(std::optional<JOB_INFO_1>(),
                 [&](printqueue::Spooler& spooler) { return spooler.GetJob(printer, jobId); });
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
    // Checked ahead of Asked, which would return false without the module but leave `why` unset.
    if (module_->Spooler() == nullptr) {
        why = QStringLiteral("the print system's module cannot be loaded");
        return false;
    }
    return Asked(false, [&](printqueue::Spooler& spooler) { return spooler.CancelJob(printer, jobId, why); });
}

QString DynamicSpooler::JobStatusText(PrinterHandle printer, std::int32_t jobId) {
    return Asked(QString(), [&](printqueue::Spooler& spooler) { return spooler.JobStatusText(printer, jobId); });
}

DynamicPrinterList::DynamicPrinterList(std::shared_ptr<CupsModule> module) : module_(std::move(module)) {}

QStringList DynamicPrinterList::InstalledPrinters() {
    // Runs on the calling thread even when whileWaiting was given; only work passed to
    // CupsModule::RunBeside is moved off it.
    PrinterList* printers = module_->Printers();
    return printers ? printers->InstalledPrinters() : QStringList();
}
