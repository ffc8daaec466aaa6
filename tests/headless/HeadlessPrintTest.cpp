// Printing a report page to PDF from a process without a Qt application and
// without a display, as plumctl report print --pdf does.
#include "reports/ReportImage.h"
#include "reports/ReportPages.h"
#include "reports/ui/ReportPrinting.h"
#include "shell/CodePage.h"
#include "tests/core/ReportBytes.h"
#include "tests/core/TestFiles.h"

#include <QCoreApplication>
#include <gtest/gtest.h>
#include <unistd.h>

namespace plu {
namespace {

TEST(HeadlessPrint, PdfNeedsNoApplicationAndNoDisplay)
{
    ASSERT_EQ(QCoreApplication::instance(), nullptr);
    ::unsetenv("DISPLAY");
    ::unsetenv("WAYLAND_DISPLAY");
    ::setenv("QT_QPA_PLATFORM", "xcb", 1); // a platform that would need a display

    const auto dir = std::filesystem::temp_directory_path() / ("plum-headless-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    ReportImage image;
    const test::ReportBytes sample = test::SampleDailyReport();
    std::copy(sample.Bytes().begin(), sample.Bytes().end(), image.Bytes.begin());
    PageLayout page;
    std::string error;
    ASSERT_TRUE(BuildReportPage(PageKind::Daily, image, PageMedium::Paper, Texts{}, page, error));

    CodePage codePage;
    for (const char* name : {"first.pdf", "second.pdf"}) {
        ASSERT_TRUE(PrintToPdf(page, dir / name, codePage, error)) << error;
        EXPECT_TRUE(test::ReadFile(dir / name).starts_with("%PDF")) << name;
        EXPECT_EQ(QCoreApplication::instance(), nullptr); // made for the call only
    }
    HasDefaultPrinter(); // answers without a display too
    std::filesystem::remove_all(dir);
}

} // namespace
} // namespace plu
