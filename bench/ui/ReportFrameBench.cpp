// Show of a PLU report in its frame: the 3000-record file read and decoded,
// the grid filled, and the frame painted once, as the Show button does it.
#include "app/ui/MainForm.h"
#include "reports/ReportKind.h"
#include "reports/ui/TfrmXPLURpt.h"
#include "shell/AppContext.h"
#include "tests/core/ItemReportBytes.h"
#include "tests/core/TestFiles.h"
#include "tests/core/TestPorts.h"

#include <QAction>
#include <QApplication>
#include <benchmark/benchmark.h>
#include <filesystem>
#include <unistd.h>

namespace {

void BM_PluReportShowInFrame(benchmark::State& state)
{
    namespace fs = std::filesystem;
    const auto home = fs::temp_directory_path() / ("plum-uibench-plu-" + std::to_string(::getpid()));
    fs::create_directories(home / "Data");
    // 3003 records of 34 bytes, every PLU named and sold.
    plu::test::ReportBytes bytes = plu::test::StatusHead(2);
    for (int k = 1; k <= 3003; ++k)
        plu::test::PutPlu(bytes, k, false, {"PLU " + std::to_string(k), 1, 100u + k, 4000000000000u + k, 0, 1000u * k, 100u * k});
    const fs::path file = home / "upXPLU_240315_130559.hex";
    plu::test::WriteFile(file, std::string(bytes.Bytes().begin(), bytes.Bytes().end()));
    plu::test::WriteFile(home / "Data" / "XPLURpt.txt",
                         "RECV_ID\tRECV_KODOID\tRECV_FILE\tRECV_ST\tRECV_END\tUDP_STA\r\n1\t1\t" + file.string() +
                             "\t\t\t\r\n");
    plu::AppContext context = plu::MakeAppContext(plu::ProgramDirsAt(home));
    {
        plu::TMainForm form(context, plu::test::PortsIn(home));
        form.resize(1280, 900);
        form.show();
        form.Action("mnuPLURpt")->trigger();
        auto* frame = qobject_cast<plu::TfrmXPLURpt*>(form.ReportFrame(plu::ReportKind::XPluRpt));
        QApplication::processEvents();
        for (auto _ : state) {
            frame->btnShowClick();
            QApplication::processEvents();
            benchmark::DoNotOptimize(frame->grab());
        }
    }
    fs::remove_all(home);
}
BENCHMARK(BM_PluReportShowInFrame)->Unit(benchmark::kMillisecond)->Iterations(20);

} // namespace
