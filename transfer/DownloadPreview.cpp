#include "transfer/DownloadPreview.h"

#include "link/KodoIBusComm.h"
#include "link/LinkSession.h"
#include "shell/AppContext.h"
#include "shell/Locale.h"
#include "shell/TextSubstitution.h"
#include "shell/Texts.h"
#include "shell/UserInterface.h"
#include "transfer/RegisterState.h"
#include "transfer/StatusBlock.h"
#include "transfer/ItemSetProblems.h"
#include "transfer/KindTransfers.h"
#include "transfer/PackedFields.h"
#include "transfer/TransferContext.h"

#include <algorithm>

namespace plu {
namespace {

constexpr int kPlainPerBlock = 8;
constexpr int kChangesPerBlock = 2;

std::string Money(std::int64_t scaled, int decimals)
{
    return FormatFixed(FromScaled(scaled, decimals), std::max(decimals, 2));
}

std::string Name(const std::array<std::uint8_t, 12>& name) { return "\"" + NameText(name.data()) + "\""; }

constexpr const char* kNoTaxValue = "none";

std::string Tax(std::int32_t tax) { return tax == kNoTax ? kNoTaxValue : std::to_string(tax); }

void Compare(DownloadPreview& preview, TransferKind kind, int number, const char* field, const std::string& oldText,
             const std::string& newText)
{
    if (oldText != newText)
        preview.Changes.push_back({kind, number, field, oldText, newText});
}

// One change per field SamePlu compares. Names are compared as the 12 bytes
// sent, so a name differing only in its padding is listed too.
void ComparePlu(DownloadPreview& preview, const PluRow& now, const PluRow& old, int decimals)
{
    const std::size_t before = preview.Changes.size();
    if (now.Name != old.Name)
        preview.Changes.push_back({kKindPlu, now.Number, "name", Name(old.Name), Name(now.Name)});
    Compare(preview, kKindPlu, now.Number, "department", std::to_string(old.Department), std::to_string(now.Department));
    Compare(preview, kKindPlu, now.Number, "price", Money(old.Price, decimals), Money(now.Price, decimals));
    Compare(preview, kKindPlu, now.Number, "barcode", std::to_string(old.Barcode), std::to_string(now.Barcode));
    Compare(preview, kKindPlu, now.Number, "flag", std::to_string(old.Flag), std::to_string(now.Flag));
    if (preview.Changes.size() > before)
        ++preview.ChangedPlus;
}

void CompareDepartment(DownloadPreview& preview, const DepartmentRow& now, const DepartmentRow& old, int decimals)
{
    const std::size_t before = preview.Changes.size();
    const int d = now.Number;
    if (now.Name != old.Name)
        preview.Changes.push_back({kKindDepartment, d, "name", Name(old.Name), Name(now.Name)});
    Compare(preview, kKindDepartment, d, "limitation", std::to_string(old.Limitation), std::to_string(now.Limitation));
    Compare(preview, kKindDepartment, d, "tax", Tax(old.Tax), Tax(now.Tax));
    Compare(preview, kKindDepartment, d, "flag", std::to_string(old.Flag), std::to_string(now.Flag));
    Compare(preview, kKindDepartment, d, "price", Money(old.Price, decimals), Money(now.Price, decimals));
    if (preview.Changes.size() > before)
        ++preview.ChangedDepartments;
}

bool PreviewPlus(TransferContext& ctx, const TransferRequest& request, DownloadPreview& preview, const Texts& texts)
{
    const TEcrStatus& status = ctx.Status();
    if (status.PluHasStock) {
        const int n = request.To - request.From + 1;
        preview.Notes.push_back(SubstituteNumbered(
            texts.sPreviewStock, {std::to_string(request.From) + ".." + std::to_string(request.To),
                                  std::to_string(BlockCount(n, kPlainPerBlock)), std::to_string(kPlainPerBlock)}));
        return true;
    }
    std::vector<PluRow> old;
    if (!FetchPlus(ctx, request.From, request.To, old))
        return false;
    for (int f = request.From; f <= request.To; ++f) {
        const PluRow now = ReadPluRow(ctx.Tables.Plu, f, status.Decimals);
        const PluRow& registerRow = old[static_cast<std::size_t>(f - request.From)];
        if (!SamePlu(now, registerRow))
            ComparePlu(preview, now, registerRow, status.Decimals);
    }
    preview.ComparedPlus = true;
    return true;
}

bool PreviewDepartments(TransferContext& ctx, DownloadPreview& preview)
{
    std::array<DepartmentRow, kDeptRows + 1> old{};
    if (!FetchDepartments(ctx, old))
        return false;
    for (int d = 1; d <= kDeptRows; ++d) {
        const DepartmentRow now = ReadDepartmentRow(ctx.Tables.Dept, d, ctx.Status().Decimals);
        if (!SameDepartment(now, old[static_cast<std::size_t>(d)]))
            CompareDepartment(preview, now, old[static_cast<std::size_t>(d)], ctx.Status().Decimals);
    }
    preview.ComparedDepartments = true;
    return true;
}

std::string Plural(int n, const std::string& one, const std::string& many)
{
    return SubstituteNumbered(n == 1 ? one : many, {std::to_string(n)});
}

// The word of a change's field (PreviewChange::Field) in texts.
const std::string& FieldWord(const std::string& field, const Texts& texts)
{
    const std::pair<const char*, const std::string Texts::*> words[] = {
        {"name", &Texts::sNameField},      {"department", &Texts::sDepartmentField},
        {"price", &Texts::sPriceField},    {"barcode", &Texts::sBarcodeField},
        {"flag", &Texts::sFlagField},      {"limitation", &Texts::sLimitationField},
        {"tax", &Texts::sTaxField}};
    for (const auto& [name, word] : words)
        if (field == name)
            return texts.*word;
    return field;
}

std::string ValueText(const PreviewChange& change, const std::string& value, const Texts& texts)
{
    return change.Field == "tax" && value == kNoTaxValue ? texts.sTaxNone : value;
}

} // namespace

std::vector<std::string> DownloadPreview::Lines(const Texts& texts) const
{
    std::vector<std::string> lines = Notes;
    for (const PreviewChange& change : Changes) {
        lines.push_back(SubstituteNumbered(
            texts.sPreviewChange, {change.Kind == kKindPlu ? texts.sPluItem : texts.sDepartmentItem,
                                   std::to_string(change.Number), FieldWord(change.Field, texts),
                                   ValueText(change, change.Old, texts), ValueText(change, change.New, texts)}));
    }
    if (ComparedPlus) {
        const std::string range = std::to_string(From) + ".." + std::to_string(To);
        if (ChangedPlus == 0) {
            lines.push_back(SubstituteNumbered(texts.sPreviewNoPlu, {range}));
        } else {
            lines.push_back(SubstituteNumbered(
                texts.sPreviewPlus, {Plural(ChangedPlus, texts.sOnePlu, texts.sManyPlus), range,
                                     Plural(BlockCount(ChangedPlus, kChangesPerBlock), texts.sOneBlock, texts.sManyBlocks)}));
        }
    }
    if (ComparedDepartments) {
        if (ChangedDepartments == 0)
            lines.push_back(texts.sPreviewNoDepartment);
        else
            lines.push_back(SubstituteNumbered(texts.sPreviewDepartments,
                                               {Plural(ChangedDepartments, texts.sOneDepartment, texts.sManyDepartments)}));
    }
    return lines;
}

bool RunDownloadPreview(TransferContext& ctx, const TransferRequest& request, DownloadPreview& preview,
                        const Texts& lineTexts)
{
    preview = {};
    preview.From = request.From;
    preview.To = request.To;
    if (!IsValidPluRange(request.From, request.To)) {
        ctx.Ui.ShowMessage(MessageKind::Information, kInvalidPluRangeText);
        return false;
    }
    const bool plus = (request.Kinds & kKindPlu) != 0;
    const bool departments = (request.Kinds & kKindDepartment) != 0;
    if (plus && !ctx.Checks.CheckPluNames(request.From, request.To))
        return false;
    if (departments && !ctx.Checks.CheckDeptNames())
        return false;
    const TransferRequest compared{static_cast<std::uint8_t>(request.Kinds & (kKindPlu | kKindDepartment)), request.From,
                                   request.To};
    if (RefuseUnsendableValues(ctx, compared, kCheckDecimals))
        return false;

    LinkSession session(ctx.App, ctx.Comm, ctx.Ui);
    if (!StartAndReadStatus(session, ctx.Ecr.WorkStream, ctx.Status()))
        return false;

    const Texts& texts = ctx.App.UiTexts;
    const TEcrStatus& status = ctx.Status();
    auto stop = [&](const std::string& why) { preview.Notes.push_back(SubstituteNumbered(lineTexts.sPreviewStop, {why})); };
    if (status.ChangesPending)
        stop(lineTexts.ChangesPrinting);
    else if (!status.ReportCleared)
        stop(lineTexts.ReportNotClear);
    if (departments && !ctx.Checks.CheckDeptTaxes())
        stop(kInvalidTaxText);
    for (const ItemProblem& problem :
         DownloadValueProblems(ctx.Tables, compared.Kinds, request.From, request.To, status.Decimals, lineTexts))
        stop(problem.Text);
    // A negative price is sent, as the register's marker; named so that a typo is seen first.
    for (const ItemProblem& note : NegativePrices(ctx.Tables, compared.Kinds, request.From, request.To, lineTexts))
        preview.Notes.push_back(note.Text);

    for (int bit : {0, 1}) {
        if ((request.Kinds & (1u << bit)) == 0)
            continue;
        // The reading step's own text: the register's items are uploaded to
        // compare. The PLU fetch shows it itself, as in the download.
        const std::string step = texts.Upload + DownloadKindName(texts, bit);
        if (bit == 1)
            ctx.Ui.SetStatus(false, Running(step));
        const bool ok = bit == 0 ? PreviewPlus(ctx, request, preview, lineTexts) : PreviewDepartments(ctx, preview);
        if (!ok) {
            session.Abort(Failed(step));
            return false;
        }
    }
    // Nothing was written: the plain mode 0.
    return session.Finish(0);
}

} // namespace plu
