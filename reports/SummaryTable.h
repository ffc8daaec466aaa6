#pragma once
// The table behind the summary grids of the daily, cashier and cash-in-drawer
// views: one row per summarised report. One table serves all three views, so a
// summary made in one of them also changes what the other two show.
//
// Fields, in this order (the captions' order too): RptID, RptDate, RptTime,
// NoTAXA..NoTAXH (net sales of tax slots 1..8), TotTAXA..TotTAXH (their tax),
// ClerkACnt, ClerkAAmt .. ClerkDCnt, ClerkDAmt, CASHID (cash in drawer).
#include "reports/ReportKind.h"
#include "reports/TXZRptRec.h"

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace plu {

struct Texts;

enum class SummaryField : int {
    RptID, RptDate, RptTime,
    NoTaxA, NoTaxB, NoTaxC, NoTaxD, NoTaxE, NoTaxF, NoTaxG, NoTaxH,
    TotTaxA, TotTaxB, TotTaxC, TotTaxD, TotTaxE, TotTaxF, TotTaxG, TotTaxH,
    ClerkACnt, ClerkAAmt, ClerkBCnt, ClerkBAmt, ClerkCCnt, ClerkCAmt, ClerkDCnt, ClerkDAmt,
    CashId,
};
inline constexpr int kSummaryFieldCount = 28;

enum class SummaryFieldType { Integer, Text, Currency };

struct SummaryFieldInfo {
    SummaryField Field;
    const char* Name; // "RptID", "NoTAXA", "CASHID": the caption when the texts give none
    SummaryFieldType Type;
};
const std::array<SummaryFieldInfo, kSummaryFieldCount>& SummaryFields();
const SummaryFieldInfo& InfoOf(SummaryField field);

struct SummaryRow {
    std::int64_t RptID = 0;        // the report's RECV_ID
    std::string RptDate;           // the status block's DateText
    std::string RptTime;           // and TimeText
    std::array<double, 8> NoTax{}; // TaxNet of slots 1..8
    std::array<double, 8> TotTax{}; // TaxAmount of slots 1..8
    std::array<std::int32_t, 4> ClerkCnt{};
    std::array<double, 4> ClerkAmt{};
    double CashId = 0;

    bool operator==(const SummaryRow&) const = default;
};

SummaryRow MakeSummaryRow(std::int64_t id, const TXZRptRec& report);

// A number field's value (0 for the two text fields).
double FieldNumber(const SummaryRow& row, SummaryField field);
// The cell text: integers plain, money with two decimals and the decimal
// separator in force, texts as they are.
std::string FieldText(const SummaryRow& row, SummaryField field);
// A sum under a column: plain for an integer field, two decimals for money.
std::string SumText(SummaryField field, double sum);
// The column caption: the language file's text (section "cxGrid", 20101 on), or
// the field's name where it gives none.
std::string SummaryCaption(const Texts& texts, SummaryField field);

// The columns of a view's summary grid, in order, and those with a footer sum:
//   daily (XRPT): RptID, RptDate, RptTime, NoTAXA..H, TotTAXA..H; sums of the 16 tax columns
//   cashier (CLERKRPT): RptID, RptDate, RptTime, the eight clerk columns; their sums
//   cash (DRAWERRPT): RptID, RptDate, RptTime, CASHID; its sum
// Other kinds have no summary grid: no columns.
const std::vector<SummaryField>& SummaryColumns(ReportKind view);
bool IsSummedColumn(ReportKind view, SummaryField field);

class SummaryTable {
public:
    const std::vector<SummaryRow>& Rows() const { return m_rows; }
    bool Empty() const { return m_rows.empty(); }

    void Clear();
    void Append(SummaryRow row);

    // While updates are suspended the views are not told about changes; the
    // outermost EndUpdate tells them once. A change outside an update tells them
    // at once.
    void BeginUpdate();
    void EndUpdate();

    // The three views' grids each listen: told before and after every change
    // they must show (a Qt model resets around the two calls).
    struct Listener {
        std::function<void()> AboutToChange;
        std::function<void()> Changed;
    };
    int AddListener(Listener listener);
    void RemoveListener(int id);

private:
    void AboutToChange();
    void Changed();

    std::vector<SummaryRow> m_rows;
    std::vector<std::pair<int, Listener>> m_listeners;
    int m_nextListener = 1;
    int m_updateDepth = 0;
    bool m_toldAboutToChange = false;
};

// The footer: for every column of the view's grid (SummaryColumns order) the
// sum over rows, or nullopt under a column without a sum.
std::vector<std::optional<double>> ColumnSums(ReportKind view, const SummaryTable& table,
                                              const std::vector<int>* rows = nullptr);

// Rows grouped by the value of one field, for the group footers: the groups in
// ascending order of the value (dates by day, numbers by size, other texts by
// their bytes), each with its rows in table order and the same sums as the footer.
struct SummaryGroup {
    std::string Key; // the field's cell text shared by the group's rows
    std::vector<int> Rows;
    std::vector<std::optional<double>> Sums;
};
std::vector<SummaryGroup> GroupRows(ReportKind view, const SummaryTable& table, SummaryField groupBy);

} // namespace plu
