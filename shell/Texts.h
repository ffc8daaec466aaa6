#pragma once
// The replaceable user-visible texts with their built-in English defaults.
// The language file may replace them once at start-up; everything that shows
// one of them reads it here each time.
#include <array>
#include <cstddef>
#include <map>
#include <string>
#include <string_view>

namespace plu {

struct Texts {
    // Section "String"
    std::string Connect = "Connect";
    std::string Disconnect = "Disconnect";
    std::string Download = "Download ";
    std::string Upload = "Upload ";
    std::string ReportNotClear = "ECR report don't clear!";
    std::string ChangesPrinting = "Please print changes report!";

    // Section "String": the report frames.
    std::string sRptList = "Receive file list";
    std::string sContent = "Content";
    std::string sbtnShow = "Show";
    std::string sbtnDelete = "Delete";
    std::string sbtnUpload = "Upload";
    std::string sbtnPrint = "Print";
    std::string sbtnPreview = "Preview"; // the print preview
    std::string sRECV_ID = "Report ID";
    std::string sRECV_FILE = "File name";
    std::string sUDP_STA = "Status";
    // The report lists' other columns, and the button back to the item grids.
    std::string sRptDate = "Date";
    std::string sRptTime = "Time";
    std::string sRptNumber = "Number";
    std::string sRptNet = "Net sales";
    std::string sRptReceipts = "Receipts";
    std::string sRptTotal = "Total";
    std::string sCloseReport = "Close";
    std::string sDelCfm = "Are you sure you want to delete this record";
    std::string sCfm = "Comfirm";
    std::string sInfo = "Information";
    // Holds one %s for the file's path; treated as data, never as a format.
    std::string sFileNoExists = "File %s not exists";
    std::string sShowSelect = "Show selected report";
    // The date range that selects the listed reports dated in it.
    std::string sSelectDates = "Select dates...";
    std::string sSelectDatesCaption = "Select dates";
    std::string sDateSince = "Since:";
    std::string sDateUntil = "Until:";
    std::string sbtnOK = "OK";
    std::string sbtnCancel = "Cancel";

    // Section "String": the file types of the CSV export dialogs, which choose
    // the CSV style (shell/CsvWriter.h); each ends with its pattern.
    std::string sCsvStyleRfc = "CSV, RFC 4180 (*.csv)";
    std::string sCsvStyleExcel = "CSV for spreadsheets: Excel, LibreOffice Calc (*.csv)";

    // Section "String": the buttons of the window's questions (the "&" marks
    // the key of the button).
    std::string sbtnYes = "&Yes";
    std::string sbtnNo = "&No";
    std::string sbtnSave = "Save";
    std::string sbtnDiscard = "Discard";
    std::string sbtnReload = "&Reload";
    std::string sbtnOverwrite = "&Overwrite";

    // Section "String": the file commands' messages in the window (plumctl
    // keeps the built-in words). %s and %1..%9 are filled in, never read as a format.
    // Before "<file>: <reason>".
    std::string sCannotRead = "Cannot read ";
    std::string sCannotSave = "Cannot save ";
    // Closing with unsaved changes; %s is the PLU file's name, or sUntitled.
    std::string sSaveChanges = "Save changes to %s?";
    std::string sUntitled = "Untitled";
    // Save found the set changed by another program: the first line, the PLU
    // file, an empty line, the question.
    std::string sChangedOnDisk = "The item files were changed by another program since they were read here:";
    std::string sChangedOnDiskChoice = "Reload them (the changes made here are lost), overwrite them with the changes "
                                       "made here, or cancel the save?";
    // %1 the PLU file, %2 the program holding the set's lock.
    std::string sSetInUse = "%1: in use by %2; try again when it has finished";
    // After a failed save of the set, behind the file and the system's reason;
    // sSetPartlySaved is followed by the names of the files already replaced.
    std::string sSetNotSaved = "; no file of the set was replaced";
    std::string sSetPartlySaved = "; replaced already:";
    // A set named by its department or recycling file; %1 the name given, %2
    // the PLU file of that name.
    std::string sSetNamedByDepartment =
        "%1: this is the department file of an item set; name the set by its PLU file, such as %2";
    std::string sSetNamedByRecycling =
        "%1: this is the recycling file of an item set; name the set by its PLU file, such as %2";

    // Section "String": prices outside the money rule (items/MoneyRule.h) in
    // the window's check list, CSV import and download. The item and the field:
    std::string sPluItem = "PLU";
    std::string sDepartmentItem = "Department";
    std::string sRecyclingItem = "Recycling";
    std::string sPriceField = "price";
    std::string sPackagePriceField = "package price";
    // After the price: %1 the field, %2 the decimals it keeps, %3 the decimals the price has.
    std::string sMoneyOneDecimal = "needs 1 decimal, more than a %1 keeps (%2)";
    std::string sMoneyDecimals = "needs %3 decimals, more than a %1 keeps (%2)";
    // After the price: %1 the field, %2 the largest amount it holds.
    std::string sMoneyDigits = "does not fit the register's %1 field (at most %2)";
    std::string sMoneyNotNumber = "is not a number";
    // %1 the field, %2 the cell.
    std::string sMoneyRefused = "%1 '%2' is not a number; the download refuses it";
    // %1 the item, %2 its number, %3 the field, %4 the price.
    std::string sMoneyNegative = "%1 %2 %3 %4 is sent as the register's negative marker";
    // The download's refusal, before one line per value.
    std::string sUnsendableValues = "Nothing was sent: these values cannot be sent to the register as they stand.";
    // After the first 20 lines: %1 how many more.
    std::string sAndMore = "... and %1 more";

    // Section "String": the other lines of the item set's check (File > Check...)
    // and the download's value check, after "<item> <number>: ". The fields:
    std::string sDepartmentField = "department";
    std::string sBarcodeField = "barcode";
    std::string sFlagField = "flag";
    std::string sStockField = "stock";
    std::string sLimitationField = "limitation";
    std::string sRecyPluField = "PLU #";
    // %1 the field, %2 the cell.
    std::string sNotNumberRefused = "%1 '%2' is not a number; the download refuses it";
    // %1 the cell, %2 the largest stock.
    std::string sStockMisfit = "stock %1 does not fit the register's stock field (-%2..%2)";
    // %1 the barcode, %2 its number of digits, or %2 the check digit found and %3 the one expected.
    std::string sBarcodeNegative = "barcode %1 is negative; the register would get 0";
    std::string sBarcodeDigits = "barcode %1 has %2 digits; the register keeps 13";
    std::string sBarcodeCheckDigit = "barcode %1 has check digit %2, expected %3";
    // %1 the tax cell.
    std::string sTaxOutside = "tax %1 is outside 1..9";
    // The tip of a barcode cell: %1 the kind of code (EAN-13), %2 the check digit expected, %3 the one found.
    std::string sCheckDigitHint = "%1 check digit should be %2, not %3 (in-store codes need none).";
    // The check window's line above the list; %1 the number of problems.
    std::string sNoProblems = "No problems found.";
    std::string sProblemsFound = "%1 problem(s) found. Nothing is refused: a wrong check digit may be an in-store code.";

    // Section "String": the download's preview (File > Download..., Preview).
    // %1 why it would stop (a message, a value's line).
    std::string sPreviewStop = "The download would stop here: %1";
    // %1 the PLU range, %2 the blocks, %3 PLUs per block.
    std::string sPreviewStock = "The register's PLUs carry stock: the download writes every PLU of %1 (%2 blocks of %3).";
    // One line per change: %1 the item, %2 its number, %3 the field, %4 the
    // register's value, %5 the table's.
    std::string sPreviewChange = "%1 %2 %3: %4 -> %5";
    std::string sNameField = "name";
    std::string sTaxField = "tax";
    std::string sTaxNone = "none";
    // %1 the PLU range.
    std::string sPreviewNoPlu = "Nothing would be written: no PLU differs from the register's in %1.";
    std::string sPreviewNoDepartment = "Nothing would be written: no department differs from the register's.";
    // %1 how many PLUs, %2 the range, %3 how many blocks; %1 how many departments.
    std::string sPreviewPlus = "%1 of %2 would be written (%3).";
    std::string sPreviewDepartments = "%1 would be written.";
    // The counts of those lines; %1 the number.
    std::string sOnePlu = "%1 PLU";
    std::string sManyPlus = "%1 PLUs";
    std::string sOneBlock = "%1 block";
    std::string sManyBlocks = "%1 blocks";
    std::string sOneDepartment = "%1 department";
    std::string sManyDepartments = "%1 departments";

    // Section "String": a report that went in damaged (the figures, the report
    // lists): "Warning: <path> is shorter ... and has a field ...".
    std::string sWarning = "Warning:";
    // %1 the bytes the file has, %2 the bytes of its layout.
    std::string sDamageShort = "is shorter than its kind's layout (%1 of %2 bytes; the missing bytes read as zeros)";
    std::string sDamageAnd = "and";
    // %1 the byte.
    std::string sDamageBadField = "has a field that does not decode (byte %1)";

    // Section "String": the last collection in the main window's status bar.
    // %1 the time (to the minute), %2 what it did.
    std::string sCollectDone = "Last collection %1: %2";
    std::string sCollectFailed = "Last collection %1 failed: %2";
    // What it did, joined by ", "; %1 a count.
    std::string sCollectArchived = "%1 archived";
    std::string sCollectUnchanged = "%1 unchanged";
    std::string sCollectKindsFailed = "%1 failed";
    std::string sCollectBackupFailed = "backup failed";
    std::string sCollectSessionNotEnded = "the session did not end";
    std::string sRegisterBusy = "the register is busy in another program";
    // Gaps in the daily reports' numbers: the first and last report missing,
    // the dates between; a number that went back, its date, the one before, its date.
    std::string sGapReports = "XRPT gap: reports %1 to %2 missing between %3 and %4";
    std::string sGapReport = "XRPT gap: report %1 missing between %2 and %3";
    std::string sGapGoesBack = "XRPT goes back: report %1 on %2 after report %3 on %4";
    // Section "String": the find bar of the item grids.
    std::string sFind = "Find:";
    std::string sFindHint = "Number, name or barcode";
    std::string sFindNext = "&Next";
    std::string sFindPrevious = "Pre&vious";
    std::string sFindClose = "Close the find bar";
    std::string sFindNoMatch = "No match";
    // Holds one %s for the number of rows found.
    std::string sFindMatches = "Found: %s";
    std::string sOnlySold = "Only sold &items";

    // Section "String": the Edit menu's undo and redo, named after the step:
    // "&Undo Unit price of PLU 12", "&Redo paste".
    std::string sUndo = "&Undo";
    std::string sRedo = "&Redo";
    std::string sStepOf = "of";
    std::string sStepPlu = "PLU";
    std::string sStepDept = "department";
    std::string sStepRecy = "recycling entry";
    std::string sStepTyping = "typing";
    std::string sStepPaste = "paste";
    std::string sStepDelete = "delete";
    std::string sStepMoveRow = "row move";
    std::string sStepRecyDialog = "recycling entries";
    std::string sStepCsvImport = "CSV import";
    std::string sStepSampleFill = "sample data";
    std::string sStepUpload = "upload";
    std::string sStepReportView = "recycling report";
    std::string sStepChange = "change";

    // Section "String": the line under an error, and what a command that
    // worked says in the status bar. %s: the port (COM2); the counts.
    std::string sConnectFailedHint =
        "The register did not answer on %s at any speed. Is it switched on, is the cable in, is this the right port?";
    // %s: the port the cable led to (COM2, /dev/ttyUSB0, socket://...).
    std::string sCableDisconnected = "The register's cable was disconnected (%s)";
    // %s: where a network port leads (192.168.1.20:3001), while its
    // connection is made and when the user cancelled that.
    std::string sConnectingTo = "Connecting to %s...";
    std::string sConnectCancelled = "Connecting to %s was cancelled.";
    std::string sStoppedAtHint = "The step stopped at package %s of %s; the packages before it went through.";
    std::string sbtnRetry = "&Retry";
    std::string sbtnDetectPort = "&Detect port";
    // Holds one %s for the time ("12 s", "3 min").
    std::string sTimeLeft = "About %s left";
    std::string sTestOk = "The register answered on %s.";
    // %s: what moved, per kind ("PLU: 4, department: 0").
    std::string sDownloadOk = "Written to the register (%s).";
    std::string sUploadOk = "Read from the register (%s); save the item file to keep it.";
    std::string sSetSaved = "Saved as %s";
    std::string sSetOpened = "Opened %s";
    // %s: the number of rows, then the file.
    std::string sExported = "Exported %s rows to %s";

    // Section "String": File > Open recent.
    std::string sRecentSets = "Open &recent";
    std::string sReopenLastSet = "Reopen the last set at &start";
    std::string sRemoveMissingSets = "Remove &missing sets";
    std::string sClearRecentSets = "&Clear the list";

    // Section "String": the words of the daily, cashier and cash pages on screen
    // (printouts keep their fixed paper words).
    std::string sClerkOpenDrawer = "OPEN DRAWER"; // kept, never drawn
    std::string sNonFiscal = "# NON-FISCAL #";
    std::string sXRpt = "REPORT X";
    std::string sTax = "TAX";
    std::string sNoTaxTot = "NOTAX TOT";
    std::string sNoTax = "NO TAX";
    std::string sTotTax = "TOTTAX";
    std::string sTaxTotal = "TAX TOTAL";
    std::string sNetSL = "NET SL";
    std::string sFisReceipt = "FIS RECEIPT";
    std::string sClerkRpt = "CLERK REPORT";
    std::string sCashRpt = "CASH IN DRAWER REPORT";
    std::string sCashID = "CSH ID";

    // Section "Figures": the figures window (Report > Figures...) and its printout.
    std::string sFigures = "Figures";
    std::string sFigRange = "Range:";
    std::string sFigThisWeek = "This week";
    std::string sFigThisMonth = "This month";
    std::string sFigLastMonth = "Last month";
    std::string sFigThisYear = "This year";
    std::string sFigCustom = "Custom";
    std::string sFigBy = "Per:";
    std::string sFigDay = "Day";
    std::string sFigWeek = "Week";
    std::string sFigMonth = "Month";
    std::string sFigSumAll = "Sum all reports of a day";
    std::string sFigSavePdf = "Save PDF...";
    std::string sFigSaveCsv = "Export CSV...";
    std::string sFigSavePng = "Save as PNG...";
    std::string sFigClose = "Close";
    std::string sFigReports = "Reports";
    std::string sFigReceipts = "Receipts";
    std::string sFigGross = "Gross sales";
    std::string sFigNet = "Net sales";
    std::string sFigTax = "Tax";
    std::string sFigCash = "Cash in drawer";
    std::string sFigNoReport = "No report";
    std::string sFigTaxPerRate = "Tax per rate";
    std::string sFigRate = "Rate";
    std::string sFigTaxFree = "Tax-free";
    std::string sFigTotal = "Total";
    std::string sFigComparison = "Comparison";
    std::string sFigThisPeriod = "This period";
    std::string sFigPrevious = "Period before";
    std::string sFigYearBefore = "A year before";
    std::string sFigChange = "Change";
    std::string sFigWeekdays = "Average net sales per weekday";
    std::string sFigTopAmount = "Top items by amount";
    std::string sFigTopQuantity = "Top items by quantity";
    std::string sFigDepartments = "Department shares";
    std::string sFigRecycling = "Deposits";
    std::string sFigGiven = "Given";
    std::string sFigTaken = "Taken back";
    std::string sFigCount = "Count";
    std::string sFigAmount = "Amount";
    std::string sFigQuantity = "Quantity";
    std::string sFigDaysReported = "Days with a report:";
    std::string sFigMissingDays = "Days without a report:";
    std::string sFigNoReports = "No daily report is dated in this range.";
    std::string sFigNoItems = "No item report is dated in this range.";
    std::string sFigLeftOut = "Left out:";
    // A report left out of the figures: %1 its number, %2 its list, %3 why.
    std::string sFigReportLeftOut = "Report %1 of the %2 list left out: %3.";
    std::string sFigFileMissing = "its file is missing";
    std::string sFigFileEmpty = "its file is empty";
    // %1 the byte, %2 the file.
    std::string sFigNotDecimal = "not a decimal field at byte %1 of %2";
    // %1 the file.
    std::string sFigNoDate = "%1: its status block holds no date";
    std::string sFigMonthReport = "Month report";
    std::string sFigGaps = "Gaps in the report numbers:";
    std::string sFigNumberGap = "Reports missing before";
    std::string sFigPrinted = "Printed";

    // Section "cxGrid": 20100 is the message after Upload all report; 20101..20128
    // caption the summary table's fields (empty: the field's name is shown).
    std::string UploadAllReportOk = "Upload all report OK";
    std::array<std::string, 28> SummaryCaptions{};

    // Section "cxGrid", keys 30101..30497: the summary grid's own texts, by key.
    // Only these keys have a text in the grid; the file's other grid keys are
    // accepted and ignored (shell/TextTable.h lists them all).
    std::map<int, std::string> GridTexts{
        {30101, "<No data to display>"},
        {30109, "Drag a column header here to group by that column"},
        // The column header's menu.
        {30200, "Sort ascending"},
        {30201, "Sort descending"},
        {30202, "Clear sorting"},
        {30203, "Group by this column"},
        {30204, "Remove from grouping"},
        {30205, "Group by box"},
        // The footer's summary names.
        {30216, "Sum"},
        {30217, "Min"},
        {30218, "Max"},
        {30219, "Count"},
        {30220, "Average"},
        {30221, "None"},
        // Filter and editor texts, for a grid that offers filtering and editing.
        {30300, "equals"},
        {30334, "contains"},
        {30336, "(All)"},
        {30372, "Filter builder"},
        {30405, "Invalid input value. Use escape key to abandon changes"},
    };
    // The grid text of key, or "" when the grid has none.
    const std::string& GridText(int key) const;

    // Sections "DownloadItem Tips" and "UploadItem Tips": the names of the data kinds.
    std::array<std::string, 3> DownloadKindNames{"PLU", "department", "recycling"};
    std::array<std::string, 3> UploadKindNames{"PLU", "department", "recycling"};

    // Sections "PLU Titles", "PLU Tips", "Deptment Titles", "Deptment Tips" and
    // "Recy Titles": the column titles of the item grids (the tips are kept, not shown).
    std::array<std::string, 9> PluTitles{"NO.", "Name", "Department", "Unit price", "Barcode",
                                         "Flag", "Stocks", "Quantity", "Total"};
    std::array<std::string, 8> PluTips{"Name", "Department", "Unit price", "Barcode",
                                       "Flag", "Stocks", "Quantity", "Total"};
    std::array<std::string, 8> DeptTitles{"NO.", "Name", "Limitation", "Tax", "Flag", "Unit price", "Quantity", "Total"};
    std::array<std::string, 7> DeptTips{"Name", "Limitation", "Tax", "Flag", "Unit price", "Quantity", "Total"};
    std::array<std::string, 7> RecyTitles{"PLU #", "Package price", "Barcode", "Sold quantity",
                                          "Sold total", "Returned quantity", "Returned total"};
};

// The built-in texts (what every field above starts with): plumctl's stable
// lines use them whatever the language file says.
const Texts& BuiltInTexts();

// Suffixes of a step's status text while it runs and after it failed.
inline constexpr const char* kRunningSuffix = "...";
inline constexpr const char* kErrorSuffix = "...Error!";

inline std::string Running(const std::string& step) { return step + kRunningSuffix; }
inline std::string Failed(const std::string& step) { return step + kErrorSuffix; }

} // namespace plu

namespace plu {

// Fixed texts of the link dialogs and the raw memory upload (not in the language file).
inline constexpr const char* kTestingText = "Testing...";
inline constexpr const char* kKodoFoundText = "Kodo found!";
inline constexpr const char* kNoKodoFoundText = "No kodo found.";
inline constexpr const char* kApplyFoundPortText = "Port found! Do you want to apply it?";
inline constexpr const char* kReceiveDataStep = "Receive Data";
inline constexpr const char* kUploadDataRangeCaption = "Upload data range";

// Shown when a file the command writes cannot be written; the system's reason follows.
inline constexpr const char* kCommSettingNotSavedText = "The communication setting could not be saved in SYSTEM.CFG.";
inline constexpr const char* kPortNotSavedText = "The port could not be stored in SYSTEM.CFG.";
inline constexpr const char* kParametersNotSavedText = "The parameters could not be saved in SYSTEM.CFG.";
inline constexpr const char* kTempLogNotWrittenText = "TEMP.LOG could not be written.";
// A note, not a message box: the command itself went on. "<path>: <reason>" follows.
inline constexpr const char* kDebugLogNotWrittenText = "DEBUG.LOG could not be written: ";
// The raw memory upload goes on without TEMP.BIN; the reason follows.
inline constexpr const char* kTempBinNotWrittenText = "TEMP.BIN could not be written: ";

// Start-up warnings about SYSTEM.CFG; the file is then read as defaults and never written.
inline constexpr const char* kConfigNotRegularText = "SYSTEM.CFG is not a regular file; using the defaults";
inline constexpr const char* kConfigTooLargeText = "SYSTEM.CFG is over 4 MB; using the defaults";
// Followed by the system's reason and kConfigDefaultsSuffix.
inline constexpr const char* kConfigUnreadableText = "SYSTEM.CFG cannot be read (";
inline constexpr const char* kConfigDefaultsSuffix = "); using the defaults";
// The same for the language file, after its name: the built-in texts stay.
inline constexpr const char* kLanguageNotRegularText = " is not a regular file; using the built-in texts";
inline constexpr const char* kLanguageTooLargeText = " is over 4 MB; using the built-in texts";
// " cannot be read (" + the system's reason + kLanguageBuiltInSuffix.
inline constexpr const char* kLanguageUnreadableText = " cannot be read (";
inline constexpr const char* kLanguageBuiltInSuffix = "); using the built-in texts";

// Raw text from a file (a cell) quoted in a message: at most this many
// characters, control and non-ASCII bytes written as \xNN, a backslash as \\,
// "..." when cut.
inline constexpr std::size_t kQuotedTextWidth = 32;
std::string QuoteRawText(std::string_view raw, std::size_t width = kQuotedTextWidth);

// A report whose packed field holds a hexadecimal letter: "not a decimal field
// at byte N of <file>", built by concatenation (the path is never a format).
inline constexpr const char* kNotDecimalFieldText = "not a decimal field at byte ";
inline constexpr const char* kNotDecimalFieldOfText = " of ";

// Printing the report pages.
inline constexpr const char* kNoDefaultPrinterText = "No printer is set up. Print to a PDF file instead?";
inline constexpr const char* kPrintNotStartedText = "The printout could not be started on ";
inline constexpr const char* kPrintNeedsGuiText = "Printing needs the graphical part of the program.";
// After printing into a PDF file that no program could be started to show; the path follows.
inline constexpr const char* kPdfNotOpenedText = "No program to show PDF files was found. The printout is in ";

// The CSV import and the checks of the item tables.
inline constexpr const char* kCsvNothingImportedText = "Nothing was imported; the table is unchanged.";
inline constexpr const char* kCsvImportedText = "records imported. Save the item file to keep them.";
inline constexpr const char* kCsvRenumberedText =
    "The item file keeps no numbers: after saving, an item that follows one without a name moves up when the file is read again.";

// Select dates in a report frame, and File > Export... of the report on show.
inline constexpr const char* kNoReportDatedText = "No report of the list is dated in that range.";
// Select dates...: the count, this, then "<id> (<reason>)" for each report left out.
inline constexpr const char* kReportsNotSelectedText = " report(s) of the list left out, their date unreadable: ";
inline constexpr const char* kNothingToExportText =
    "There is nothing to export: show a summary or an item report in the report panel first.";

} // namespace plu
