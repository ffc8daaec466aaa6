#include "shell/TextTable.h"

#include <algorithm>

namespace plu {
namespace {

bool SameName(std::string_view a, std::string_view b)
{
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
        return lower(x) == lower(y);
    });
}

// A table section: key "i" replaces entry i of the array member.
template <std::size_t N>
void AddTableSection(std::vector<TextEntry>& table, const char* section, std::array<std::string, N> Texts::*member)
{
    for (std::size_t i = 0; i < N; ++i)
        table.push_back({section, std::to_string(i), [member, i](Texts& t) { return &(t.*member)[i]; }});
}

void AddString(std::vector<TextEntry>& table, const char* key, std::string Texts::*member)
{
    table.push_back({"String", key, [member](Texts& t) { return &(t.*member); }});
}

void AddFigures(std::vector<TextEntry>& table, const char* key, std::string Texts::*member)
{
    table.push_back({"Figures", key, [member](Texts& t) { return &(t.*member); }});
}

// The 212 grid keys in their five ranges.
constexpr std::pair<int, int> kGridKeyRanges[] = {
    {30101, 30119}, {30200, 30221}, {30300, 30339}, {30350, 30382}, {30400, 30497}};

std::vector<TextEntry> BuildTable()
{
    std::vector<TextEntry> table;
    AddTableSection(table, "PLU Titles", &Texts::PluTitles);
    AddTableSection(table, "PLU Tips", &Texts::PluTips);
    AddTableSection(table, "Deptment Titles", &Texts::DeptTitles);
    AddTableSection(table, "Deptment Tips", &Texts::DeptTips);
    AddTableSection(table, "Recy Titles", &Texts::RecyTitles);
    AddTableSection(table, "DownloadItem Tips", &Texts::DownloadKindNames);
    AddTableSection(table, "UploadItem Tips", &Texts::UploadKindNames);

    AddString(table, "Connect", &Texts::Connect);
    AddString(table, "Disconnect", &Texts::Disconnect);
    AddString(table, "Download", &Texts::Download);
    AddString(table, "Upload", &Texts::Upload);
    AddString(table, "ReportNotClear", &Texts::ReportNotClear);
    AddString(table, "ChangesPrinting", &Texts::ChangesPrinting);
    AddString(table, "sRptList", &Texts::sRptList);
    AddString(table, "sContent", &Texts::sContent);
    AddString(table, "sbtnShow", &Texts::sbtnShow);
    AddString(table, "sbtnDelete", &Texts::sbtnDelete);
    AddString(table, "sbtnUpload", &Texts::sbtnUpload);
    AddString(table, "sbtnPrint", &Texts::sbtnPrint);
    AddString(table, "sbtnPreview", &Texts::sbtnPreview);
    AddString(table, "sRECV_ID", &Texts::sRECV_ID);
    AddString(table, "sRECV_FILE", &Texts::sRECV_FILE);
    AddString(table, "sUDP_STA", &Texts::sUDP_STA);
    AddString(table, "sRptDate", &Texts::sRptDate);
    AddString(table, "sRptTime", &Texts::sRptTime);
    AddString(table, "sRptNumber", &Texts::sRptNumber);
    AddString(table, "sRptNet", &Texts::sRptNet);
    AddString(table, "sRptReceipts", &Texts::sRptReceipts);
    AddString(table, "sRptTotal", &Texts::sRptTotal);
    AddString(table, "sCloseReport", &Texts::sCloseReport);
    AddString(table, "sClerkOpenDrawer", &Texts::sClerkOpenDrawer);
    AddString(table, "sNonFiscal", &Texts::sNonFiscal);
    AddString(table, "sXRpt", &Texts::sXRpt);
    AddString(table, "sTax", &Texts::sTax);
    AddString(table, "sNoTaxTot", &Texts::sNoTaxTot);
    AddString(table, "sNoTax", &Texts::sNoTax);
    AddString(table, "sTotTax", &Texts::sTotTax);
    AddString(table, "sTaxTotal", &Texts::sTaxTotal);
    AddString(table, "sNetSL", &Texts::sNetSL);
    AddString(table, "sFisReceipt", &Texts::sFisReceipt);
    AddString(table, "sClerkRpt", &Texts::sClerkRpt);
    AddString(table, "sCashRpt", &Texts::sCashRpt);
    AddString(table, "sCashID", &Texts::sCashID);
    AddString(table, "sDelCfm", &Texts::sDelCfm);
    AddString(table, "sCfm", &Texts::sCfm);
    AddString(table, "sInfo", &Texts::sInfo);
    AddString(table, "sFileNoExists", &Texts::sFileNoExists);
    AddString(table, "sShowSelect", &Texts::sShowSelect);
    AddString(table, "sSelectDates", &Texts::sSelectDates);
    AddString(table, "sSelectDatesCaption", &Texts::sSelectDatesCaption);
    AddString(table, "sDateSince", &Texts::sDateSince);
    AddString(table, "sDateUntil", &Texts::sDateUntil);
    AddString(table, "sbtnOK", &Texts::sbtnOK);
    AddString(table, "sbtnCancel", &Texts::sbtnCancel);
    AddString(table, "sCsvStyleRfc", &Texts::sCsvStyleRfc);
    AddString(table, "sCsvStyleExcel", &Texts::sCsvStyleExcel);
    AddString(table, "sbtnYes", &Texts::sbtnYes);
    AddString(table, "sbtnNo", &Texts::sbtnNo);
    AddString(table, "sbtnSave", &Texts::sbtnSave);
    AddString(table, "sbtnDiscard", &Texts::sbtnDiscard);
    AddString(table, "sbtnReload", &Texts::sbtnReload);
    AddString(table, "sbtnOverwrite", &Texts::sbtnOverwrite);
    AddString(table, "sCannotRead", &Texts::sCannotRead);
    AddString(table, "sCannotSave", &Texts::sCannotSave);
    AddString(table, "sSaveChanges", &Texts::sSaveChanges);
    AddString(table, "sUntitled", &Texts::sUntitled);
    AddString(table, "sChangedOnDisk", &Texts::sChangedOnDisk);
    AddString(table, "sChangedOnDiskChoice", &Texts::sChangedOnDiskChoice);
    AddString(table, "sSetInUse", &Texts::sSetInUse);
    AddString(table, "sSetNotSaved", &Texts::sSetNotSaved);
    AddString(table, "sSetPartlySaved", &Texts::sSetPartlySaved);
    AddString(table, "sSetNamedByDepartment", &Texts::sSetNamedByDepartment);
    AddString(table, "sSetNamedByRecycling", &Texts::sSetNamedByRecycling);
    AddString(table, "sPluItem", &Texts::sPluItem);
    AddString(table, "sDepartmentItem", &Texts::sDepartmentItem);
    AddString(table, "sRecyclingItem", &Texts::sRecyclingItem);
    AddString(table, "sPriceField", &Texts::sPriceField);
    AddString(table, "sPackagePriceField", &Texts::sPackagePriceField);
    AddString(table, "sMoneyOneDecimal", &Texts::sMoneyOneDecimal);
    AddString(table, "sMoneyDecimals", &Texts::sMoneyDecimals);
    AddString(table, "sMoneyDigits", &Texts::sMoneyDigits);
    AddString(table, "sMoneyNotNumber", &Texts::sMoneyNotNumber);
    AddString(table, "sMoneyRefused", &Texts::sMoneyRefused);
    AddString(table, "sMoneyNegative", &Texts::sMoneyNegative);
    AddString(table, "sUnsendableValues", &Texts::sUnsendableValues);
    AddString(table, "sAndMore", &Texts::sAndMore);
    AddString(table, "sDepartmentField", &Texts::sDepartmentField);
    AddString(table, "sBarcodeField", &Texts::sBarcodeField);
    AddString(table, "sFlagField", &Texts::sFlagField);
    AddString(table, "sStockField", &Texts::sStockField);
    AddString(table, "sLimitationField", &Texts::sLimitationField);
    AddString(table, "sRecyPluField", &Texts::sRecyPluField);
    AddString(table, "sNotNumberRefused", &Texts::sNotNumberRefused);
    AddString(table, "sStockMisfit", &Texts::sStockMisfit);
    AddString(table, "sBarcodeNegative", &Texts::sBarcodeNegative);
    AddString(table, "sBarcodeDigits", &Texts::sBarcodeDigits);
    AddString(table, "sBarcodeCheckDigit", &Texts::sBarcodeCheckDigit);
    AddString(table, "sTaxOutside", &Texts::sTaxOutside);
    AddString(table, "sCheckDigitHint", &Texts::sCheckDigitHint);
    AddString(table, "sNoProblems", &Texts::sNoProblems);
    AddString(table, "sProblemsFound", &Texts::sProblemsFound);
    AddString(table, "sPreviewStop", &Texts::sPreviewStop);
    AddString(table, "sPreviewStock", &Texts::sPreviewStock);
    AddString(table, "sPreviewChange", &Texts::sPreviewChange);
    AddString(table, "sNameField", &Texts::sNameField);
    AddString(table, "sTaxField", &Texts::sTaxField);
    AddString(table, "sTaxNone", &Texts::sTaxNone);
    AddString(table, "sPreviewNoPlu", &Texts::sPreviewNoPlu);
    AddString(table, "sPreviewNoDepartment", &Texts::sPreviewNoDepartment);
    AddString(table, "sPreviewPlus", &Texts::sPreviewPlus);
    AddString(table, "sPreviewDepartments", &Texts::sPreviewDepartments);
    AddString(table, "sOnePlu", &Texts::sOnePlu);
    AddString(table, "sManyPlus", &Texts::sManyPlus);
    AddString(table, "sOneBlock", &Texts::sOneBlock);
    AddString(table, "sManyBlocks", &Texts::sManyBlocks);
    AddString(table, "sOneDepartment", &Texts::sOneDepartment);
    AddString(table, "sManyDepartments", &Texts::sManyDepartments);
    AddString(table, "sWarning", &Texts::sWarning);
    AddString(table, "sDamageShort", &Texts::sDamageShort);
    AddString(table, "sDamageAnd", &Texts::sDamageAnd);
    AddString(table, "sDamageBadField", &Texts::sDamageBadField);
    AddString(table, "sCollectDone", &Texts::sCollectDone);
    AddString(table, "sCollectFailed", &Texts::sCollectFailed);
    AddString(table, "sCollectArchived", &Texts::sCollectArchived);
    AddString(table, "sCollectUnchanged", &Texts::sCollectUnchanged);
    AddString(table, "sCollectKindsFailed", &Texts::sCollectKindsFailed);
    AddString(table, "sCollectBackupFailed", &Texts::sCollectBackupFailed);
    AddString(table, "sCollectSessionNotEnded", &Texts::sCollectSessionNotEnded);
    AddString(table, "sRegisterBusy", &Texts::sRegisterBusy);
    AddString(table, "sGapReports", &Texts::sGapReports);
    AddString(table, "sGapReport", &Texts::sGapReport);
    AddString(table, "sGapGoesBack", &Texts::sGapGoesBack);
    AddString(table, "sFind", &Texts::sFind);
    AddString(table, "sFindHint", &Texts::sFindHint);
    AddString(table, "sFindNext", &Texts::sFindNext);
    AddString(table, "sFindPrevious", &Texts::sFindPrevious);
    AddString(table, "sFindClose", &Texts::sFindClose);
    AddString(table, "sFindNoMatch", &Texts::sFindNoMatch);
    AddString(table, "sFindMatches", &Texts::sFindMatches);
    AddString(table, "sOnlySold", &Texts::sOnlySold);
    AddString(table, "sUndo", &Texts::sUndo);
    AddString(table, "sRedo", &Texts::sRedo);
    AddString(table, "sStepOf", &Texts::sStepOf);
    AddString(table, "sStepPlu", &Texts::sStepPlu);
    AddString(table, "sStepDept", &Texts::sStepDept);
    AddString(table, "sStepRecy", &Texts::sStepRecy);
    AddString(table, "sStepTyping", &Texts::sStepTyping);
    AddString(table, "sStepPaste", &Texts::sStepPaste);
    AddString(table, "sStepDelete", &Texts::sStepDelete);
    AddString(table, "sStepMoveRow", &Texts::sStepMoveRow);
    AddString(table, "sStepRecyDialog", &Texts::sStepRecyDialog);
    AddString(table, "sStepCsvImport", &Texts::sStepCsvImport);
    AddString(table, "sStepSampleFill", &Texts::sStepSampleFill);
    AddString(table, "sStepUpload", &Texts::sStepUpload);
    AddString(table, "sStepReportView", &Texts::sStepReportView);
    AddString(table, "sStepChange", &Texts::sStepChange);
    AddString(table, "sConnectFailedHint", &Texts::sConnectFailedHint);
    AddString(table, "sStoppedAtHint", &Texts::sStoppedAtHint);
    AddString(table, "sCableDisconnected", &Texts::sCableDisconnected);
    AddString(table, "sConnectingTo", &Texts::sConnectingTo);
    AddString(table, "sConnectCancelled", &Texts::sConnectCancelled);
    AddString(table, "sbtnRetry", &Texts::sbtnRetry);
    AddString(table, "sbtnDetectPort", &Texts::sbtnDetectPort);
    AddString(table, "sTimeLeft", &Texts::sTimeLeft);
    AddString(table, "sTestOk", &Texts::sTestOk);
    AddString(table, "sDownloadOk", &Texts::sDownloadOk);
    AddString(table, "sUploadOk", &Texts::sUploadOk);
    AddString(table, "sSetSaved", &Texts::sSetSaved);
    AddString(table, "sSetOpened", &Texts::sSetOpened);
    AddString(table, "sExported", &Texts::sExported);
    AddString(table, "sRecentSets", &Texts::sRecentSets);
    AddString(table, "sReopenLastSet", &Texts::sReopenLastSet);
    AddString(table, "sRemoveMissingSets", &Texts::sRemoveMissingSets);
    AddString(table, "sClearRecentSets", &Texts::sClearRecentSets);

    AddFigures(table, "sFigures", &Texts::sFigures);
    AddFigures(table, "sFigRange", &Texts::sFigRange);
    AddFigures(table, "sFigThisWeek", &Texts::sFigThisWeek);
    AddFigures(table, "sFigThisMonth", &Texts::sFigThisMonth);
    AddFigures(table, "sFigLastMonth", &Texts::sFigLastMonth);
    AddFigures(table, "sFigThisYear", &Texts::sFigThisYear);
    AddFigures(table, "sFigCustom", &Texts::sFigCustom);
    AddFigures(table, "sFigBy", &Texts::sFigBy);
    AddFigures(table, "sFigDay", &Texts::sFigDay);
    AddFigures(table, "sFigWeek", &Texts::sFigWeek);
    AddFigures(table, "sFigMonth", &Texts::sFigMonth);
    AddFigures(table, "sFigSumAll", &Texts::sFigSumAll);
    AddFigures(table, "sFigSavePdf", &Texts::sFigSavePdf);
    AddFigures(table, "sFigSaveCsv", &Texts::sFigSaveCsv);
    AddFigures(table, "sFigSavePng", &Texts::sFigSavePng);
    AddFigures(table, "sFigClose", &Texts::sFigClose);
    AddFigures(table, "sFigReports", &Texts::sFigReports);
    AddFigures(table, "sFigReceipts", &Texts::sFigReceipts);
    AddFigures(table, "sFigGross", &Texts::sFigGross);
    AddFigures(table, "sFigNet", &Texts::sFigNet);
    AddFigures(table, "sFigTax", &Texts::sFigTax);
    AddFigures(table, "sFigCash", &Texts::sFigCash);
    AddFigures(table, "sFigNoReport", &Texts::sFigNoReport);
    AddFigures(table, "sFigTaxPerRate", &Texts::sFigTaxPerRate);
    AddFigures(table, "sFigRate", &Texts::sFigRate);
    AddFigures(table, "sFigTaxFree", &Texts::sFigTaxFree);
    AddFigures(table, "sFigTotal", &Texts::sFigTotal);
    AddFigures(table, "sFigComparison", &Texts::sFigComparison);
    AddFigures(table, "sFigThisPeriod", &Texts::sFigThisPeriod);
    AddFigures(table, "sFigPrevious", &Texts::sFigPrevious);
    AddFigures(table, "sFigYearBefore", &Texts::sFigYearBefore);
    AddFigures(table, "sFigChange", &Texts::sFigChange);
    AddFigures(table, "sFigWeekdays", &Texts::sFigWeekdays);
    AddFigures(table, "sFigTopAmount", &Texts::sFigTopAmount);
    AddFigures(table, "sFigTopQuantity", &Texts::sFigTopQuantity);
    AddFigures(table, "sFigDepartments", &Texts::sFigDepartments);
    AddFigures(table, "sFigRecycling", &Texts::sFigRecycling);
    AddFigures(table, "sFigGiven", &Texts::sFigGiven);
    AddFigures(table, "sFigTaken", &Texts::sFigTaken);
    AddFigures(table, "sFigCount", &Texts::sFigCount);
    AddFigures(table, "sFigAmount", &Texts::sFigAmount);
    AddFigures(table, "sFigQuantity", &Texts::sFigQuantity);
    AddFigures(table, "sFigDaysReported", &Texts::sFigDaysReported);
    AddFigures(table, "sFigMissingDays", &Texts::sFigMissingDays);
    AddFigures(table, "sFigNoReports", &Texts::sFigNoReports);
    AddFigures(table, "sFigNoItems", &Texts::sFigNoItems);
    AddFigures(table, "sFigLeftOut", &Texts::sFigLeftOut);
    AddFigures(table, "sFigReportLeftOut", &Texts::sFigReportLeftOut);
    AddFigures(table, "sFigFileMissing", &Texts::sFigFileMissing);
    AddFigures(table, "sFigFileEmpty", &Texts::sFigFileEmpty);
    AddFigures(table, "sFigNotDecimal", &Texts::sFigNotDecimal);
    AddFigures(table, "sFigNoDate", &Texts::sFigNoDate);
    AddFigures(table, "sFigMonthReport", &Texts::sFigMonthReport);
    AddFigures(table, "sFigGaps", &Texts::sFigGaps);
    AddFigures(table, "sFigNumberGap", &Texts::sFigNumberGap);
    AddFigures(table, "sFigPrinted", &Texts::sFigPrinted);

    table.push_back({"cxGrid", "20100", [](Texts& t) { return &t.UploadAllReportOk; }});
    for (std::size_t i = 0; i < std::tuple_size_v<decltype(Texts::SummaryCaptions)>; ++i)
        table.push_back({"cxGrid", std::to_string(20101 + i), [i](Texts& t) { return &t.SummaryCaptions[i]; }});
    const Texts builtIn;
    for (auto [first, last] : kGridKeyRanges) {
        for (int key = first; key <= last; ++key) {
            TextEntry entry{"cxGrid", std::to_string(key), nullptr};
            // Only the keys the grid has a text for are bound.
            if (builtIn.GridTexts.count(key) != 0)
                entry.Field = [key](Texts& t) { return &t.GridTexts[key]; };
            table.push_back(std::move(entry));
        }
    }
    return table;
}

} // namespace

std::string TextEntry::BuiltIn() const
{
    if (!Field)
        return {};
    Texts texts;
    return *Field(texts);
}

const std::vector<TextEntry>& TextTable()
{
    static const std::vector<TextEntry> table = BuildTable();
    return table;
}

const TextEntry* FindTextEntry(std::string_view section, std::string_view key)
{
    for (const TextEntry& entry : TextTable())
        if (SameName(entry.Section, section) && SameName(entry.Key, key))
            return &entry;
    return nullptr;
}

std::vector<std::string> TextSections()
{
    std::vector<std::string> sections;
    for (const TextEntry& entry : TextTable())
        if (sections.empty() || sections.back() != entry.Section)
            sections.push_back(entry.Section);
    return sections;
}

} // namespace plu
