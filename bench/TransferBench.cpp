// Whole master data commands against the simulated register over a
// pseudo-terminal: the PC's own cost, and the overhead over the line time when
// the simulator takes as long as a real line.
#include "tests/core/TransferRig.h"
#include "items/CellTable.h"
#include "link/KodoIBusComm.h"
#include "shell/AppContext.h"
#include "shell/UserInterface.h"
#include "sim/MasterData.h"
#include "sim/RegisterSimulator.h"
#include "sim/SimulatorSetup.h"
#include "transfer/RegisterState.h"
#include "transfer/TransferCommands.h"
#include "transfer/TransferContext.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <filesystem>
#include <unistd.h>

namespace plu {
namespace {

// The test rig, plus what the benchmarks measure.
struct Rig : test::TransferRig {
    sim::RegisterSimulator& Simulator = Sim;

    bool Start(std::string& error) { return TransferRig::Start("transfer-bench", error); }

    // What the exchanged bytes take on the line: 302 bytes out, an answer frame
    // of 301 bytes or a single byte back, 10 bits a byte at each message's speed.
    double LineSeconds()
    {
        double seconds = 0;
        for (const auto& m : Simulator.Received()) {
            const int opcode = m.Message[0];
            const int address = m.Message[1] | (m.Message[2] << 8);
            const bool read = (opcode == 0) || (opcode == 3) ||
                              (opcode == 14 && (address == 3 || address == 6 || address == 16));
            const double bytes = 302 + (m.Answered ? (read ? 301 : 1) : 0);
            seconds += bytes * 10 / m.Speed;
        }
        return seconds;
    }
};

void BM_FullPluChangeDownload(benchmark::State& state)
{
    Rig rig;
    std::string error;
    if (!rig.Start(error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    for (auto _ : state) {
        state.PauseTiming();
        rig.PrepareChanges(3000);
        rig.Simulator.ClearReceived();
        state.ResumeTiming();
        if (!RunDownload(*rig.Ctx, {kKindPlu, 1, 3000})) {
            state.SkipWithError("the download failed");
            break;
        }
    }
    state.counters["messages"] = static_cast<double>(rig.Simulator.Received().size());
}
BENCHMARK(BM_FullPluChangeDownload)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_PluDownloadAtLineRate(benchmark::State& state)
{
    Rig rig;
    std::string error;
    if (!rig.Start(error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    rig.Simulator.SetRealLineRate(true);
    double line = 0;
    double elapsed = 0;
    for (auto _ : state) {
        state.PauseTiming();
        rig.PrepareChanges(300);
        rig.Simulator.ClearReceived();
        state.ResumeTiming();
        const auto start = std::chrono::steady_clock::now();
        if (!RunDownload(*rig.Ctx, {kKindPlu, 1, 300})) {
            state.SkipWithError("the download failed");
            break;
        }
        elapsed += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        line += rig.LineSeconds();
        // The PC's turnaround: from the answer written to the next request read.
        // The median as well: the mean takes every stall of a busy machine in.
        const auto received = rig.Simulator.Received();
        std::vector<double> gaps;
        for (std::size_t i = 0; i + 1 < received.size(); ++i) {
            if (!received[i].Answered || received[i].AnswerSent.time_since_epoch().count() == 0)
                continue;
            gaps.push_back(std::chrono::duration<double, std::micro>(received[i + 1].Arrived - received[i].AnswerSent).count());
        }
        if (!gaps.empty()) {
            double pc = 0;
            for (double gap : gaps)
                pc += gap;
            state.counters["pc_turnaround_us"] = pc / static_cast<double>(gaps.size());
            std::nth_element(gaps.begin(), gaps.begin() + static_cast<long>(gaps.size() / 2), gaps.end());
            state.counters["pc_turnaround_median_us"] = gaps[gaps.size() / 2];
        }
    }
    state.counters["line_ms"] = line * 1000 / static_cast<double>(state.iterations());
    state.counters["overhead_pct"] = line > 0 ? (elapsed / line - 1) * 100 : 0;
}
BENCHMARK(BM_PluDownloadAtLineRate)->Iterations(2)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
} // namespace plu
