// Applies arbitrary text as the language file and uses every replaced text the
// way the program does: progress texts, the missing-file message, report pages
// as receipt text.
#include "reports/ReceiptText.h"
#include "reports/ReportCommands.h"
#include "reports/ReportPages.h"
#include "shell/LanguageFile.h"
#include "shell/TextTable.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const plu::LanguageFile file(std::string_view(reinterpret_cast<const char*>(data), size));
    plu::Texts texts;
    plu::ApplyTextSections(file, texts);
    (void)file.Keys();
    (void)plu::Running(texts.Download + texts.DownloadKindNames[0]);
    (void)plu::MissingFileMessage(texts, "/tmp/%s%n.hex");
    plu::ReportImage image;
    image.Bytes[0] = 2;
    for (plu::PageKind kind : {plu::PageKind::Daily, plu::PageKind::Cashier, plu::PageKind::Cash}) {
        plu::PageLayout page;
        std::string error;
        if (plu::BuildReportPage(kind, image, plu::PageMedium::Screen, texts, page, error))
            (void)plu::ReceiptText(page);
    }
    return 0;
}
