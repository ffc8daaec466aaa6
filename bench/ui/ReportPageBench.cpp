// Painting a daily report page: measuring and placing its lines and drawing
// them into the page widget, as every repaint of the frame does.
#include "reports/ReportImage.h"
#include "reports/ui/ReportPageView.h"
#include "shell/CodePage.h"
#include "tests/core/ReportBytes.h"
#include "tests/core/TestUserInterface.h"

#include <QImage>
#include <QPainter>
#include <benchmark/benchmark.h>

namespace {

void BM_DailyPagePaint(benchmark::State& state)
{
    plu::CodePage codePage;
    plu::test::TestUserInterface ui;
    plu::ReportPageView view(codePage);
    plu::ReportImage image;
    const plu::test::ReportBytes sample = plu::test::SampleDailyReport();
    std::copy(sample.Bytes().begin(), sample.Bytes().end(), image.Bytes.begin());
    view.ShowImage(plu::PageKind::Daily, image, plu::Texts{}, ui);
    QImage target(view.size(), QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        view.render(&target);
        benchmark::DoNotOptimize(target.bits());
    }
}
BENCHMARK(BM_DailyPagePaint)->Unit(benchmark::kMillisecond);

} // namespace
