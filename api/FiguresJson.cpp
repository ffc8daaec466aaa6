#include "api/FiguresJson.h"

#include "api/ArchiveView.h"
#include "figures/Figures.h"

#include <algorithm>
#include <tuple>

namespace plu::api {
namespace {

Json RateJson(int rate, const RateFigures& figures, int decimals)
{
    return {{"rate", RateKeyText(rate)},
            {"gross", MoneyText(figures.Gross, decimals)},
            {"net", MoneyText(figures.Net, decimals)},
            {"tax", MoneyText(figures.Tax, decimals)}};
}

Json PeriodJson(const PeriodFigures& period, int decimals)
{
    Json json = {{"period", period.Key},
                 {"since", IsoDay(period.Days.Since)},
                 {"until", IsoDay(period.Days.Until)},
                 {"reports", period.Reports},
                 {"days_with_reports", period.DaysWithReports},
                 {"missing", period.Missing()},
                 {"number_gaps", period.NumberGaps}};
    Json missing = Json::array();
    for (const ReportDay& day : period.MissingDays)
        missing.push_back(IsoDay(day));
    json["missing_days"] = missing;
    if (period.Missing()) {
        // No report: no figures, never zeros that read as a day without sales.
        for (const char* field : {"receipts", "gross", "net", "tax", "cash"})
            json[field] = nullptr;
        json["rates"] = Json::array();
        return json;
    }
    const SalesFigures& sales = period.Sales;
    json["receipts"] = sales.Receipts;
    json["gross"] = MoneyText(sales.Gross, decimals);
    json["net"] = MoneyText(sales.Net, decimals);
    json["tax"] = MoneyText(sales.Tax, decimals);
    json["cash"] = MoneyText(sales.Cash, decimals);
    Json rates = Json::array();
    for (const auto& [rate, figures] : sales.Rates)
        rates.push_back(RateJson(rate, figures, decimals));
    json["rates"] = rates;
    return json;
}

} // namespace

std::optional<ApiError> ParseFiguresQuery(const std::string* since, const std::string* until, const std::string* by,
                                          FiguresQuery& query)
{
    for (auto [text, day, name] : {std::tuple{since, &query.Since, "since"}, std::tuple{until, &query.Until, "until"}}) {
        if (!text || text->empty())
            continue;
        *day = ParseIsoDay(*text);
        if (!*day)
            return ApiError{400, "invalid_date", std::string(name) + " is a day written YYYY-MM-DD"};
    }
    if (query.Since && query.Until && *query.Until < *query.Since)
        return ApiError{400, "invalid_date", "until lies before since"};
    if (by && !by->empty()) {
        if (*by != "day" && *by != "week" && *by != "month")
            return ApiError{400, "invalid_query", "by is day, week or month"};
        query.By = *by;
    }
    return std::nullopt;
}

ApiResponse FiguresAnswer(const std::filesystem::path& dataDir, const FiguresQuery& query, const ReportDay& today)
{
    // Both ends given: only the reports of the range are decoded. An open end
    // is the first reported day, or today (or the last reported day, when a
    // report is dated later), as plumctl figures takes it.
    ArchiveRequest read;
    if (query.Since && query.Until)
        read.Daily = DayRange{*query.Since, *query.Until};
    FiguresArchive archive = ReadFiguresArchive(dataDir, read);
    const auto reported = ReportedDays(archive);
    DayRange range;
    range.Until = query.Until ? *query.Until
                              : std::max({today, reported ? reported->Until : today, query.Since.value_or(today)});
    range.Since = query.Since ? *query.Since : reported ? std::min(reported->Since, range.Until) : range.Until;
    if (range.Length() > kLongestFiguresRange)
        return ErrorResponse({400, "range_too_long",
                              "the range holds " + std::to_string(range.Length()) + " days; at most " +
                                  std::to_string(kLongestFiguresRange) + " are answered at once"});

    ReadDailyReads(dataDir, range, archive);
    FiguresRequest request;
    request.Range = range;
    request.By = query.By == "week" ? Grouping::Week : query.By == "month" ? Grouping::Month : Grouping::Day;
    const FiguresView view = MakeFigures(archive, request);
    const PeriodTable& table = view.Periods;

    Json json = {{"since", IsoDay(range.Since)},
                 {"until", IsoDay(range.Until)},
                 {"by", query.By},
                 {"decimals", table.Decimals}};
    Json rates = Json::array();
    for (int rate : table.Rates)
        rates.push_back(RateKeyText(rate));
    json["rates"] = rates;
    Json periods = Json::array();
    for (const PeriodFigures& period : table.Periods)
        periods.push_back(PeriodJson(period, table.Decimals));
    json["periods"] = periods;
    json["total"] = PeriodJson(table.Total, table.Decimals);
    // Lists that cannot be read, reports left out or damaged.
    json["problems"] = view.Problems;
    // Gaps in the daily reports' numbers around the range: reports read that
    // never reached the archive, or numbers that go back.
    Json gaps = Json::array();
    for (const DailyGap& gap : view.Gaps)
        gaps.push_back({{"before", {{"number", gap.Before.Number}, {"date", gap.Before.Date}}},
                        {"after", {{"number", gap.After.Number}, {"date", gap.After.Date}}},
                        {"goes_back", gap.GoesBack()},
                        {"text", DailyGapLine(gap)}});
    json["gaps"] = gaps;
    return JsonResponse(200, json);
}

} // namespace plu::api
