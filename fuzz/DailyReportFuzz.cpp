// Decodes arbitrary bytes as a stored daily, cashier or cash report, lays out
// its three pages for screen and paper, and runs every field decoder over them.
#include "reports/DecodeField.h"
#include "reports/PagePlacement.h"
#include "reports/ReceiptText.h"
#include "reports/ReportPages.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>

namespace {

class CountingMeasure : public plu::TextMeasure {
public:
    int LineHeight(const std::string& text, const plu::PageFont& font) override
    {
        return font.PointSize + static_cast<int>(text.size() % 3);
    }
    int TextWidth(const std::string& text, const plu::PageFont&) override { return 5 * static_cast<int>(text.size()); }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace plu;
    ReportImage image;
    image.File = "fuzz.hex";
    std::copy(data, data + std::min(size, image.Bytes.size()), image.Bytes.begin());
    image.Length = std::min(size, image.Bytes.size());
    CountingMeasure measure;
    for (PageKind kind : {PageKind::Daily, PageKind::Cashier, PageKind::Cash}) {
        for (PageMedium medium : {PageMedium::Screen, PageMedium::Paper}) {
            PageLayout page;
            std::string error;
            if (!BuildReportPage(kind, image, medium, Texts{}, page, error))
                return 0;
            ReceiptText(page);
            PlacePage(page, medium == PageMedium::Paper ? PageLines::Paper(6.25) : PageLines::Screen(), measure);
        }
    }
    const std::span<const std::uint8_t> bytes(data, size);
    for (int type = 0; type <= 9; ++type) {
        for (std::size_t pos = 0; pos < std::min<std::size_t>(size, 16); ++pos)
            DecodeField(type, bytes, pos, size - pos, data[pos] % 12);
    }
    return 0;
}
