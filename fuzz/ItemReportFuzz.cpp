// Arbitrary bytes as an archived PLU, department and recycling report: the
// decoders on the bytes, then each view's Show on the bytes as a report file.
#include "FuzzFiles.h"
#include "items/CellTable.h"
#include "items/ItemTableOps.h"
#include "reports/ItemReports.h"
#include "reports/ReportCommands.h"
#include "reports/ReportDecoding.h"
#include "transfer/TEcrStatus.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace plu;
    static const fuzz::FuzzDir dir("item-report");
    const std::span<const std::uint8_t> image(data, size);

    TEcrStatus status;
    std::size_t badOffset = 0;
    (void)DecodeReportStatus(image, status, badOffset);
    for (bool withStock : {false, true})
        (void)DecodePluReport(image, withStock);
    (void)DecodeDeptReport(image);
    std::vector<TRecy> recy(kRecyEntries);
    DecodeRecyReport(image, size > 0 ? data[0] % 12 : 2, recy);

    // The views read the file themselves.
    static CellTable plu = MakeItemReportGrid(ReportKind::XPluRpt);
    static CellTable dept = MakeItemReportGrid(ReportKind::DepRpt);
    static CellTable recyGrid = MakeItemReportGrid(ReportKind::RecyRpt);
    const ReportToShow report{1, dir.Write("report.hex", std::string_view(reinterpret_cast<const char*>(data), size))};
    TEcrStatus shown;
    (void)ShowPluReport(report, shown, plu);
    (void)ShowDeptReport(report, shown, dept);
    (void)ShowRecyReport(report, shown, recy, recyGrid);
    return 0;
}
