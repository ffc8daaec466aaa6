// Whole report commands against the simulated register over a pseudo-terminal:
// a PLU report and a collect of all six kinds at the real line rate against
// the line time of their bytes, and Upload all report against an instant
// register, apart from the name waits.
#include "tests/core/TestUserInterface.h"
#include "archive/Collect.h"
#include "link/KodoIBusComm.h"
#include "transfer/RegisterState.h"
#include "reports/ReportCommands.h"
#include "reports/ReportContext.h"
#include "reports/ReportListStore.h"
#include "shell/AppContext.h"
#include "sim/RegisterSimulator.h"
#include "sim/Sales.h"
#include "sim/SimulatorSetup.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <filesystem>
#include <unistd.h>

namespace plu {
namespace {

struct ReportRig {
    std::filesystem::path Dir;
    AppContext App;
    RegisterState Ecr;
    test::TestUserInterface Ui;
    sim::RegisterSimulator Simulator;
    std::unique_ptr<TKodoIBusComm> Link;
    std::unique_ptr<ReportListStore> Lists;
    std::unique_ptr<ReportContext> Ctx;
    // The name clock steps a second a wait, without waiting.
    std::chrono::system_clock::time_point Names = std::chrono::system_clock::now();

    bool Start(std::string& error)
    {
        Dir = std::filesystem::temp_directory_path() / ("plum-report-bench-" + std::to_string(::getpid()));
        std::filesystem::remove_all(Dir);
        std::filesystem::create_directories(Dir);
        App.Dirs = ProgramDirsAt(Dir);
        CreateWorkDirs(App.Dirs);
        App.PortNumber = 1;
        App.BaudRateIndex = 4; // 115200
        sim::InstallRegister(Simulator);
        if (!Simulator.Start(Dir / "tty", error))
            return false;
        Simulator.WithState([](sim::RegisterState& s) { return sim::RingUpReceipts(s, 50, 1); });
        const std::string device = (Dir / "tty").string();
        Link = std::make_unique<TKodoIBusComm>(Ui, App.Dirs.DebugLog(), [device](const std::string&) { return device; });
        Link->TraceEnabled = true;
        Lists = std::make_unique<ReportListStore>(App.Dirs.DataDir);
        ReportClock clock{[this] { return Names; }, [this](ReportClock::TimePoint until) { Names = until; }};
        Ctx = std::make_unique<ReportContext>(ReportContext{App, Ui, *Link, Ecr.Status, Ecr.WorkStream, *Lists, clock});
        return true;
    }
    ~ReportRig()
    {
        Ctx.reset();
        Link.reset();
        Simulator.Stop();
        std::filesystem::remove_all(Dir);
    }

    // What the exchanged bytes take on the line: 302 bytes out, an answer frame
    // of 301 bytes or a single byte back, 10 bits a byte at each message's speed.
    double LineSeconds()
    {
        double seconds = 0;
        for (const auto& m : Simulator.Received()) {
            const int opcode = m.Message[0];
            const int address = m.Message[1] | (m.Message[2] << 8);
            const bool read = opcode == 0 || opcode == 3 || (opcode == 14 && (address == 3 || address == 6 || address == 16));
            seconds += (302.0 + (m.Answered ? (read ? 301 : 1) : 0)) * 10 / m.Speed;
        }
        return seconds;
    }
};

void BM_PluReportAtLineRate(benchmark::State& state)
{
    ReportRig rig;
    std::string error;
    if (!rig.Start(error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    rig.Simulator.SetRealLineRate(true);
    double elapsed = 0;
    double line = 0;
    for (auto _ : state) {
        rig.Simulator.ClearReceived();
        const auto start = std::chrono::steady_clock::now();
        if (!UploadKindReport(*rig.Ctx, ReportKind::XPluRpt)) {
            state.SkipWithError("the upload failed");
            break;
        }
        const auto end = std::chrono::steady_clock::now();
        elapsed += std::chrono::duration<double>(end - start).count();
        line += rig.LineSeconds();
        // Where the rest goes: the PC's turnaround (an answer written to the
        // next request's first byte), and what follows the last answer (the
        // report and list files written).
        const auto received = rig.Simulator.Received();
        double turnaround = 0;
        for (std::size_t i = 0; i + 1 < received.size(); ++i)
            if (received[i].Answered)
                turnaround += std::chrono::duration<double>(received[i + 1].Arrived - received[i].AnswerSent).count();
        state.counters["pc_turnaround_ms"] = turnaround * 1000;
        state.counters["after_last_answer_ms"] =
            std::chrono::duration<double, std::milli>(end - received.back().AnswerSent).count();
        state.counters["before_first_ms"] = std::chrono::duration<double, std::milli>(received.front().Arrived - start).count();
    }
    state.counters["line_s"] = line / static_cast<double>(state.iterations());
    state.counters["overhead_pct"] = line > 0 ? (elapsed / line - 1) * 100 : 0;
}
BENCHMARK(BM_PluReportAtLineRate)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

// plumctl collect of the six kinds, with the system clock for the names as the
// command has it (a name that waited would show here as a second).
void BM_CollectAllKindsAtLineRate(benchmark::State& state)
{
    ReportRig rig;
    std::string error;
    if (!rig.Start(error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    rig.Ctx->Clock = SystemReportClock();
    rig.Simulator.SetRealLineRate(true);
    double elapsed = 0;
    double line = 0;
    for (auto _ : state) {
        // New sales, so that every kind is archived rather than left unchanged.
        rig.Simulator.WithState([](sim::RegisterState& s) { return sim::RingUpReceipts(s, 3, 1); });
        rig.Simulator.ClearReceived();
        const auto start = std::chrono::steady_clock::now();
        const CollectResult result = CollectReports(*rig.Ctx, {}, [](const std::string&) {});
        const auto end = std::chrono::steady_clock::now();
        if (!result.Ok || result.Upload.Stored != kReportKindCount) {
            state.SkipWithError(("the collect failed: " + result.Summary).c_str());
            break;
        }
        elapsed += std::chrono::duration<double>(end - start).count();
        line += rig.LineSeconds();
        state.counters["sessions"] = result.Upload.Sessions;
        const auto received = rig.Simulator.Received();
        state.counters["messages"] = static_cast<double>(received.size());
        // The PC's share: answer to next request, split into the turns within
        // a kind and the five between kinds (the report, its list entry and
        // the manifest written durably), then before the first request and
        // after the last answer.
        std::vector<double> turns;
        for (std::size_t i = 0; i + 1 < received.size(); ++i)
            if (received[i].Answered)
                turns.push_back(std::chrono::duration<double, std::milli>(received[i + 1].Arrived - received[i].AnswerSent).count());
        std::sort(turns.begin(), turns.end());
        double within = 0;
        double between = 0;
        for (std::size_t i = 0; i < turns.size(); ++i)
            (i + 5 < turns.size() ? within : between) += turns[i];
        state.counters["turns_within_ms"] = within;
        state.counters["turns_between_kinds_ms"] = between;
        state.counters["turn_median_us"] = turns.empty() ? 0 : turns[turns.size() / 2] * 1000;
        state.counters["before_first_ms"] = std::chrono::duration<double, std::milli>(received.front().Arrived - start).count();
        state.counters["after_last_answer_ms"] = std::chrono::duration<double, std::milli>(end - received.back().AnswerSent).count();
    }
    state.counters["line_s"] = line / static_cast<double>(state.iterations());
    state.counters["overhead_pct"] = line > 0 ? (elapsed / line - 1) * 100 : 0;
}
BENCHMARK(BM_CollectAllKindsAtLineRate)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

void BM_UploadAllReportsInstant(benchmark::State& state)
{
    ReportRig rig;
    std::string error;
    if (!rig.Start(error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    for (auto _ : state) {
        const UploadAllResult result = UploadAllReports(*rig.Ctx);
        if (!result.Finished || result.Stored != kReportKindCount) {
            state.SkipWithError("a row failed");
            break;
        }
    }
    state.counters["messages"] = static_cast<double>(rig.Simulator.Received().size()) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_UploadAllReportsInstant)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
} // namespace plu
