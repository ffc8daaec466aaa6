#include "reports/SummaryTable.h"

#include "shell/Locale.h"
#include "shell/Texts.h"

#include <algorithm>
#include <map>
#include <tuple>

namespace plu {
namespace {

using F = SummaryField;
using T = SummaryFieldType;

constexpr int kNoTaxFirst = static_cast<int>(F::NoTaxA);
constexpr int kTotTaxFirst = static_cast<int>(F::TotTaxA);
constexpr int kClerkFirst = static_cast<int>(F::ClerkACnt);

int Index(SummaryField field) { return static_cast<int>(field); }

// A dd-mm-yyyy text as (yyyy, mm, dd) for ordering; other texts after every date.
std::tuple<int, int, int, int> DateKey(const std::string& text)
{
    auto digits = [&](std::size_t at, std::size_t n, int& value) {
        value = 0;
        for (std::size_t i = at; i < at + n; ++i) {
            if (i >= text.size() || text[i] < '0' || text[i] > '9')
                return false;
            value = value * 10 + (text[i] - '0');
        }
        return true;
    };
    int d = 0, m = 0, y = 0;
    if (text.size() == 10 && text[2] == '-' && text[5] == '-' && digits(0, 2, d) && digits(3, 2, m) &&
        digits(6, 4, y))
        return {0, y, m, d};
    return {1, 0, 0, 0};
}

} // namespace

const std::array<SummaryFieldInfo, kSummaryFieldCount>& SummaryFields()
{
    static const std::array<SummaryFieldInfo, kSummaryFieldCount> fields{{
        {F::RptID, "RptID", T::Integer},         {F::RptDate, "RptDate", T::Text},
        {F::RptTime, "RptTime", T::Text},        {F::NoTaxA, "NoTAXA", T::Currency},
        {F::NoTaxB, "NoTAXB", T::Currency},      {F::NoTaxC, "NoTAXC", T::Currency},
        {F::NoTaxD, "NoTAXD", T::Currency},      {F::NoTaxE, "NoTAXE", T::Currency},
        {F::NoTaxF, "NoTAXF", T::Currency},      {F::NoTaxG, "NoTAXG", T::Currency},
        {F::NoTaxH, "NoTAXH", T::Currency},      {F::TotTaxA, "TotTAXA", T::Currency},
        {F::TotTaxB, "TotTAXB", T::Currency},    {F::TotTaxC, "TotTAXC", T::Currency},
        {F::TotTaxD, "TotTAXD", T::Currency},    {F::TotTaxE, "TotTAXE", T::Currency},
        {F::TotTaxF, "TotTAXF", T::Currency},    {F::TotTaxG, "TotTAXG", T::Currency},
        {F::TotTaxH, "TotTAXH", T::Currency},    {F::ClerkACnt, "ClerkACnt", T::Integer},
        {F::ClerkAAmt, "ClerkAAmt", T::Currency}, {F::ClerkBCnt, "ClerkBCnt", T::Integer},
        {F::ClerkBAmt, "ClerkBAmt", T::Currency}, {F::ClerkCCnt, "ClerkCCnt", T::Integer},
        {F::ClerkCAmt, "ClerkCAmt", T::Currency}, {F::ClerkDCnt, "ClerkDCnt", T::Integer},
        {F::ClerkDAmt, "ClerkDAmt", T::Currency}, {F::CashId, "CASHID", T::Currency},
    }};
    return fields;
}

const SummaryFieldInfo& InfoOf(SummaryField field) { return SummaryFields()[static_cast<std::size_t>(Index(field))]; }

SummaryRow MakeSummaryRow(std::int64_t id, const TXZRptRec& report)
{
    SummaryRow row;
    row.RptID = id;
    row.RptDate = report.Status.DateText;
    row.RptTime = report.Status.TimeText;
    for (std::size_t i = 0; i < 8; ++i) {
        row.NoTax[i] = report.TaxNet[i + 1];
        row.TotTax[i] = report.TaxAmount[i + 1];
    }
    for (std::size_t c = 0; c < 4; ++c) {
        row.ClerkCnt[c] = report.Clerks[c].Count;
        row.ClerkAmt[c] = report.Clerks[c].Amount;
    }
    row.CashId = report.CashInDrawer;
    return row;
}

double FieldNumber(const SummaryRow& row, SummaryField field)
{
    const int i = Index(field);
    if (field == F::RptID)
        return static_cast<double>(row.RptID);
    if (field == F::CashId)
        return row.CashId;
    if (i >= kNoTaxFirst && i < kNoTaxFirst + 8)
        return row.NoTax[static_cast<std::size_t>(i - kNoTaxFirst)];
    if (i >= kTotTaxFirst && i < kTotTaxFirst + 8)
        return row.TotTax[static_cast<std::size_t>(i - kTotTaxFirst)];
    if (i >= kClerkFirst && i < kClerkFirst + 8) {
        const auto clerk = static_cast<std::size_t>((i - kClerkFirst) / 2);
        return (i - kClerkFirst) % 2 == 0 ? row.ClerkCnt[clerk] : row.ClerkAmt[clerk];
    }
    return 0;
}

std::string FieldText(const SummaryRow& row, SummaryField field)
{
    switch (field) {
    case F::RptID:
        return std::to_string(row.RptID);
    case F::RptDate:
        return row.RptDate;
    case F::RptTime:
        return row.RptTime;
    default:
        return SumText(field, FieldNumber(row, field));
    }
}

std::string SumText(SummaryField field, double sum)
{
    if (InfoOf(field).Type == T::Currency)
        return FormatFixed(sum, 2);
    return std::to_string(static_cast<long long>(sum));
}

std::string SummaryCaption(const Texts& texts, SummaryField field)
{
    const std::string& caption = texts.SummaryCaptions[static_cast<std::size_t>(Index(field))];
    return caption.empty() ? InfoOf(field).Name : caption;
}

const std::vector<SummaryField>& SummaryColumns(ReportKind view)
{
    static const std::vector<SummaryField> daily = [] {
        std::vector<SummaryField> columns{F::RptID, F::RptDate, F::RptTime};
        for (int i = kNoTaxFirst; i < kTotTaxFirst + 8; ++i)
            columns.push_back(static_cast<F>(i));
        return columns;
    }();
    static const std::vector<SummaryField> cashier = [] {
        std::vector<SummaryField> columns{F::RptID, F::RptDate, F::RptTime};
        for (int i = kClerkFirst; i < kClerkFirst + 8; ++i)
            columns.push_back(static_cast<F>(i));
        return columns;
    }();
    static const std::vector<SummaryField> cash{F::RptID, F::RptDate, F::RptTime, F::CashId};
    static const std::vector<SummaryField> none;
    switch (view) {
    case ReportKind::XRpt:
        return daily;
    case ReportKind::ClerkRpt:
        return cashier;
    case ReportKind::DrawerRpt:
        return cash;
    default:
        return none;
    }
}

bool IsSummedColumn(ReportKind view, SummaryField field)
{
    if (field == F::RptID || field == F::RptDate || field == F::RptTime)
        return false;
    const auto& columns = SummaryColumns(view);
    return std::find(columns.begin(), columns.end(), field) != columns.end();
}

void SummaryTable::Clear()
{
    AboutToChange();
    m_rows.clear();
    Changed();
}

void SummaryTable::Append(SummaryRow row)
{
    AboutToChange();
    m_rows.push_back(std::move(row));
    Changed();
}

int SummaryTable::AddListener(Listener listener)
{
    m_listeners.emplace_back(m_nextListener, std::move(listener));
    return m_nextListener++;
}

void SummaryTable::RemoveListener(int id)
{
    std::erase_if(m_listeners, [id](const auto& entry) { return entry.first == id; });
}

void SummaryTable::BeginUpdate() { ++m_updateDepth; }

void SummaryTable::EndUpdate()
{
    if (m_updateDepth == 0 || --m_updateDepth > 0)
        return;
    if (m_toldAboutToChange) {
        m_toldAboutToChange = false;
        for (const auto& [id, listener] : m_listeners)
            if (listener.Changed)
                listener.Changed();
    }
}

void SummaryTable::AboutToChange()
{
    if (m_toldAboutToChange)
        return;
    for (const auto& [id, listener] : m_listeners)
        if (listener.AboutToChange)
            listener.AboutToChange();
    m_toldAboutToChange = true;
}

void SummaryTable::Changed()
{
    if (m_updateDepth > 0)
        return;
    m_toldAboutToChange = false;
    for (const auto& [id, listener] : m_listeners)
        if (listener.Changed)
            listener.Changed();
}

std::vector<std::optional<double>> ColumnSums(ReportKind view, const SummaryTable& table, const std::vector<int>* rows)
{
    const auto& columns = SummaryColumns(view);
    std::vector<std::optional<double>> sums(columns.size());
    for (std::size_t c = 0; c < columns.size(); ++c) {
        if (!IsSummedColumn(view, columns[c]))
            continue;
        // A year of daily figures adds up without drifting in the last cent.
        long double sum = 0;
        auto add = [&](const SummaryRow& row) { sum += FieldNumber(row, columns[c]); };
        if (rows) {
            for (int r : *rows)
                add(table.Rows()[static_cast<std::size_t>(r)]);
        } else {
            for (const SummaryRow& row : table.Rows())
                add(row);
        }
        sums[c] = static_cast<double>(sum);
    }
    return sums;
}

std::vector<SummaryGroup> GroupRows(ReportKind view, const SummaryTable& table, SummaryField groupBy)
{
    // Rows showing the same text in the column form one group.
    std::vector<SummaryGroup> groups;
    std::map<std::string, std::size_t> byText;
    std::vector<double> values;
    for (std::size_t r = 0; r < table.Rows().size(); ++r) {
        const SummaryRow& row = table.Rows()[r];
        std::string text = FieldText(row, groupBy);
        auto [at, added] = byText.try_emplace(text, groups.size());
        if (added) {
            groups.push_back({std::move(text), {}, {}});
            values.push_back(FieldNumber(row, groupBy));
        }
        groups[at->second].Rows.push_back(static_cast<int>(r));
    }
    const bool numeric = InfoOf(groupBy).Type != SummaryFieldType::Text;
    std::vector<std::size_t> order(groups.size());
    for (std::size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        if (groupBy == SummaryField::RptDate && DateKey(groups[a].Key) != DateKey(groups[b].Key))
            return DateKey(groups[a].Key) < DateKey(groups[b].Key);
        if (numeric && values[a] != values[b])
            return values[a] < values[b];
        return groups[a].Key < groups[b].Key;
    });
    std::vector<SummaryGroup> result;
    result.reserve(groups.size());
    for (std::size_t i : order) {
        groups[i].Sums = ColumnSums(view, table, &groups[i].Rows);
        result.push_back(std::move(groups[i]));
    }
    return result;
}

} // namespace plu
