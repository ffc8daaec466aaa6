// The simulated register's sales: every report block it answers agrees with
// the others. Decoded here with the test's own few lines, not the program's.
#include "tests/core/SimulatorFixture.h"
#include "tests/core/TestFiles.h"

#include "sim/MasterData.h"
#include "sim/Sales.h"

#include <cmath>
#include <map>

namespace plu::test {
namespace {

std::uint64_t Digits(const std::uint8_t* bytes, std::size_t size)
{
    std::uint64_t value = 0;
    for (std::size_t i = 0; i < size; ++i) {
        EXPECT_TRUE((bytes[i] >> 4) <= 9 && (bytes[i] & 0x0F) <= 9) << "not packed decimal";
        value = value * 100 + (bytes[i] >> 4) * 10 + (bytes[i] & 0x0F);
    }
    return value;
}

struct SalesSetup {
    const char* Name;
    int Decimals;
    int TaxFreeGroup;
    std::array<int, 8> Rates;
};

TEST(SimulatorSales, ReportFiguresAgreeWithEachOther)
{
    const SalesSetup setups[] = {
        {"two decimals, I tax-free", 2, 9, {2300, 800, 500, 9999, 9999, 9999, 9999, 9999}},
        {"three decimals, A tax-free", 3, 1, {19000, 7000, 9999, 9999, 9999, 9999, 9999, 9999}},
    };
    for (const auto& setup : setups) {
        SCOPED_TRACE(setup.Name);
        sim::RegisterState state;
        state.StatusBlock = sim::DefaultStatusBlock();
        sim::SimStatus status;
        status.Decimals = setup.Decimals;
        status.TaxFreeGroup = setup.TaxFreeGroup;
        status.Rates = setup.Rates;
        sim::ApplyStatus(state.StatusBlock, status);
        ASSERT_EQ(sim::RingUpReceipts(state, 400, 42), 400) << "an empty register gets the sample items";
        const auto d = sim::DailyBlock(state);
        // Pair amounts are hundredths: with three decimals each transaction
        // rounds to ten money units, by half a step at most.
        const std::uint64_t scale = setup.Decimals == 2 ? 1 : 10;
        auto tolerance = [&](std::uint64_t transactions) { return static_cast<double>(transactions * (scale / 2)); };

        std::array<std::uint64_t, 9> sales{};
        std::uint64_t gross = 0;
        for (std::size_t i = 0; i <= 8; ++i)
            gross += sales[i] = Digits(&d[181 + 5 * i], 5);
        EXPECT_GT(gross, 0u);
        EXPECT_EQ(Digits(&d[0], 5), gross);
        EXPECT_EQ(Digits(&d[5], 5), gross);
        EXPECT_EQ(Digits(&d[226], 2), 400u);

        std::uint64_t clerkCount = 0, clerkAmount = 0;
        for (std::size_t c = 0; c < 4; ++c) {
            clerkCount += d[153 + 7 * c] + 256u * d[154 + 7 * c];
            clerkAmount += Digits(&d[155 + 7 * c], 5);
        }
        EXPECT_EQ(clerkCount, 400u);
        EXPECT_EQ(clerkAmount, gross);
        EXPECT_GE(state.StatusBlock[49], 1);
        EXPECT_LE(state.StatusBlock[49], 4);

        // Payments: cash and card pairs (amounts in hundredths).
        const std::uint64_t cash = Digits(&d[12], 5), card = Digits(&d[19], 5);
        EXPECT_EQ(Digits(&d[10], 2) + Digits(&d[17], 2), 400u);
        EXPECT_NEAR(static_cast<double>((cash + card) * scale), static_cast<double>(gross), tolerance(400));
        const std::uint64_t returned = Digits(&d[38], 5);
        EXPECT_NEAR(static_cast<double>(Digits(&d[66], 5)), static_cast<double>((cash - returned) * scale),
                    tolerance(400 + Digits(&d[36], 2)));

        // Items: PLUs add up to their departments, departments to their tax group.
        std::map<int, std::uint64_t> deptQuantity, deptTotal;
        std::uint64_t pluTotal = 0;
        for (int n = 1; n <= sim::kSimPlus; ++n) {
            auto plu = sim::PluRecord(state, n);
            deptQuantity[plu[12]] += Digits(plu.data() + 29, 4);
            deptTotal[plu[12]] += Digits(plu.data() + 33, 5);
            pluTotal += Digits(plu.data() + 33, 5);
        }
        std::array<std::uint64_t, 9> bySlot{};
        for (int dept = 1; dept <= sim::kSimDepartments; ++dept) {
            auto record = sim::DeptRecord(state, dept);
            EXPECT_EQ(Digits(record.data() + 19, 4), deptQuantity[dept]) << "department " << dept;
            EXPECT_EQ(Digits(record.data() + 23, 5), deptTotal[dept]) << "department " << dept;
            const int group = record[13];
            const int slot = group == setup.TaxFreeGroup ? 0 : group < setup.TaxFreeGroup ? group : group - 1;
            bySlot[static_cast<std::size_t>(slot)] += deptTotal[dept];
        }
        std::uint64_t depositsSold = 0, depositsReturned = 0;
        for (int s = 1; s <= sim::kSimRecyclingSlots; ++s) {
            auto record = sim::RecyRecord(state, s);
            const std::uint64_t price = Digits(record.data() + 19, 4);
            depositsSold += price * Digits(record.data() + 23, 2);
            depositsReturned += price * Digits(record.data() + 25, 2);
        }
        EXPECT_GT(depositsSold, 0u);
        bySlot[0] += depositsSold;
        EXPECT_EQ(bySlot, sales);
        EXPECT_EQ(pluTotal + depositsSold, gross);
        EXPECT_NEAR(static_cast<double>(Digits(&d[31], 5) * scale), static_cast<double>(depositsSold),
                    tolerance(Digits(&d[29], 2)));
        EXPECT_NEAR(static_cast<double>(Digits(&d[38], 5) * scale), static_cast<double>(depositsReturned),
                    tolerance(Digits(&d[36], 2)));

        // The tax of each group as the program works it out: the rate's share
        // of the gross sales, rounded half to even.
        const long double p = std::pow(10.0L, setup.Decimals);
        long double totalTax = 0;
        for (std::size_t i = 1; i <= 8; ++i) {
            const long double r = Digits(&state.StatusBlock[5 + 2 * (i - 1)], 2) / p;
            totalTax += std::nearbyint(p * (r / (r + 100) * (sales[i] / p)));
        }
        EXPECT_EQ(Digits(&d[148], 5), static_cast<std::uint64_t>(totalTax));
        EXPECT_EQ(Digits(&d[24], 5), gross - static_cast<std::uint64_t>(totalTax));
    }
}

TEST(SimulatorSales, StockGoesDownWithTheSales)
{
    sim::RegisterState state;
    state.StatusBlock = sim::DefaultStatusBlock();
    state.StatusBlock[39] = 1;
    sim::SetDepartment(state, 1, {"FOOD", 0, 1});
    sim::SetPlu(state, 1, {"ONLY", 1, 250, 1, 0, 1000});
    sim::RingUpReceipts(state, 5, 1);
    auto plu = sim::PluRecord(state, 1);
    const std::uint64_t sold = Digits(plu.data() + 29, 4);
    EXPECT_GE(sold, 5u * 100u);
    const bool negative = (plu[25] & 0x80) != 0;
    plu[25] &= 0x7F;
    const auto stock = static_cast<std::int64_t>(Digits(plu.data() + 25, 4)) * (negative ? -1 : 1);
    EXPECT_EQ(stock, 1000 - static_cast<std::int64_t>(sold));
}

class SimulatorDailyPage : public SimulatorFixture {};

TEST_F(SimulatorDailyPage, CountsReportsAndCanCarryAHexDigit)
{
    FixLinkClock();
    simulator.WithState([](sim::RegisterState& s) { return sim::RingUpReceipts(s, 10, 3); });
    ASSERT_TRUE(link->OpenPort());
    ASSERT_TRUE(link->Connect(kRegisterId));
    auto readStatus = [&] {
        EXPECT_TRUE(link->ReadBlock(0, 0));
        return Bytes(link->DataBuffer.begin(), link->DataBuffer.begin() + 256);
    };
    auto readDaily = [&] {
        link->DataBuffer.fill(0);
        link->DataBuffer[0] = 0x19;
        link->DataBuffer[2] = 0x10;
        EXPECT_TRUE(link->ReadBlock(14, 16));
        return Bytes(link->DataBuffer.begin(), link->DataBuffer.begin() + 256);
    };
    const Bytes status = readStatus();
    EXPECT_EQ(Bytes(status.begin() + 40, status.begin() + 49), (Bytes{0x24, 0x03, 0x15, 0x13, 0x05, 0x59, 0, 0, 0x01}));
    const Bytes daily = readDaily();
    EXPECT_EQ(Digits(&daily[226], 2), 10u);
    EXPECT_EQ(readStatus()[48], 0x02) << "the next daily report gets the next number";

    simulator.WithState([](sim::RegisterState& s) {
        sim::SetDailyHexFault(s, true);
        return 0;
    });
    const Bytes spoiled = readDaily();
    EXPECT_EQ(spoiled[26] & 0x0F, 0x0C) << "a hexadecimal digit in the net sales field (byte 282 of a file)";
    EXPECT_EQ(spoiled[26] >> 4, daily[26] >> 4);

    // Other pages are the memory pages they always were.
    link->DataBuffer.fill(0);
    link->DataBuffer[2] = 0x10;
    ASSERT_TRUE(link->ReadBlock(14, 16));
    EXPECT_EQ(std::string(link->DataBuffer.begin(), link->DataBuffer.begin() + 8), "RAM PAGE");
    link->Disconnect(kRegisterId, 0);
    link->ClosePort();
}

} // namespace
} // namespace plu::test
