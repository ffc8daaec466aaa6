// The report archive: kinds, archive file names, the lists and their files,
// and the missing-file message.
#include "tests/core/FakeReportClock.h"
#include "tests/core/SimulatorFixture.h"
#include "tests/core/TestFiles.h"
#include "tests/core/TestUserInterface.h"

#include "reports/ReportCommands.h"
#include "reports/ReportFileName.h"
#include "reports/ReportKind.h"
#include "reports/ReportList.h"
#include "reports/ReportListStore.h"
#include "shell/AtomicFile.h"
#include "shell/Texts.h"
#include "shell/TextSubstitution.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <set>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

namespace plu::test {
namespace {

namespace fs = std::filesystem;

// Each row must sit at the same index as its kind in ReportKinds(), because the loop compares them
// by position. The size check first makes sure no kind goes untested and the loop never reads past
// either table. The source is compared on its own, so the table also fixes which kinds share one
// source: three of them share Daily.
TEST(ReportKinds, TableAndNames)
{
    struct Row {
        const char* Name;
        const char* ListFile;
        const char* Menu;
        const char* Prefix;
        ReportSource Source;
        const char* Title;
    };
    const Row rows[] = {
        {"XRPT", "XRpt.txt", "mnuDailyRpt", "upXRpt", ReportSource::Daily, "Daily report"},
        {"XPLURPT", "XPLURpt.txt", "mnuPLURpt", "upXPLU", ReportSource::Plu, "PLU report"},
        {"DEPRPT", "DepRpt.txt", "mnuDeptRpt", "upDepRpt", ReportSource::Department, "Department report"},
        {"RECYRPT", "RecyRpt.txt", "mnuRecyRpt", "RecyRpt", ReportSource::Recycling, "Recycling report"},
        {"CLERKRPT", "ClerkRpt.txt", "mnuClerkRpt", "upCRpt", ReportSource::Daily, "Cashier report"},
        {"DRAWERRPT", "DrawerRpt.txt", "mnuCashRpt", "upDRpt", ReportSource::Daily, "Cash report"},
    };
    ASSERT_EQ(ReportKinds().size(), std::size(rows));
    for (std::size_t i = 0; i < std::size(rows); ++i) {
        const auto& info = ReportKinds()[i];
        SCOPED_TRACE(rows[i].Name);
        EXPECT_STREQ(info.Name, rows[i].Name);
        EXPECT_STREQ(info.ListFile, rows[i].ListFile);
        EXPECT_STREQ(info.MenuName, rows[i].Menu);
        EXPECT_STREQ(info.Prefix, rows[i].Prefix);
        EXPECT_EQ(info.Source, rows[i].Source);
        EXPECT_EQ(ReportTitle(info.Kind), rows[i].Title);
    }
    // ParseReportKind ignores case but matches whole names only. A trailing space ("XRPT "), a
    // longer word ("XRPTX"), a shorter one ("PLU"), the empty string and "all" each give no kind.
    EXPECT_EQ(ParseReportKind("xrpt"), ReportKind::XRpt);
    EXPECT_EQ(ParseReportKind("XPluRpt"), ReportKind::XPluRpt);
    EXPECT_EQ(ParseReportKind("drawerRPT"), ReportKind::DrawerRpt);
    for (const char* none : {"", "XRPT ", "PLU", "XRPTX", "all"})
        EXPECT_FALSE(ParseReportKind(none)) << none;
    EXPECT_STREQ(ReportSourceTitle(ReportSource::Recycling), "Upload recycling report");
    // The expected sizes come to 256 + 429 × 238 = 102358 bytes when the flag is false and 256 +
    // 500 × 228 = 114256 bytes when it is true.
    EXPECT_EQ(ReportFileSize(ReportSource::Plu, false), 256u + 429u * 238u);
    EXPECT_EQ(ReportFileSize(ReportSource::Plu, true), 256u + 500u * 228u);
}

// Each test gets its own empty home with the report directory already created. The fake clock is
// handed to MakeReportFileName, so waits are recorded in clock.Waits instead of slept.
class ReportFileNames : public ::testing::Test {
protected:
    void SetUp() override
    {
        home = FreshDir("names");
        dirs = ProgramDirsAt(home);
        fs::create_directories(dirs.DuFileDir);
    }
    void TearDown() override { fs::remove_all(home); }

    fs::path Make(const std::string& prefix = "upXRpt")
    {
        // Clearing first means a test that reads error sees only the message of the last call.
        error.clear();
        return MakeReportFileName(dirs, prefix, error, clock.Clock());
    }

    fs::path home;
    ProgramDirs dirs;
    FakeReportClock clock;
    std::string error;
};

TEST_F(ReportFileNames, NameCarriesTheNextSecondInTheDayDirectory)
{
    // Asking at 13:05:59.400 gives one wait to 13:06:00, so the stamp is 130600. The day directory
    // 20240315 is created along the way.
    clock.Now = LocalPoint(2024, 3, 15, 13, 5, 59, 400);
    EXPECT_EQ(Make(), dirs.DuFileDir / "20240315" / "upXRpt_240315_130600.hex");
    EXPECT_TRUE(fs::is_directory(dirs.DuFileDir / "20240315"));
    EXPECT_EQ(clock.Waits, std::vector{LocalPoint(2024, 3, 15, 13, 6, 0)}) << "one wait, to the next whole second";

    // Asked again within that second: the next name waits for the second after.
    EXPECT_EQ(Make("RecyRpt"), dirs.DuFileDir / "20240315" / "RecyRpt_240315_130601.hex");
    EXPECT_EQ(Make("RecyRpt"), dirs.DuFileDir / "20240315" / "RecyRpt_240315_130602.hex");
}

// The first free second is taken by an existing file, so the name moves on to 130601 after a
// second wait, two waits in all.
TEST_F(ReportFileNames, WaitsAgainForATakenNameOrAnEarlyWakeUp)
{
    clock.Now = LocalPoint(2024, 3, 15, 13, 5, 59, 0);
    fs::create_directories(dirs.DuFileDir / "20240315");
    WriteFile(dirs.DuFileDir / "20240315" / "upXRpt_240315_130600.hex", "taken");
    EXPECT_EQ(Make().filename(), "upXRpt_240315_130601.hex");
    EXPECT_EQ(clock.Waits.size(), 2u);

    // A wait that ends early is followed by another wait, not by a busy loop.
    clock.Waits.clear();
    // From 14:00:00.000 the target second is 14:00:01. Three waits are recorded, and the first and
    // last have the same target: each early return waits again for that same second instead of
    // taking a later one.
    clock.Now = LocalPoint(2024, 3, 15, 14, 0, 0, 0);
    clock.Step = std::chrono::milliseconds(400);
    EXPECT_EQ(Make().filename(), "upXRpt_240315_140001.hex");
    EXPECT_EQ(clock.Waits.size(), 3u);
    EXPECT_EQ(clock.Waits.front(), clock.Waits.back());
}

TEST_F(ReportFileNames, DayDirectoryIsTheDayTheNameWasAskedFor)
{
    // At 23:59:59.500 the stamp rolls over to the 16th. The file still goes in the 15th's
    // directory, the day on which the name was asked for.
    clock.Now = LocalPoint(2024, 3, 15, 23, 59, 59, 500);
    EXPECT_EQ(Make(), dirs.DuFileDir / "20240315" / "upXRpt_240316_000000.hex");
}

TEST_F(ReportFileNames, AnImmediateNameIsNeverEarlierThanOneAlreadyInTheDay)
{
    // A run in the same second wrote the daily report; its cashier report was never fetched.
    clock.Now = LocalPoint(2024, 3, 15, 18, 30, 0, 200);
    // At 18:30:00.200 the newest name in the day is already 183001. The cashier name therefore
    // gets 183001, not the clock's 183000. The daily name cannot reuse its own taken 183001, so it
    // gets 183002. No wait is recorded, because NewReportFileName does not sleep.
    const fs::path day = dirs.DuFileDir / "20240315";
    fs::create_directories(day);
    WriteFile(day / "upXRpt_240315_183000.hex", "run 1");
    WriteFile(day / "upXRpt_240315_183001.hex", "run 2, moved on");
    EXPECT_EQ(NewReportFileName(dirs, "upCRpt", error, clock.Clock()).filename(), "upCRpt_240315_183001.hex");
    EXPECT_EQ(NewReportFileName(dirs, "upXRpt", error, clock.Clock()).filename(), "upXRpt_240315_183002.hex");
    EXPECT_TRUE(clock.Waits.empty());
    // In a day of its own the name is the clock's.
    clock.Now = LocalPoint(2024, 3, 16, 8, 0, 0, 0);
    // With no files yet for the 16th, the stamp is the clock's own 080000.
    EXPECT_EQ(NewReportFileName(dirs, "upCRpt", error, clock.Clock()), dirs.DuFileDir / "20240316" / "upCRpt_240316_080000.hex");
}

TEST(ReportFileName, TheNextNameIsTheNextSecondsOfTheSameScheme)
{
    // NextReportFileName adds one second to the stamp and keeps the prefix and directory. The date
    // carries over: a day's end goes to the next day, the year's end to 250101, and 28 February
    // 2024 to the 29th. A name whose stamp has a letter in it, a name with no stamp, a ".txt" name
    // or an empty name gives an empty path.
    const fs::path day = "/h/duFile/20240315";
    EXPECT_EQ(NextReportFileName(day / "upXRpt_240315_130600.hex"), day / "upXRpt_240315_130601.hex");
    EXPECT_EQ(NextReportFileName(day / "RecyRpt_240315_235959.hex"), day / "RecyRpt_240316_000000.hex");
    EXPECT_EQ(NextReportFileName(day / "upXPLU_241231_235959.hex"), day / "upXPLU_250101_000000.hex");
    EXPECT_EQ(NextReportFileName(day / "upDRpt_240228_235959.hex"), day / "upDRpt_240229_000000.hex");
    for (const char* odd : {"upXRpt_2403a5_130600.hex", "upXRpt.hex", "x_240315_130600.txt", ""})
        EXPECT_TRUE(NextReportFileName(day / odd).empty()) << odd;
}

TEST_F(ReportFileNames, ANewFileIsWrittenOnlyUnderAFreeName)
{
    // WriteNewFileAtomically never replaces a file. A second write to the same name reports Exists
    // and leaves "first" in place. Writing onto a directory or into a missing directory reports
    // Failed.
    const fs::path file = home / "new.hex";
    std::string failure;
    EXPECT_EQ(WriteNewFileAtomically(file, "first", failure), NewFileResult::Written);
    EXPECT_EQ(WriteNewFileAtomically(file, "second", failure), NewFileResult::Exists);
    EXPECT_EQ(ReadFile(file), "first");
    fs::create_directory(home / "dir");
    EXPECT_EQ(WriteNewFileAtomically(home / "dir", "x", failure), NewFileResult::Failed);
    EXPECT_EQ(WriteNewFileAtomically(home / "no" / "such.hex", "x", failure), NewFileResult::Failed);
    // No temporary is left behind.
    std::vector<std::string> names;
    // The listing must hold only the entries the test made plus duFile from SetUp. Any temporary
    // left by the four writes would show up here.
    for (const auto& entry : fs::directory_iterator(home))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"dir", "duFile", "new.hex"}));
}

TEST_F(ReportFileNames, DayDirectoryThatCannotBeCreated)
{
    // A regular file where the report directory should be makes the day directory impossible to
    // create. The result is an empty path with the quoted first line of the error, and no wait is
    // recorded, so the directory is handled before any waiting.
    clock.Now = LocalPoint(2024, 3, 15, 13, 0, 0);
    fs::remove_all(dirs.DuFileDir);
    WriteFile(dirs.DuFileDir, "a file where duFile should be");
    EXPECT_TRUE(Make().empty());
    EXPECT_EQ(error.substr(0, error.find('\n')), "Cannot create report directory.");
    EXPECT_TRUE(clock.Waits.empty());
}

TEST_F(ReportFileNames, SystemClockSleepsUntilTheNextSecond)
{
    // Thread CPU time is measured around the real-clock call to tell sleeping from spinning.
    timespec cpuBefore{};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &cpuBefore);
    const auto asked = std::chrono::system_clock::now();
    // No clock is passed here, so the call runs on the system clock.
    const fs::path name = MakeReportFileName(dirs, "upXRpt", error);
    const auto returned = std::chrono::system_clock::now();
    timespec cpuAfter{};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &cpuAfter);

    ASSERT_FALSE(name.empty()) << error;
    // For a request at 13:05:59.4, nextSecond is 13:06:00, and the call may not return before it.
    const auto nextSecond = std::chrono::floor<std::chrono::seconds>(asked) + std::chrono::seconds(1);
    EXPECT_GE(returned, nextSecond);
    const std::tm stamp = LocalTime(nextSecond);
    char expected[32];
    std::snprintf(expected, sizeof expected, "_%02d%02d%02d.hex", stamp.tm_hour, stamp.tm_min, stamp.tm_sec);
    const std::string text = name.filename().string();
    // The last 11 characters are "_HHMMSS.hex". The test checks them with ≥ because the name may
    // land on a later second than the expected one, never an earlier one.
    EXPECT_GE(text.substr(text.size() - 11), std::string(expected)) << text;
    // It slept: a busy wait would burn a good part of the second.
    const double cpu = static_cast<double>(cpuAfter.tv_sec - cpuBefore.tv_sec) +
                       static_cast<double>(cpuAfter.tv_nsec - cpuBefore.tv_nsec) / 1e9;
    // The bound of 0.1 s of CPU time holds only if the wait sleeps; a spin until the next second
    // would use a good part of that second.
    EXPECT_LT(cpu, 0.1);
}

// The six columns in the order FormatReportList writes them, with CRLF line ends.
const std::string kHeader = "RECV_ID\tRECV_KODOID\tRECV_FILE\tRECV_ST\tRECV_END\tUDP_STA\r\n";

TEST(ReportListFile, ColumnsAreMatchedByNameAndWrittenInFieldOrder)
{
    // Header names are matched without regard to case, so "recv_id" fills RECV_ID. The unknown
    // NOTE column is dropped, and columns the file lacks come out empty.
    const std::string file = "RECV_FILE\tNOTE\trecv_id\tUDP_STA\tRECV_KODOID\r\n"
                             "/r/duFile/20240315/upXRpt_240315_130600.hex\tanything\t7\t\t1\r\n"
                             "/r/duFile/20240316/upXRpt_240316_090000.hex\t\t3\tOK\t\r\n";
    ReportList list;
    std::string error;
    ASSERT_TRUE(ParseReportList(file, list, error)) << error;
    ASSERT_EQ(list.Size(), 2u);
    EXPECT_TRUE(list.IsOpen());
    EXPECT_EQ(list.Entries()[0], (ReportEntry{7, 1, "/r/duFile/20240315/upXRpt_240315_130600.hex", "", "", ""}));
    // An empty RECV_KODOID field becomes no value rather than 0, and it is written back as an
    // empty field.
    EXPECT_EQ(list.Entries()[1], (ReportEntry{3, std::nullopt, "/r/duFile/20240316/upXRpt_240316_090000.hex", "", "", "OK"}));
    EXPECT_EQ(list.Current(), 0);
    EXPECT_EQ(FormatReportList(list), kHeader +
                                          "7\t1\t/r/duFile/20240315/upXRpt_240315_130600.hex\t\t\t\r\n"
                                          "3\t\t/r/duFile/20240316/upXRpt_240316_090000.hex\t\t\tOK\r\n");
}

TEST(ReportListFile, IdsOfTheFileAreKeptAndNewOnesAreUnique)
{
    struct Case {
        const char* Name;
        std::string Text;
        std::vector<std::int64_t> Ids;
        std::int64_t Next;
    };
    // Ids read from the file are kept in file order, and the next id is one above the largest. For
    // stored ids 4, 9 and 2 that gives 10. In the second case the largest is 5: the line with no
    // id gets 6, the repeated 5 on the third line gets 7, and the next id is 8. With no id column
    // the entries are numbered from 1. A blank line adds no entry.
    const Case cases[] = {
        {"stored ids", kHeader + "4\t1\t/a\t\t\t\r\n9\t1\t/b\t\t\t\r\n2\t1\t/c\t\t\t\r\n", {4, 9, 2}, 10},
        {"missing and repeated ids", kHeader + "\t1\t/a\t\t\t\r\n5\t1\t/b\t\t\t\r\n5\t1\t/c\t\t\t\r\n", {6, 5, 7}, 8},
        {"no id column, LF only", "RECV_FILE\n/a\n\n/b\n", {1, 2}, 3},
        {"header only", kHeader, {}, 1},
        {"empty file", "", {}, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        ReportList list;
        std::string error;
        ASSERT_TRUE(ParseReportList(c.Text, list, error)) << error;
        std::vector<std::int64_t> ids;
        for (const auto& e : list.Entries())
            ids.push_back(e.RecvId);
        EXPECT_EQ(ids, c.Ids);
        EXPECT_EQ(list.NextId(), c.Next);
        // Append returns the id it gave. It also makes the new entry current, which is then the
        // index of the last entry.
        EXPECT_EQ(list.Append({}), c.Next);
        EXPECT_EQ(list.Current(), static_cast<int>(ids.size()));
    }
}

TEST(ReportListFile, AListThatLostItsHeaderKeepsItsFirstEntry)
{
    // The first line holds entry data rather than names, so it is kept as an entry. Writing the
    // list out adds the standard header above both entries.
    const std::string entries = "4\t1\t/a\t\t\t\r\n9\t1\t/b\t\t\t\r\n";
    ReportList list;
    std::string error;
    ASSERT_TRUE(ParseReportList(entries, list, error)) << error;
    ASSERT_EQ(list.Size(), 2u);
    EXPECT_EQ(list.Entries()[0], (ReportEntry{4, 1, "/a", "", "", ""}));
    // The next writing puts the header back and keeps both.
    EXPECT_EQ(FormatReportList(list), kHeader + entries);
    // A header of unknown names is still a header.
    ASSERT_TRUE(ParseReportList("NOTE\tOTHER\r\n1\t2\r\n", list, error));
    EXPECT_EQ(list.Size(), 1u);
    EXPECT_EQ(list.Entries()[0].RecvFile, "");
}

TEST(ReportListFile, NoIdAboveTheLargestIsEverGiven)
{
    // When the largest allowed id is already in use, no id is left to give. An entry with no id
    // therefore fails the whole parse at that line, and an id one above the limit is refused too.
    const std::string top = std::to_string(kLargestReportId);
    ReportList list;
    std::string error;
    ASSERT_TRUE(ParseReportList(kHeader + top + "\t1\t/a\t\t\t\r\n", list, error)) << error;
    EXPECT_FALSE(list.HasRoom());
    // An entry without an id would get one the reader refuses: the file is refused instead.
    EXPECT_FALSE(ParseReportList(kHeader + top + "\t1\t/a\t\t\t\r\n\t1\t/b\t\t\t\r\n", list, error));
    EXPECT_NE(error.find("line 3: no RECV_ID"), std::string::npos) << error;
    EXPECT_FALSE(ParseReportList(kHeader + std::to_string(kLargestReportId + 1) + "\t1\t/a\t\t\t\r\n", list, error));

    // The store refuses the entry, and the list file stays readable.
    const fs::path home = FreshDir("full-list");
    // The store refuses the append before touching the file. A second store over the same
    // directory can still open it with its one entry.
    ReportListStore store(home);
    WriteFile(store.FileOf(ReportKind::XRpt), kHeader + top + "\t1\t/a\t\t\t\r\n");
    EXPECT_FALSE(store.HasRoom(ReportKind::XRpt, error));
    EXPECT_FALSE(store.Append(ReportKind::XRpt, "/b", error));
    EXPECT_EQ(error, store.FileOf(ReportKind::XRpt).string() + ": the list holds the largest report id, " + top +
                         "; no report can be added to it");
    ReportListStore again(home);
    ASSERT_NE(again.Open(ReportKind::XRpt, error), nullptr) << error;
    EXPECT_EQ(again.List(ReportKind::XRpt).Size(), 1u);
    fs::remove_all(home);
}

TEST(ReportListFile, AFieldThatIsNotANumberLeavesTheListAsItWas)
{
    ReportList list;
    list.SetOpen(true);
    list.Append({0, 1, "/kept", "", "", ""});
    std::string error;
    for (const char* bad : {"x7\t1\t/a\t\t\t\r\n", "7\tone\t/a\t\t\t\r\n", "-2\t1\t/a\t\t\t\r\n"}) {
        EXPECT_FALSE(ParseReportList(kHeader + "1\t1\t/ok\t\t\t\r\n" + bad, list, error)) << bad;
        EXPECT_NE(error.find("line 3"), std::string::npos) << error;
        ASSERT_EQ(list.Size(), 1u);
        EXPECT_EQ(list.Entries()[0].RecvFile, "/kept");
    }
}

// Keeps each report kind's list file under home/Data, in a fresh home for each test.
class ReportListsOnDisk : public ::testing::Test {
protected:
    void SetUp() override
    {
        home = FreshDir("lists");
        fs::create_directories(home / "Data");
    }
    void TearDown() override { fs::remove_all(home); }
    fs::path ListFile(const char* name) const { return home / "Data" / name; }

    fs::path home;
    std::string error;
};

TEST_F(ReportListsOnDisk, EveryChangeIsWrittenAtOnce)
{
    // The old file has an extra OLD column and no second column. After one append the whole file
    // is rewritten in the standard layout: OLD is gone, the old entries keep ids 4 and 9 with an
    // empty second field, and the new entry gets 10 (9 + 1) with a second field of 1.
    WriteFile(ListFile("XRpt.txt"), "RECV_ID\tRECV_FILE\tOLD\r\n4\t/r/a.hex\tx\r\n9\t/r/b.hex\ty\r\n");
    {
        ReportListStore lists(home / "Data");
        ASSERT_TRUE(lists.Append(ReportKind::XRpt, "/r/c.hex", error)) << error;
        EXPECT_EQ(ReadFile(ListFile("XRpt.txt")),
                  kHeader + "4\t\t/r/a.hex\t\t\t\r\n9\t\t/r/b.hex\t\t\t\r\n10\t1\t/r/c.hex\t\t\t\r\n");
        EXPECT_FALSE(fs::exists(ListFile("DepRpt.txt"))) << "a list not used is not written";
    }
    // The next run finds the same ids; deleting writes the list too.
    ReportListStore lists(home / "Data");
    ReportList* list = lists.Open(ReportKind::XRpt, error);
    ASSERT_NE(list, nullptr) << error;
    ASSERT_TRUE(list->SetCurrentId(9));
    // Deleting the current entry (id 9) writes the file at once. The entry after it, id 10,
    // becomes current.
    ASSERT_TRUE(lists.DeleteCurrent(ReportKind::XRpt, error)) << error;
    EXPECT_EQ(ReadFile(ListFile("XRpt.txt")), kHeader + "4\t\t/r/a.hex\t\t\t\r\n10\t1\t/r/c.hex\t\t\t\r\n");
    EXPECT_EQ(list->CurrentEntry()->RecvId, 10);
    // After the append, the new entry, id 11, is current.
    ASSERT_TRUE(lists.Append(ReportKind::XRpt, "/r/d.hex", error));
    EXPECT_EQ(list->CurrentEntry()->RecvId, 11);
}

TEST_F(ReportListsOnDisk, AListThatCannotBeReadIsNeverWrittenOver)
{
    const std::string broken = kHeader + "1\t1\t/r/a.hex\t\t\t\r\nseven\t1\t/r/b.hex\t\t\t\r\n";
    WriteFile(ListFile("DepRpt.txt"), broken);
    ReportListStore lists(home / "Data");
    EXPECT_EQ(lists.Open(ReportKind::DepRpt, error), nullptr);
    EXPECT_NE(error.find("DepRpt.txt"), std::string::npos) << error;
    EXPECT_FALSE(lists.Append(ReportKind::DepRpt, "/r/c.hex", error));
    EXPECT_TRUE(lists.SaveOpenLists(error));
    EXPECT_EQ(ReadFile(ListFile("DepRpt.txt")), broken);

    // A path that would break the file's lines is refused.
    EXPECT_FALSE(lists.Append(ReportKind::XRpt, "/r/a\tb.hex", error));
    EXPECT_TRUE(lists.List(ReportKind::XRpt).Empty());
}

TEST_F(ReportListsOnDisk, TheEndOfARunWritesOnlyAListWhoseWritingFailed)
{
    ReportListStore lists(home / "Data");
    ASSERT_TRUE(lists.Append(ReportKind::DepRpt, "/r/d.hex", error)) << error;
    // A directory in the way of an open list: the entry stays in memory, the list is unsaved.
    ASSERT_NE(lists.Open(ReportKind::XRpt, error), nullptr) << error;
    // A directory now stands where XRpt.txt would be written. The append fails, but its entry
    // stays in memory and the list is marked unsaved. The department list, already written at its
    // change, is not marked.
    fs::create_directory(ListFile("XRpt.txt"));
    EXPECT_FALSE(lists.Append(ReportKind::XRpt, "/r/x.hex", error));
    EXPECT_TRUE(lists.Unsaved(ReportKind::XRpt));
    EXPECT_FALSE(lists.Unsaved(ReportKind::DepRpt));
    // SaveUnsavedLists fails while the directory is still in the way.
    EXPECT_FALSE(lists.SaveUnsavedLists(error));
    // Meanwhile another process adds to the department list.
    const std::string other = kHeader + "1\t1\t/r/d.hex\t\t\t\r\n2\t1\t/r/other.hex\t\t\t\r\n";
    // The other process's department list must survive: SaveUnsavedLists writes XRpt alone and
    // clears its unsaved mark.
    WriteFile(ListFile("DepRpt.txt"), other);
    fs::remove(ListFile("XRpt.txt"));
    ASSERT_TRUE(lists.SaveUnsavedLists(error)) << error;
    EXPECT_EQ(ReadFile(ListFile("XRpt.txt")), kHeader + "1\t1\t/r/x.hex\t\t\t\r\n");
    EXPECT_EQ(ReadFile(ListFile("DepRpt.txt")), other) << "a list written at its last change is left alone";
    EXPECT_FALSE(lists.Unsaved(ReportKind::XRpt));
}

// A window holds the list open while plumctl processes add to the same file:
// nobody's entries are lost, ids stay unique, and the window's next change
// (or its list view, refreshed) shows what the others wrote.
TEST_F(ReportListsOnDisk, ProcessesChangingOneListKeepEachOthersEntries)
{
    // The list starts with ids 1 and 2. The window's store reads it before any child process
    // starts.
    WriteFile(ListFile("XRpt.txt"), kHeader + "1\t1\t/r/first.hex\t\t\t\r\n2\t1\t/r/second.hex\t\t\t\r\n");
    ReportListStore window(home / "Data");
    ASSERT_NE(window.Open(ReportKind::XRpt, error), nullptr) << error;

    // Expected final count: 2 starting entries, minus the one the window deletes, plus the one it
    // adds, plus 4 × 20 = 80 appends from the children, giving 82.
    constexpr int kProcesses = 4;
    constexpr int kEach = 20;
    std::vector<pid_t> children;
    for (int p = 0; p < kProcesses; ++p) {
        const pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        // Each child appends 20 times, each time through a new store, so every append starts from
        // a fresh read of the file. _exit ends the child without running atexit handlers or
        // flushing the parent's stdio buffers a second time. The exit code carries whether every
        // append succeeded.
        if (pid == 0) {
            bool ok = true;
            for (int i = 0; i < kEach; ++i) {
                ReportListStore plumctl(home / "Data"); // a fresh process reads the list once
                std::string failure;
                ok = plumctl.Append(ReportKind::XRpt, "/r/p" + std::to_string(p) + "-" + std::to_string(i) + ".hex", failure) && ok;
            }
            ::_exit(ok ? 0 : 1);
        }
        children.push_back(pid);
    }
    // The window deletes an entry and adds one while they run.
    ASSERT_TRUE(window.List(ReportKind::XRpt).SetCurrentId(1));
    ASSERT_TRUE(window.DeleteCurrent(ReportKind::XRpt, error)) << error;
    ASSERT_TRUE(window.Append(ReportKind::XRpt, "/r/window.hex", error)) << error;
    for (pid_t pid : children) {
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }

    ReportList onDisk;
    ASSERT_TRUE(LoadReportList(ListFile("XRpt.txt"), onDisk, error)) << error;
    std::set<std::string> files;
    std::set<std::int64_t> ids;
    for (const auto& entry : onDisk.Entries()) {
        files.insert(entry.RecvFile);
        ids.insert(entry.RecvId);
    }
    EXPECT_EQ(onDisk.Size(), 2u + kProcesses * kEach);
    // Ids are compared as a set against the entry count, so any duplicate id between processes
    // shows up as a shortfall.
    EXPECT_EQ(ids.size(), onDisk.Size()) << "ids are unique";
    EXPECT_FALSE(files.count("/r/first.hex"));
    EXPECT_TRUE(files.count("/r/second.hex") && files.count("/r/window.hex") && files.count("/r/p3-19.hex"));

    // The window's view of the list, read again, is the file's.
    ASSERT_NE(window.Refresh(ReportKind::XRpt, error), nullptr) << error;
    EXPECT_EQ(window.List(ReportKind::XRpt).Entries(), onDisk.Entries());
    // and the end of its run writes nothing over it.
    ASSERT_TRUE(window.SaveOpenLists(error)) << error;
    ReportList after;
    ASSERT_TRUE(LoadReportList(ListFile("XRpt.txt"), after, error)) << error;
    EXPECT_EQ(after.Entries(), onDisk.Entries());
}

TEST(TextSubstitution, OnlyTheFirstPlaceholderIsReplaced)
{
    struct Case {
        const char* Text;
        const char* Value;
        const char* Expected;
    };
    // SubstituteFirst puts the value in place of the first "%s" only. Any other % sequence in the
    // text is kept as written, and % signs in the value are copied literally, never expanded. Text
    // with no "%s", or with a lone "%" at the end, is returned unchanged.
    const Case cases[] = {
        {"File %s not exists", "/tmp/a.hex", "File /tmp/a.hex not exists"},
        {"File %s not exists", "/tmp/%s%n%x%%.hex", "File /tmp/%s%n%x%%.hex not exists"},
        {"%n%x %s and %s %d%%", "/p", "%n%x /p and %s %d%%"},
        {"No placeholder %d", "/p", "No placeholder %d"},
        {"ends in %", "/p", "ends in %"},
        {"%s", "", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SubstituteFirst(c.Text, c.Value), c.Expected) << c.Text;
}

TEST_F(ReportListsOnDisk, ShowAndDeleteOfTheCurrentEntry)
{
    TestUserInterface ui;
    Texts texts;
    // Both the message text and the missing path contain %s, %n and %x. The expected message shows
    // that only the first %s was replaced and nothing else was formatted.
    texts.sFileNoExists = "%x Datei %s fehlt %n";
    ReportListStore lists(home / "Data");
    const fs::path present = home / "here.hex";
    const fs::path missing = home / "gone%s%n%x.hex";
    WriteFile(present, "report");

    // An empty list: no message, no question.
    EXPECT_FALSE(BeginReportShow(*lists.Open(ReportKind::XRpt, error), ui, texts));
    EXPECT_FALSE(DeleteReportEntry(lists, ReportKind::XRpt, ui, texts));
    EXPECT_TRUE(ui.Messages.empty());
    EXPECT_TRUE(ui.Questions.empty());

    ASSERT_TRUE(lists.Append(ReportKind::XRpt, present, error));
    ASSERT_TRUE(lists.Append(ReportKind::XRpt, missing, error));
    // After two appends the current entry is the last one, the missing file. Showing it fails and
    // raises the missing-file message.
    EXPECT_FALSE(BeginReportShow(lists.List(ReportKind::XRpt), ui, texts));
    EXPECT_EQ(ui.Messages, std::vector<std::string>{"%x Datei " + missing.string() + " fehlt %n"});

    lists.List(ReportKind::XRpt).SetCurrent(0);
    const auto shown = BeginReportShow(lists.List(ReportKind::XRpt), ui, texts);
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->Id, 1);
    // FileLabelText writes the id, two spaces, then the path.
    EXPECT_EQ(FileLabelText(shown->Id, shown->File), "1  " + present.string());

    // The first delete is answered No and changes nothing. The second is answered Yes and removes
    // entry 1. Both ask the same question, and the list file is rewritten with only id 2.
    ui.Answers = {Answer::No, Answer::Yes};
    EXPECT_FALSE(DeleteReportEntry(lists, ReportKind::XRpt, ui, texts));
    EXPECT_EQ(lists.List(ReportKind::XRpt).Size(), 2u);
    EXPECT_TRUE(DeleteReportEntry(lists, ReportKind::XRpt, ui, texts));
    EXPECT_EQ(ui.Questions, (std::vector<std::string>(2, "Are you sure you want to delete this record")));
    EXPECT_EQ(ReadFile(ListFile("XRpt.txt")), kHeader + "2\t1\t" + missing.string() + "\t\t\t\r\n");
    EXPECT_TRUE(fs::exists(present)) << "Delete removes the entry, never the file";
}

} // namespace
} // namespace plu::test
