#include "figures/FiguresArchive.h"

#include "reports/ReportDamage.h"
#include "reports/ReportDecoding.h"
#include "reports/ReportFileBytes.h"
#include "reports/ReportList.h"
#include "reports/ReportSummary.h"
#include "shell/TextSubstitution.h"

#include <system_error>

namespace plu {
namespace {

class ArchiveReader {
public:
    ArchiveReader(const std::filesystem::path& dataDir, FiguresArchive& archive) : m_dataDir(dataDir), m_archive(archive)
    {
    }

    void ReadKind(ReportKind kind, const std::optional<DayRange>& range)
    {
        ReportList list;
        std::string error;
        const std::filesystem::path file = m_dataDir / InfoOf(kind).ListFile;
        if (!LoadReportList(file, list, error)) {
            m_archive.ListErrors.push_back(error);
            return;
        }
        m_kind = kind;
        m_range = range;
        for (const ReportEntry& entry : list.Entries())
            Visit({entry.RecvId, entry.RecvFile});
    }

private:
    void LeaveOut(const SelectedReport& report, SkipReason reason, std::string why,
                  std::optional<std::size_t> badField = std::nullopt, bool noDate = false)
    {
        m_archive.LeftOut.push_back({m_kind, {report.Id, report.File, reason, std::move(why)}, badField, noDate});
    }

    void Visit(const SelectedReport& report)
    {
        std::error_code ec;
        if (!std::filesystem::exists(report.File, ec))
            return LeaveOut(report, SkipReason::Missing, {});
        std::string error;
        if (!ReadReportBytes(report.File, ReportReadLimit(m_kind), m_image, error))
            return LeaveOut(report, SkipReason::Unreadable, std::move(error));
        if (m_image.empty())
            return LeaveOut(report, SkipReason::Empty, {});
        // The date first: a report outside the range costs no more decoding.
        TEcrStatus status;
        std::size_t badOffset = 0;
        if (!DecodeReportStatus(m_image, status, badOffset))
            return LeaveOut(report, SkipReason::NoDecode, NotDecimalFieldText(badOffset, report.File), badOffset);
        const auto day = ParseReportDate(status.DateText);
        if (!day)
            return LeaveOut(report, SkipReason::NoDecode, report.File.string() + ": " + kNoReportDateText,
                            std::nullopt, true);
        if (m_range && !m_range->Holds(*day))
            return;
        std::string why;
        switch (m_kind) {
        case ReportKind::XPluRpt: return Keep(m_archive.Plu, DecodePluReportRows(m_image, report, why), report, why);
        case ReportKind::DepRpt:
            return Keep(m_archive.Departments, DecodeDepartmentReportRows(m_image, report, why), report, why);
        case ReportKind::RecyRpt:
            return Keep(m_archive.Recycling, DecodeRecyclingReportRows(m_image, report, why), report, why);
        default: return Keep(m_archive.Daily, DecodeDailyReportRow(m_image, report, why), report, why);
        }
    }

    template <typename Rows>
    void Keep(std::vector<Rows>& rows, std::optional<Rows> decoded, const SelectedReport& report, std::string& why)
    {
        if (!decoded)
            return LeaveOut(report, SkipReason::NoDecode, std::move(why));
        const ReportDamage& damage = decoded->Head.Damage;
        // An item whose figures do not decode would count figures the register never sent.
        if (damage.BadField)
            return LeaveOut(report, SkipReason::NoDecode, NotDecimalFieldText(*damage.BadField, report.File),
                            damage.BadField);
        if (damage.Any())
            m_archive.Damaged.push_back({report.File, damage});
        rows.push_back(std::move(*decoded));
    }

    std::filesystem::path m_dataDir;
    FiguresArchive& m_archive;
    ReportKind m_kind = ReportKind::XRpt;
    std::optional<DayRange> m_range;
    std::vector<std::uint8_t> m_image;
};

} // namespace

std::string LeftOutText(const LeftOutReport& report, const Texts& texts)
{
    const SkippedReport& skipped = report.Report;
    std::string why;
    if (skipped.Reason == SkipReason::Missing)
        why = texts.sFigFileMissing;
    else if (skipped.Reason == SkipReason::Empty)
        why = texts.sFigFileEmpty;
    else if (report.BadField)
        why = SubstituteNumbered(texts.sFigNotDecimal, {std::to_string(*report.BadField), skipped.File.string()});
    else if (report.NoDate)
        why = SubstituteNumbered(texts.sFigNoDate, {skipped.File.string()});
    else
        why = SkipText(skipped); // the system's reason
    return SubstituteNumbered(texts.sFigReportLeftOut, {std::to_string(skipped.Id), InfoOf(report.Kind).Name, why});
}

FiguresArchive ReadFiguresArchive(const std::filesystem::path& dataDir, const ArchiveRequest& request)
{
    FiguresArchive archive;
    ArchiveReader reader(dataDir, archive);
    reader.ReadKind(ReportKind::XRpt, request.Daily);
    if (request.Gaps)
        ReadDailyReads(dataDir, *request.Gaps, archive);
    if (request.Items)
        ReadItemReports(dataDir, *request.Items, archive);
    return archive;
}

void ReadItemReports(const std::filesystem::path& dataDir, const DayRange& range, FiguresArchive& archive)
{
    ArchiveReader reader(dataDir, archive);
    for (ReportKind kind : {ReportKind::XPluRpt, ReportKind::DepRpt, ReportKind::RecyRpt})
        reader.ReadKind(kind, range);
}

void ReadDailyReads(const std::filesystem::path& dataDir, const DayRange& range, FiguresArchive& archive)
{
    std::string error; // a list that cannot be read is named by the daily reports' reading
    archive.DailyReads = DailyReadsAround(dataDir, range.Since, range.Until, error);
}

} // namespace plu
