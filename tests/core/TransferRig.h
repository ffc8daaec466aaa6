#pragma once
// A program with its tables and link wired to a simulated register on a real
// pseudo-terminal at 115200 baud, as COM1 of a fresh program directory: the
// transfer command tests and the transfer benchmarks both run on it.
#include "items/CellTable.h"
#include "items/ItemEdits.h"
#include "link/KodoIBusComm.h"
#include "link/PortNames.h"
#include "shell/AppContext.h"
#include "sim/MasterData.h"
#include "sim/RegisterSimulator.h"
#include "sim/SimulatorSetup.h"
#include "TestPorts.h"
#include "TestUserInterface.h"
#include "transfer/RegisterState.h"
#include "transfer/TransferContext.h"

#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

namespace plu::test {

struct TransferRig {
    // Every check of a download passes.
    static DownloadChecks PassingChecks()
    {
        return {[](int, int) { return true; }, [] { return true; }, [] { return true; }};
    }

    bool Start(const std::string& name, std::string& error)
    {
        static int serial = 0;
        Home = std::filesystem::temp_directory_path() /
               ("plum_" + name + "_" + std::to_string(::getpid()) + "_" + std::to_string(++serial));
        std::filesystem::remove_all(Home);
        std::filesystem::create_directories(Home);
        App.Dirs = ProgramDirsAt(Home);
        App.PortNumber = 1;
        App.BaudRateIndex = 4; // 115200
        sim::InstallRegister(Sim);
        if (!Sim.Start(Home / "ttyREG", error))
            return false;
        Comm = std::make_unique<TKodoIBusComm>(Ui, App.Dirs.DebugLog(),
                                               MakeDeviceResolver(App.Dirs.SystemCfg(), PortsIn(Home, {{1, (Home / "ttyREG").string()}})));
        Comm->TraceEnabled = true;
        Ctx = std::make_unique<TransferContext>(TransferContext{App, Ecr, Ui, *Comm, Items, Tables, PassingChecks(), 0});
        return true;
    }
    // COM1 leads to port instead (a network port in front of the register).
    void UsePort(const std::string& port)
    {
        Ctx.reset();
        Comm = std::make_unique<TKodoIBusComm>(Ui, App.Dirs.DebugLog(), MakeDeviceResolver(App.Dirs.SystemCfg(), PortsIn(Home, {{1, port}})));
        Comm->TraceEnabled = true;
        Ctx = std::make_unique<TransferContext>(TransferContext{App, Ecr, Ui, *Comm, Items, Tables, PassingChecks(), 0});
    }

    // The register holds sample items; PLU rows 1 to count of the tables differ
    // from them, so a download writes every one.
    void PrepareChanges(int count)
    {
        Sim.WithState([](sim::RegisterState& s) {
            sim::SeedSampleItems(s);
            return 0;
        });
        for (int r = 1; r <= count; ++r) {
            Tables.Plu.SetCell(1, r, "CHANGED " + std::to_string(r));
            Tables.Plu.SetCell(2, r, "1");
            Tables.Plu.SetCell(3, r, "1.99");
            Tables.Plu.SetCell(4, r, std::to_string(4000000000000LL + r));
            Tables.Plu.SetCell(5, r, "0");
        }
    }

    void Stop()
    {
        Ctx.reset();
        Comm.reset();
        Sim.Stop();
        if (!Home.empty())
            std::filesystem::remove_all(Home);
        Home.clear();
    }
    ~TransferRig() { Stop(); }

    std::filesystem::path Home;
    AppContext App;
    RegisterState Ecr;
    TestUserInterface Ui;
    sim::RegisterSimulator Sim;
    std::unique_ptr<TKodoIBusComm> Comm;
    // Tests set the tables up directly; the commands change them through Items.
    ItemTables Tables;
    ItemEdits Items{Tables};
    std::unique_ptr<TransferContext> Ctx;
};

} // namespace plu::test
