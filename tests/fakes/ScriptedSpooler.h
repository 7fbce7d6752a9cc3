#pragma once

// A spooler that plays a script of job changes on a virtual clock, for the
// job states a real scheduler cannot be made to show on demand (a job that
// is late, paused and resumed, stuck, out of paper, ...), and the wait host
// whose clock it reads.

#include "editor/printqueue/QueueWait.h"
#include "editor/printqueue/Spooler.h"
#include "fakes/SpoolerPrinters.h"

#include <algorithm>
#include <chrono>
#include <functional>
#include <map>
#include <optional>
#include <stdexcept>
#include <utility>
#include <vector>

// A wait host on a virtual clock: a sleep moves the clock on.
class VirtualQueueWait final : public printqueue::QueueWaitHost {
public:
    Clock::time_point Now() override { return now; }
    void Sleep(std::chrono::milliseconds span) override {
        now += span;
        ++sleeps;
    }
    void ProcessPendingEvents() override { ++eventPumps; }
    bool CancelRequested() override { return cancelAfter && Elapsed() >= *cancelAfter; }

    std::chrono::milliseconds Elapsed() const {
        return std::chrono::duration_cast<std::chrono::milliseconds>(now - Clock::time_point());
    }

    Clock::time_point now{};
    int eventPumps = 0;
    int sleeps = 0;
    std::optional<std::chrono::milliseconds> cancelAfter;
};

class ScriptedSpooler final : public printqueue::Spooler {
public:
    static constexpr printqueue::PrinterHandle kHandle = 7;

    explicit ScriptedSpooler(VirtualQueueWait& clock) : clock_(clock) {}

    // From `at` on (virtual time since the start) the job is listed with
    // `status`; a job not listed yet is added at the end of the list.
    void SetJobAt(std::chrono::milliseconds at, std::int32_t id, std::int32_t status) {
        steps_.push_back({at, id, status, false});
    }
    // From `at` on the job is no longer listed.
    void RemoveJobAt(std::chrono::milliseconds at, std::int32_t id) {
        steps_.push_back({at, id, 0, true});
    }

    QString DefaultPrinterName() override { return printerName; }
    QString MissingDefault() override { return printerName.isEmpty() ? missingDefault : QString(); }
    printqueue::PrinterHandle OpenPrinter(const QString& name) override {
        return name == printerName && !openFails ? kHandle : 0;
    }
    void ClosePrinter(printqueue::PrinterHandle) override { ++closes; }
    std::optional<printqueue::PrinterInfo> GetPrinter(printqueue::PrinterHandle printer) override {
        lastReadAt = clock_.Elapsed();
        if (throwOnRead) throw std::runtime_error("spooler failed");
        if (printer != kHandle || printerUnreadable || Silent()) return std::nullopt;
        Play();
        return printqueue::PrinterInfo{attributes, static_cast<std::int32_t>(jobs_.size())};
    }
    std::optional<std::vector<printqueue::JOB_INFO_1>> EnumJobs(
        printqueue::PrinterHandle printer) override {
        lastReadAt = clock_.Elapsed();
        if (printer != kHandle || Silent()) return std::nullopt;
        ++listReads;
        Play();
        if (listCap && jobs_.size() > *listCap) {
            return std::vector<printqueue::JOB_INFO_1>(jobs_.begin(), jobs_.begin() + static_cast<long>(*listCap));
        }
        return jobs_;
    }
    std::optional<printqueue::JOB_INFO_1> GetJob(printqueue::PrinterHandle printer,
                                                 std::int32_t jobId) override {
        lastReadAt = clock_.Elapsed();
        if (throwOnRead) throw std::runtime_error("spooler failed");
        if (printer != kHandle || Silent()) return std::nullopt;
        ++jobReads;
        Play();
        for (const auto& j : jobs_) {
            if (j.JobId == jobId) return j;
        }
        return std::nullopt;
    }

    // A job that is listed and has not ended is deleted at once, unless the
    // server refuses with `cancelRefusal`.
    bool CancelJob(printqueue::PrinterHandle printer, std::int32_t jobId, QString& why) override {
        cancels.push_back(jobId);
        if (printer != kHandle) {
            why = QStringLiteral("no such printer");
            return false;
        }
        Play();
        if (cancelRefusal) {
            why = *cancelRefusal;
            return false;
        }
        for (auto& j : jobs_) {
            if (j.JobId != jobId) continue;
            if ((j.Status & (printqueue::JOB_STATUS_PRINTED | printqueue::JOB_STATUS_DELETED |
                             printqueue::JOB_STATUS_RETAINED)) == 0) {
                j.Status = printqueue::JOB_STATUS_DELETED;
                return true;
            }
            why = QStringLiteral("job #%1 is already ended - can't cancel").arg(jobId);
            return false;
        }
        why = QStringLiteral("job #%1 does not exist").arg(jobId);
        return false;
    }

    // The print server's answer to the last read: silent from `silentFrom`
    // (virtual time) on, or away (it cannot be reached, as while it
    // restarts) in each span of `away`, from its first time until its
    // second.
    QString ServerFailure() override {
        if (Away()) return QStringLiteral("the print server cannot be reached");
        return Silent() ? QStringLiteral("the print server did not answer within 60 s") : QString();
    }
    bool ServerUnreachable() override { return Away(); }

    QString JobStatusText(printqueue::PrinterHandle printer, std::int32_t jobId) override {
        const auto it = statusTexts.find(jobId);
        return printer == kHandle && it != statusTexts.end() ? it->second : QString();
    }

    QString printerName = QStringLiteral("Queue");
    // Why there is no default printer, when `printerName` is empty: a
    // default set to a destination the spooler does not have.
    QString missingDefault;
    std::map<std::int32_t, QString> statusTexts;  // the printer's word on each job
    std::optional<std::chrono::milliseconds> silentFrom;
    std::vector<std::pair<std::chrono::milliseconds, std::chrono::milliseconds>> away;
    // The job list holds only the oldest jobs, as many as this, as a server
    // that caps its answer.
    std::optional<std::size_t> listCap;
    std::optional<QString> cancelRefusal;  // the server's words when it refuses every cancel
    std::int32_t attributes = 0;
    bool openFails = false;
    bool printerUnreadable = false;
    bool throwOnRead = false;
    int listReads = 0;
    int jobReads = 0;
    std::optional<std::chrono::milliseconds> lastReadAt;  // virtual time of the last read asked for
    int closes = 0;
    std::vector<std::int32_t> cancels;  // the jobs asked to be cancelled

private:
    bool Away() const {
        return std::any_of(away.begin(), away.end(), [&](const auto& span) {
            return clock_.Elapsed() >= span.first && clock_.Elapsed() < span.second;
        });
    }
    bool Silent() const { return Away() || (silentFrom && clock_.Elapsed() >= *silentFrom); }

    struct Step {
        std::chrono::milliseconds at;
        std::int32_t id;
        std::int32_t status;
        bool remove;
    };

    // Applies every step that is due, in the order of their times.
    void Play() {
        std::stable_sort(steps_.begin(), steps_.end(),
                         [](const Step& a, const Step& b) { return a.at < b.at; });
        while (!steps_.empty() && steps_.front().at <= clock_.Elapsed()) {
            const Step s = steps_.front();
            steps_.erase(steps_.begin());
            auto it = std::find_if(jobs_.begin(), jobs_.end(),
                                   [&](const printqueue::JOB_INFO_1& j) { return j.JobId == s.id; });
            if (s.remove) {
                if (it != jobs_.end()) jobs_.erase(it);
            } else if (it != jobs_.end()) {
                it->Status = s.status;
            } else {
                jobs_.push_back({s.id, s.status});
            }
        }
    }

    VirtualQueueWait& clock_;
    std::vector<Step> steps_;
    std::vector<printqueue::JOB_INFO_1> jobs_;
};
