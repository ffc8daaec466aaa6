#include "reports/ReportDamage.h"

#include "reports/ItemReports.h"
#include "reports/ReportDecoding.h"
#include "reports/ReportFileBytes.h"
#include "reports/ReportImage.h"
#include "reports/ReportUpload.h"
#include "shell/TextSubstitution.h"
#include "transfer/DepartmentRecord.h"
#include "transfer/PluRecord.h"
#include "transfer/RecyclingRecord.h"
#include "transfer/StatusBlock.h"

#include <algorithm>
#include <system_error>
#include <vector>

namespace plu {
namespace {

constexpr std::size_t kStatusStockFlag = 39;

// Remembers the first (lowest) byte of a field that is not packed decimal.
class FieldCheck {
public:
    explicit FieldCheck(std::span<const std::uint8_t> image) : m_image(image) {}

    // size bytes at pos (zero where the image ends); a money field may hold
    // the negative marker instead.
    void Packed(std::size_t pos, std::size_t size, bool money = false)
    {
        if (pos >= m_image.size())
            return;
        const std::uint8_t* bytes = m_image.data() + pos;
        const std::size_t length = std::min(size, m_image.size() - pos);
        if (money && length == 4 && bytes[0] == 0xFF && bytes[1] == 0 && bytes[2] == 0 && bytes[3] == 0)
            return;
        for (std::size_t i = 0; i < length; ++i) {
            if ((bytes[i] >> 4) > 9 || (bytes[i] & 0x0F) > 9) {
                Note(pos + i);
                return;
            }
        }
    }
    void Note(std::size_t offset)
    {
        if (!m_first || offset < *m_first)
            m_first = offset;
    }
    std::optional<std::size_t> First() const { return m_first; }

private:
    std::span<const std::uint8_t> m_image;
    std::optional<std::size_t> m_first;
};

void CheckPluRecords(std::span<const std::uint8_t> image, bool withStock, FieldCheck& check)
{
    const std::size_t size = withStock ? kPluReadSizeWithStock : kPluReadSize;
    const std::size_t counts = withStock ? 29 : 25;
    for (std::size_t k = 0; k < static_cast<std::size_t>(kPluReportRecords); ++k) {
        const std::size_t at = kStatusBlockSize + k * size;
        if (at >= image.size())
            break;
        check.Packed(at + 13, 4, true); // price
        check.Packed(at + counts, 4);    // quantity
        check.Packed(at + counts + 4, 5); // total
    }
}

void CheckDepartmentRecords(FieldCheck& check)
{
    for (std::size_t d = 0; d < static_cast<std::size_t>(kDeptRows); ++d) {
        const std::size_t at = kStatusBlockSize + d * kDeptReadSize;
        check.Packed(at + 15, 4, true); // price
        check.Packed(at + 19, 4);       // quantity
        check.Packed(at + 23, 5);       // total
    }
}

void CheckRecyclingEntries(FieldCheck& check)
{
    for (std::size_t s = 0; s < static_cast<std::size_t>(kRecyEntries); ++s) {
        const std::size_t at = kStatusBlockSize + s * kRecyReadSize;
        check.Packed(at + 19, 4, true); // price
        check.Packed(at + 23, 2);       // sold
        check.Packed(at + 25, 2);       // returned
    }
}

} // namespace

std::size_t ReportReadLimit(ReportKind kind)
{
    switch (kind) {
    case ReportKind::XPluRpt: return kPluReportMaxBytes;
    case ReportKind::DepRpt: return kDeptReportBytes;
    case ReportKind::RecyRpt: return kRecyReportBytes;
    default: return kReportBufferSize;
    }
}

std::size_t ExpectedReportSize(ReportKind kind, std::span<const std::uint8_t> statusBlock)
{
    const bool stock = statusBlock.size() > kStatusStockFlag && statusBlock[kStatusStockFlag] == 1;
    return ReportFileSize(InfoOf(kind).Source, stock);
}

ReportDamage InspectReport(ReportKind kind, std::span<const std::uint8_t> image)
{
    ReportDamage damage;
    damage.Length = image.size();
    damage.Expected = ExpectedReportSize(kind, image);
    FieldCheck check(image);
    std::size_t badOffset = 0;
    TEcrStatus status;
    if (IsDailyKind(kind)) {
        DailyBlock block;
        if (!DecodeDailyBlock(image, status, block, badOffset))
            check.Note(badOffset);
    } else if (!DecodeReportStatus(image, status, badOffset)) {
        check.Note(badOffset);
    }
    switch (kind) {
    case ReportKind::XPluRpt:
        CheckPluRecords(image, image.size() > kStatusStockFlag && image[kStatusStockFlag] == 1, check);
        break;
    case ReportKind::DepRpt: CheckDepartmentRecords(check); break;
    case ReportKind::RecyRpt: CheckRecyclingEntries(check); break;
    default: break;
    }
    damage.BadField = check.First();
    return damage;
}

std::string DamageWarning(const std::filesystem::path& file, const ReportDamage& damage, const Texts& texts)
{
    if (!damage.Any())
        return {};
    std::string text = texts.sWarning + " " + file.string();
    if (damage.Short())
        text += " " + SubstituteNumbered(texts.sDamageShort,
                                         {std::to_string(damage.Length), std::to_string(damage.Expected)});
    if (damage.Short() && damage.BadField)
        text += " " + texts.sDamageAnd;
    if (damage.BadField)
        text += " " + SubstituteNumbered(texts.sDamageBadField, {std::to_string(*damage.BadField)});
    return text;
}

std::string ReportFileWarning(ReportKind kind, const std::filesystem::path& file)
{
    std::error_code ec;
    if (!std::filesystem::exists(file, ec))
        return {};
    std::vector<std::uint8_t> image;
    std::string error;
    if (!ReadReportBytes(file, ReportReadLimit(kind), image, error))
        return "Warning: " + error;
    if (image.empty())
        return {};
    return DamageWarning(file, InspectReport(kind, image));
}

} // namespace plu
