#include "reports/ReportSource.h"

#include "reports/ReportUpload.h"

namespace plu {

const char* ReportSourceTitle(ReportSource source)
{
    switch (source) {
    case ReportSource::Daily: return "Upload daily report";
    case ReportSource::Plu: return "Upload PLU report";
    case ReportSource::Department: return "Upload department report";
    case ReportSource::Recycling: return "Upload recycling report";
    }
    return "";
}

std::size_t ReportFileSize(ReportSource source, bool pluHasStock)
{
    switch (source) {
    case ReportSource::Daily:
    case ReportSource::Department: return kReportStatusSize + kReportBlockSize;
    case ReportSource::Recycling: return kReportStatusSize + kRecyclingReportBlocks * kReportBlockSize;
    case ReportSource::Plu: {
        const PluReportLayout layout = PluReportLayoutFor(pluHasStock);
        return kReportStatusSize + static_cast<std::size_t>(layout.Requests) * layout.AnswerBytes();
    }
    }
    return 0;
}

} // namespace plu
