#include "transfer/ItemSetProblems.h"

#include "items/BarcodeCheck.h"
#include "items/DownloadItemChecks.h"
#include "items/MoneyRule.h"
#include "shell/Locale.h"
#include "shell/TextSubstitution.h"
#include "transfer/DepartmentRecord.h"
#include "transfer/PackedFields.h"
#include "transfer/PluRecord.h"
#include "transfer/TransferCommands.h"

#include <cmath>
#include <map>
#include <string_view>

namespace plu {
namespace {

constexpr std::int64_t kBarcodeMax = 9999999999999;      // 13 packed digits
constexpr int kRecyColPrice = 1;
constexpr int kRecyColBarcode = 2;

std::string Quoted(std::string_view text) { return "'" + std::string(text) + "'"; }

// The item's word in texts, at the head of each line.
const std::string& MoneyItemWord(GridKind table, const Texts& texts)
{
    return table == GridKind::Plu ? texts.sPluItem : table == GridKind::Dept ? texts.sDepartmentItem : texts.sRecyclingItem;
}

class Checker {
public:
    Checker(std::vector<ItemProblem>& problems, GridKind table, int decimals, const Texts& texts)
        : m_problems(problems), m_table(table), m_decimals(decimals), m_texts(texts)
    {
    }

    const Texts& Words() const { return m_texts; }

    void Add(int row, int col, const std::string& text)
    {
        m_problems.push_back({m_table, row, col, MoneyItemWord(m_table, m_texts) + " " + std::to_string(row) + ": " + text});
    }

    // One of texts' lines with its values filled in.
    void Add(int row, int col, const std::string& line, std::initializer_list<std::string_view> values)
    {
        Add(row, col, SubstituteNumbered(line, values));
    }

    // A money field by the money rule, in the words of texts. A negative
    // price fits (the register gets its negative marker); it is named when
    // negatives is set, so that a typo is seen before it is sent.
    void Price(int row, int col, std::string_view text, const std::string& field, bool negatives)
    {
        if (text.empty())
            return;
        const MoneyFit fit = FitMoney(text, m_decimals);
        const std::string& item = MoneyItemWord(m_table, m_texts);
        switch (fit) {
        case MoneyFit::Fits:
            return;
        case MoneyFit::Negative:
            if (negatives)
                m_problems.push_back({m_table, row, col, NegativeMoneyText(item, row, field, text, m_texts)});
            return;
        case MoneyFit::NotNumber:
            Add(row, col, m_texts.sMoneyRefused, {field, text});
            return;
        default:
            Add(row, col, field + " " + std::string(text) + " " + MoneyMisfitText(fit, text, field, m_decimals, m_texts));
        }
    }

    // A whole-number cell the download reads with ParseInt64.
    void Whole(int row, int col, std::string_view text, const std::string& field)
    {
        if (!text.empty() && !ParseInt64(text))
            Add(row, col, m_texts.sNotNumberRefused, {field, text});
    }

    // A number cell the download reads with ParseReal; false when it is none.
    bool Real(int row, int col, std::string_view text, const std::string& field)
    {
        if (text.empty() || ParseReal(text))
            return true;
        Add(row, col, m_texts.sNotNumberRefused, {field, text});
        return false;
    }

    // Signed thousandths: the sign takes the top bit of 8 packed digits.
    void Stock(int row, int col, std::string_view text)
    {
        if (text.empty() || !Real(row, col, text, m_texts.sStockField))
            return;
        const double value = *ParseReal(text);
        std::uint8_t packed[4];
        PackSignedThousandths(value, packed);
        if (std::isfinite(value) && ScaleReal(UnpackSignedThousandths(packed), 3) == ScaleReal(value, 3))
            return;
        const std::string limit = FormatFixed(79999.999, 3);
        Add(row, col, m_texts.sStockMisfit, {text, limit});
    }

    // 13 packed digits, and the check digit of the EAN and UPC forms.
    void Barcode(int row, int col, std::string_view text)
    {
        if (text.empty())
            return;
        auto value = ParseInt64(text);
        if (!value) {
            Add(row, col, m_texts.sNotNumberRefused, {m_texts.sBarcodeField, text});
            return;
        }
        if (*value < 0) {
            Add(row, col, m_texts.sBarcodeNegative, {text});
            return;
        }
        if (*value > kBarcodeMax) {
            Add(row, col, m_texts.sBarcodeDigits, {text, std::to_string(std::to_string(*value).size())});
            return;
        }
        if (auto wrong = WrongCheckDigit(text))
            Add(row, col, m_texts.sBarcodeCheckDigit, {text, std::to_string(wrong->Found), std::to_string(wrong->Expected)});
    }

private:
    std::vector<ItemProblem>& m_problems;
    GridKind m_table;
    int m_decimals;
    const Texts& m_texts;
};

bool Chosen(std::uint8_t kinds, TransferKind kind) { return (kinds & kind) != 0; }

// The recycling entries a download sends: those whose "PLU #" names a slot.
// An entry whose "PLU #" is no number at all is reported and skipped.
template <typename OnEntry>
void ForEachSentEntry(const ItemTables& tables, Checker* recy, OnEntry onEntry)
{
    for (std::size_t e = 0; e < tables.RecyTable.size(); ++e) {
        const TRecy& entry = tables.RecyTable[e];
        const int row = static_cast<int>(e + 1);
        auto slot = ParseInt64(entry.PluNumber);
        if (!slot && !entry.PluNumber.empty() && recy)
            recy->Whole(row, 0, entry.PluNumber, recy->Words().sRecyPluField);
        if (slot && *slot >= 1 && *slot <= kRecyEntries)
            onEntry(row, entry);
    }
}

} // namespace

std::vector<ItemProblem> CheckItemSet(const ItemTables& tables, int decimals, const Texts& texts)
{
    std::vector<ItemProblem> problems;

    Checker plu(problems, GridKind::Plu, decimals, texts);
    const auto pluRepeats = AllNameRepeats(tables.Plu, kPluColName);
    for (int row = 1; row < tables.Plu.RowCount(); ++row) {
        if (auto repeat = pluRepeats.find(row); repeat != pluRepeats.end())
            problems.push_back({GridKind::Plu, row, kPluColName, NameRepeatText("PLU", repeat->second, row)});
        plu.Whole(row, kPluColDepartment, tables.Plu.Cell(kPluColDepartment, row), texts.sDepartmentField);
        plu.Price(row, kPluColPrice, tables.Plu.Cell(kPluColPrice, row), texts.sPriceField, true);
        plu.Barcode(row, kPluColBarcode, tables.Plu.Cell(kPluColBarcode, row));
        plu.Whole(row, kPluColFlag, tables.Plu.Cell(kPluColFlag, row), texts.sFlagField);
        plu.Stock(row, kPluColStocks, tables.Plu.Cell(kPluColStocks, row));
    }

    // A department without a name is sent as zeros, so only named ones count.
    Checker dept(problems, GridKind::Dept, decimals, texts);
    const auto deptRepeats = AllNameRepeats(tables.Dept, kDeptColName);
    for (int row = 1; row < tables.Dept.RowCount(); ++row) {
        if (tables.Dept.Cell(kDeptColName, row).empty())
            continue;
        if (auto repeat = deptRepeats.find(row); repeat != deptRepeats.end())
            problems.push_back({GridKind::Dept, row, kDeptColName, NameRepeatText("Dept", repeat->second, row)});
        dept.Whole(row, kDeptColLimitation, tables.Dept.Cell(kDeptColLimitation, row), texts.sLimitationField);
        const std::string& tax = tables.Dept.Cell(kDeptColTax, row);
        if (!tax.empty()) {
            auto rate = ParseInt64(tax);
            if (!rate || *rate < 1 || *rate > 9)
                dept.Add(row, kDeptColTax, texts.sTaxOutside, {rate ? tax : Quoted(tax)});
        }
        dept.Whole(row, kDeptColFlag, tables.Dept.Cell(kDeptColFlag, row), texts.sFlagField);
        dept.Price(row, kDeptColPrice, tables.Dept.Cell(kDeptColPrice, row), texts.sPriceField, true);
    }

    // Entries whose "PLU #" names no slot are never sent.
    Checker recy(problems, GridKind::Recy, decimals, texts);
    ForEachSentEntry(tables, &recy, [&](int row, const TRecy& entry) {
        recy.Price(row, kRecyColPrice, entry.PackagePrice, texts.sPackagePriceField, true);
        recy.Barcode(row, kRecyColBarcode, entry.Barcode);
    });
    return problems;
}

std::vector<ItemProblem> DownloadValueProblems(const ItemTables& tables, std::uint8_t kinds, int from, int to,
                                               int decimals, const Texts& texts)
{
    std::vector<ItemProblem> problems;
    if (Chosen(kinds, kKindPlu)) {
        Checker plu(problems, GridKind::Plu, decimals, texts);
        for (int row = std::max(from, 1); row <= to && row < tables.Plu.RowCount(); ++row) {
            plu.Whole(row, kPluColDepartment, tables.Plu.Cell(kPluColDepartment, row), texts.sDepartmentField);
            plu.Price(row, kPluColPrice, tables.Plu.Cell(kPluColPrice, row), texts.sPriceField, false);
            plu.Whole(row, kPluColBarcode, tables.Plu.Cell(kPluColBarcode, row), texts.sBarcodeField);
            plu.Whole(row, kPluColFlag, tables.Plu.Cell(kPluColFlag, row), texts.sFlagField);
            plu.Real(row, kPluColStocks, tables.Plu.Cell(kPluColStocks, row), texts.sStockField);
        }
    }
    if (Chosen(kinds, kKindDepartment)) {
        Checker dept(problems, GridKind::Dept, decimals, texts);
        for (int row = 1; row < tables.Dept.RowCount(); ++row) {
            if (tables.Dept.Cell(kDeptColName, row).empty())
                continue;
            dept.Whole(row, kDeptColLimitation, tables.Dept.Cell(kDeptColLimitation, row), texts.sLimitationField);
            dept.Whole(row, kDeptColFlag, tables.Dept.Cell(kDeptColFlag, row), texts.sFlagField);
            dept.Price(row, kDeptColPrice, tables.Dept.Cell(kDeptColPrice, row), texts.sPriceField, false);
        }
    }
    if (Chosen(kinds, kKindRecycling)) {
        Checker recy(problems, GridKind::Recy, decimals, texts);
        ForEachSentEntry(tables, &recy, [&](int row, const TRecy& entry) {
            recy.Price(row, kRecyColPrice, entry.PackagePrice, texts.sPackagePriceField, false);
            recy.Whole(row, kRecyColBarcode, entry.Barcode, texts.sBarcodeField);
        });
    }
    return problems;
}

std::vector<ItemProblem> NegativePrices(const ItemTables& tables, std::uint8_t kinds, int from, int to,
                                        const Texts& texts)
{
    std::vector<ItemProblem> notes;
    auto negative = [&](GridKind table, int row, int col, const std::string& text, const std::string& field) {
        if (!text.empty() && FitMoney(text) == MoneyFit::Negative)
            notes.push_back({table, row, col, NegativeMoneyText(MoneyItemWord(table, texts), row, field, text, texts)});
    };
    if (Chosen(kinds, kKindPlu)) {
        for (int row = std::max(from, 1); row <= to && row < tables.Plu.RowCount(); ++row)
            negative(GridKind::Plu, row, kPluColPrice, tables.Plu.Cell(kPluColPrice, row), texts.sPriceField);
    }
    if (Chosen(kinds, kKindDepartment)) {
        for (int row = 1; row < tables.Dept.RowCount(); ++row) {
            if (!tables.Dept.Cell(kDeptColName, row).empty())
                negative(GridKind::Dept, row, kDeptColPrice, tables.Dept.Cell(kDeptColPrice, row), texts.sPriceField);
        }
    }
    if (Chosen(kinds, kKindRecycling)) {
        ForEachSentEntry(tables, nullptr, [&](int row, const TRecy& entry) {
            negative(GridKind::Recy, row, kRecyColPrice, entry.PackagePrice, texts.sPackagePriceField);
        });
    }
    return notes;
}

std::string UnsendableValuesMessage(const std::vector<ItemProblem>& problems, const Texts& texts)
{
    constexpr std::size_t kShown = 20;
    std::string text = texts.sUnsendableValues;
    for (std::size_t i = 0; i < problems.size() && i < kShown; ++i)
        text += "\n" + problems[i].Text;
    if (problems.size() > kShown)
        text += "\n" + SubstituteNumbered(texts.sAndMore, {std::to_string(problems.size() - kShown)});
    return text;
}

} // namespace plu
