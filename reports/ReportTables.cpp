#include "reports/ReportTables.h"

#include "shell/AtomicFile.h"
#include "shell/CodePage.h"
#include "shell/CsvWriter.h"
#include "shell/Texts.h"

namespace plu {
namespace {

void AppendTabLine(std::string& out, const TextRow& row)
{
    for (std::size_t c = 0; c < row.size(); ++c) {
        if (c > 0)
            out.push_back('\t');
        out += row[c];
    }
    out.push_back('\n');
}

template <std::size_t N>
TextRow Titles(const std::array<std::string, N>& titles)
{
    return TextRow(titles.begin(), titles.end());
}

} // namespace

std::vector<std::string> ItemReportTitles(ReportKind kind, const Texts& texts)
{
    return kind == ReportKind::XPluRpt  ? Titles(texts.PluTitles)
           : kind == ReportKind::DepRpt ? Titles(texts.DeptTitles)
                                        : Titles(texts.RecyTitles);
}

TextTable ItemReportTable(ReportKind kind, const CellTable& grid, const Texts& texts)
{
    TextTable table;
    const bool numbered = kind != ReportKind::RecyRpt;
    table.Header = ItemReportTitles(kind, texts);
    table.Header.resize(static_cast<std::size_t>(grid.ColCount()));
    table.Rows.reserve(static_cast<std::size_t>(grid.RowCount()));
    for (int r = 1; r < grid.RowCount(); ++r) {
        TextRow row;
        row.reserve(static_cast<std::size_t>(grid.ColCount()));
        for (int c = 0; c < grid.ColCount(); ++c)
            row.push_back(c == 0 && numbered ? std::to_string(r) : grid.Cell(c, r));
        table.Rows.push_back(std::move(row));
    }
    return table;
}

TextTable SummaryTextTable(ReportKind view, const SummaryTable& summary, const Texts& texts)
{
    TextTable table;
    const auto& columns = SummaryColumns(view);
    for (SummaryField field : columns)
        table.Header.push_back(SummaryCaption(texts, field));
    for (const SummaryRow& source : summary.Rows()) {
        TextRow row;
        for (SummaryField field : columns)
            row.push_back(FieldText(source, field));
        table.Rows.push_back(std::move(row));
    }
    const auto sums = ColumnSums(view, summary);
    for (std::size_t c = 0; c < columns.size(); ++c)
        table.Footer.push_back(sums[c] ? SumText(columns[c], *sums[c]) : std::string());
    return table;
}

std::string TabSeparatedText(const TextTable& table)
{
    std::string out;
    AppendTabLine(out, table.Header);
    for (const TextRow& row : table.Rows)
        AppendTabLine(out, row);
    if (!table.Footer.empty())
        AppendTabLine(out, table.Footer);
    return out;
}

std::string CsvText(const TextTable& table, char separator, const CodePage& codePage)
{
    std::string out;
    auto append = [&](const TextRow& row) {
        TextRow utf8;
        utf8.reserve(row.size());
        for (const std::string& cell : row)
            utf8.push_back(codePage.ToUtf8(cell));
        AppendCsvRecord(out, utf8, separator);
    };
    append(table.Header);
    for (const TextRow& row : table.Rows)
        append(row);
    return out;
}

bool WriteCsvFile(const std::filesystem::path& file, const TextTable& table, const CodePage& codePage,
                  std::string& error)
{
    return WriteFileAtomically(file, CsvText(table, ListSeparator(), codePage), error);
}

} // namespace plu
