// Showing a daily report page: decoding the stored report and laying out its
// page, from memory and from the file, and the receipt text plumctl prints.
#include "reports/ReceiptText.h"
#include "reports/ReportImage.h"
#include "reports/ReportPages.h"
#include "tests/core/ReportBytes.h"
#include "tests/core/TestFiles.h"

#include <benchmark/benchmark.h>
#include <filesystem>
#include <unistd.h>

namespace plu {
namespace {

ReportImage SampleImage()
{
    ReportImage image;
    const test::ReportBytes sample = test::SampleDailyReport();
    std::copy(sample.Bytes().begin(), sample.Bytes().end(), image.Bytes.begin());
    image.Length = sample.Bytes().size();
    return image;
}

void BM_DailyPageDecodeAndLayout(benchmark::State& state)
{
    const ReportImage image = SampleImage();
    const Texts texts;
    for (auto _ : state) {
        PageLayout page;
        std::string error;
        benchmark::DoNotOptimize(BuildReportPage(PageKind::Daily, image, PageMedium::Screen, texts, page, error));
        benchmark::DoNotOptimize(page);
    }
}
BENCHMARK(BM_DailyPageDecodeAndLayout)->Unit(benchmark::kMicrosecond);

void BM_DailyPageFromFile(benchmark::State& state)
{
    const auto file = std::filesystem::temp_directory_path() / ("plum-report-bench-" + std::to_string(::getpid()) + ".hex");
    const test::ReportBytes sample = test::SampleDailyReport();
    test::WriteFile(file, std::string(sample.Bytes().begin(), sample.Bytes().end()));
    const Texts texts;
    for (auto _ : state) {
        ReportImage image;
        PageLayout page;
        std::string error;
        benchmark::DoNotOptimize(ReadReportImage(file, image, error) &&
                                 BuildReportPage(PageKind::Daily, image, PageMedium::Screen, texts, page, error));
    }
    std::filesystem::remove(file);
}
BENCHMARK(BM_DailyPageFromFile)->Unit(benchmark::kMicrosecond);

void BM_DailyPageReceiptText(benchmark::State& state)
{
    const ReportImage image = SampleImage();
    PageLayout page;
    std::string error;
    BuildReportPage(PageKind::Daily, image, PageMedium::Screen, Texts{}, page, error);
    for (auto _ : state)
        benchmark::DoNotOptimize(ReceiptText(page));
}
BENCHMARK(BM_DailyPageReceiptText)->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace plu
