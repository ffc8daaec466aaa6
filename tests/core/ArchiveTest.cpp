// The report archive's safekeeping: the manifest that shows tampering, the
// daily reports' gaps, collect against the simulated register, and backups
// that refuse to restore what is not sound.
#include "tests/core/FakeReportClock.h"
#include "tests/core/SimulatorFixture.h"
#include "tests/core/TestFiles.h"
#include "archive/ArchiveCheck.h"
#include "archive/ArchiveManifest.h"
#include "archive/Backup.h"
#include "archive/Collect.h"
#include "reports/DailyGaps.h"
#include "reports/ReportContext.h"
#include "reports/ReportListStore.h"
#include "sim/Sales.h"
#include "transfer/RegisterState.h"

#include "archive/Sha256.h"
#include "shell/AtomicFile.h"

#include <archive.h>
#include <archive_entry.h>

#include <algorithm>
#include <functional>
#include <sstream>
#include <sys/wait.h>

namespace plu::test {
namespace {
namespace fs = std::filesystem;

TEST(DailyGaps, NamesGapsAndStepsBack)
{
    struct Case {
        std::vector<DailyNumber> Reports;
        std::vector<std::string> Lines;
    } cases[] = {
        {{{41, "2026-11-02"}, {41, "2026-11-02"}, {42, "2026-11-03"}}, {}},
        {{{40, "2026-11-02"}, {44, "2026-11-06"}}, {"XRPT gap: reports 41 to 43 missing between 2026-11-02 and 2026-11-06"}},
        {{{40, "2026-11-02"}, {42, "2026-11-04"}}, {"XRPT gap: report 41 missing between 2026-11-02 and 2026-11-04"}},
        {{{41, "2026-11-05"}, {12, "2026-11-06"}, {13, "2026-11-07"}},
         {"XRPT goes back: report 12 on 2026-11-06 after report 41 on 2026-11-05"}},
        {{}, {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DailyGapLines(c.Reports), c.Lines);
}

// A program directory with three listed report files and their manifest.
class ArchiveDir : public ::testing::Test {
protected:
    void SetUp() override
    {
        home = FreshDir("archive");
        dirs = ProgramDirsAt(home);
        ASSERT_TRUE(CreateWorkDirs(dirs));
        ReportListStore lists(dirs.DataDir);
        std::string error;
        for (int i = 0; i < 3; ++i) {
            const fs::path file = dirs.DuFileDir / "20261102" / ("upXRpt_261102_22000" + std::to_string(i) + ".hex");
            fs::create_directories(file.parent_path());
            Bytes bytes(600, static_cast<std::uint8_t>(i));
            bytes[46] = 0x00, bytes[47] = 0x00, bytes[48] = static_cast<std::uint8_t>(0x41 + i); // report 41, 42, 43
            WriteFile(file, std::string(bytes.begin(), bytes.end()));
            ASSERT_TRUE(lists.Append(ReportKind::XRpt, file, error)) << error;
            files.push_back(file);
        }
        std::ofstream(home / "SYSTEM.CFG") << "[Comm]\r\nPort=2\r\n";
    }
    void TearDown() override { fs::remove_all(home); }

    fs::path home;
    ProgramDirs dirs;
    std::vector<fs::path> files;
};

TEST_F(ArchiveDir, AnArchiveWithoutManifestIsAdoptedThenEveryChangeShows)
{
    ArchiveCheckResult first = CheckArchive(dirs);
    EXPECT_EQ(first.Adopted, "archive adopted: 3 report files recorded in Data/ARCHIVE.SHA256");
    EXPECT_TRUE(first.Sound()) << ::testing::PrintToString(first.Problems);
    EXPECT_EQ(CheckArchive(dirs).Adopted, "") << "adopted once";

    const std::string manifest = ReadFile(ManifestPath(dirs));
    const std::string report = ReadFile(files[1]);
    const std::string rel1 = "duFile/20261102/upXRpt_261102_220001.hex";
    auto lines = [&] {
        std::vector<std::string> v;
        std::istringstream in(manifest);
        for (std::string line; std::getline(in, line);)
            v.push_back(line);
        return v;
    }();
    auto join = [](const std::vector<std::string>& v) {
        std::string text;
        for (const auto& l : v)
            text += l + "\n";
        return text;
    };
    struct Case {
        const char* What;
        std::function<void()> Do;
        std::string Problem;
    } cases[] = {
        {"an edited report file", [&] { WriteFile(files[1], "X" + report.substr(1)); },
         "damaged: " + rel1 + " (not the SHA-256 the manifest recorded)"},
        {"a removed report file", [&] { fs::remove(files[1]); },
         "missing: " + rel1 + " (XRPT, recorded in the manifest)"},
        {"a manifest line removed", [&] { auto v = lines; v.erase(v.begin() + 2); WriteFile(ManifestPath(dirs), join(v)); },
         "manifest line 3: the chain breaks here (an entry was edited, removed or moved)"},
        {"two manifest lines swapped", [&] { auto v = lines; std::swap(v[1], v[2]); WriteFile(ManifestPath(dirs), join(v)); },
         "manifest line 2: the chain breaks here (an entry was edited, removed or moved)"},
        {"a report file nobody listed", [&] { WriteFile(dirs.DuFileDir / "20261102" / "upXRpt_261102_230000.hex", report); },
         "unlisted: duFile/20261102/upXRpt_261102_230000.hex (in no list and not in the manifest)"},
        {"a daily report number skipped", [&] {
             std::string r = ReadFile(files[2]); r[48] = 0x45; WriteFile(files[2], r);
             auto v = lines; v.pop_back(); WriteFile(ManifestPath(dirs), join(v));
             std::string error; ASSERT_TRUE(RecordInManifest(dirs, {{ReportKind::XRpt, files[2]}}, error)); },
         "XRPT gap: reports 43 to 44 missing between 2001-01-01 and 2002-02-02"},
    };
    for (const Case& c : cases) {
        c.Do();
        const ArchiveCheckResult result = CheckArchive(dirs);
        EXPECT_TRUE(result.Looked) << c.What;
        EXPECT_TRUE(std::find(result.Problems.begin(), result.Problems.end(), c.Problem) != result.Problems.end())
            << c.What << ": " << ::testing::PrintToString(result.Problems);
        // Back to the sound archive.
        WriteFile(ManifestPath(dirs), manifest);
        for (std::size_t i = 0; i < files.size(); ++i) {
            Bytes bytes(600, static_cast<std::uint8_t>(i));
            bytes[46] = 0x00, bytes[47] = 0x00, bytes[48] = static_cast<std::uint8_t>(0x41 + i);
            WriteFile(files[i], std::string(bytes.begin(), bytes.end()));
        }
        fs::remove(dirs.DuFileDir / "20261102" / "upXRpt_261102_230000.hex");
        ASSERT_TRUE(CheckArchive(dirs).Sound()) << c.What;
    }
}

// A tar file with the members given, as a hand-made backup.
void WriteTar(const fs::path& file, const std::vector<std::pair<std::string, std::string>>& members)
{
    struct archive* a = archive_write_new();
    archive_write_set_format_pax_restricted(a);
    ASSERT_EQ(archive_write_open_filename(a, file.c_str()), ARCHIVE_OK);
    for (const auto& [name, bytes] : members) {
        struct archive_entry* entry = archive_entry_new();
        archive_entry_set_pathname(entry, name.c_str());
        archive_entry_set_size(entry, static_cast<la_int64_t>(bytes.size()));
        archive_entry_set_filetype(entry, AE_IFREG);
        archive_entry_set_perm(entry, 0644);
        archive_write_header(a, entry);
        archive_write_data(a, bytes.data(), bytes.size());
        archive_entry_free(entry);
    }
    archive_write_close(a);
    archive_write_free(a);
}

TEST_F(ArchiveDir, BackupRestoresElsewhereByteForByte)
{
    std::string error;
    ASSERT_TRUE(CheckArchive(dirs).Sound());
    const fs::path backup = home.parent_path() / (home.filename().string() + ".tar.zst");
    ASSERT_TRUE(WriteBackup(dirs, backup, error)) << error;
    const fs::path other = FreshDir("restored");
    const ProgramDirs there = ProgramDirsAt(other);
    const RestoreResult result = RestoreBackup(there, backup, {});
    ASSERT_TRUE(result.Restored) << result.Error;
    EXPECT_EQ(result.ListsRewritten, 1);
    for (const fs::path& file : files)
        EXPECT_EQ(ReadFile(other / file.lexically_relative(home)), ReadFile(file));
    EXPECT_EQ(ReadFile(other / "SYSTEM.CFG"), ReadFile(home / "SYSTEM.CFG"));
    ReportList list;
    ASSERT_TRUE(LoadReportList(there.DataDir / "XRpt.txt", list, error));
    ASSERT_EQ(list.Size(), 3u);
    EXPECT_EQ(list.Entries()[2].RecvFile, (other / "duFile/20261102/upXRpt_261102_220002.hex").string());
    EXPECT_TRUE(CheckArchive(there).Sound()) << ::testing::PrintToString(CheckArchive(there).Problems);

    // Data in the way: refused, then with Force backed up beside it first.
    const RestoreResult refused = RestoreBackup(there, backup, {});
    EXPECT_TRUE(refused.Refused);
    WriteFile(there.DataDir / "extra.PLU", "x");
    RestoreOptions force;
    force.Force = true;
    const RestoreResult forced = RestoreBackup(there, backup, force);
    ASSERT_TRUE(forced.Restored) << forced.Error;
    EXPECT_TRUE(fs::exists(forced.SafetyBackup));
    EXPECT_FALSE(fs::exists(there.DataDir / "extra.PLU")) << "the directory holds what was backed up";
    fs::remove(forced.SafetyBackup);
    fs::remove_all(other);
    fs::remove(backup);
}

TEST_F(ArchiveDir, DamagedOrForgedBackupsAreRefusedBeforeAnythingIsWritten)
{
    std::string error;
    const fs::path good = home / "good.tar.zst";
    ASSERT_TRUE(WriteBackup(dirs, good, error)) << error;
    const std::string bytes = ReadFile(good);
    const std::string report = ReadFile(files[0]);
    const std::string sha = Sha256Hex(report);
    const std::string head = "home\t/x\n";
    struct Case {
        const char* What;
        std::function<void(const fs::path&)> Make;
    } cases[] = {
        {"a byte flipped", [&](const fs::path& f) { std::string b = bytes; b[b.size() / 2] ^= 0x55; WriteFile(f, b); }},
        {"cut short", [&](const fs::path& f) { WriteFile(f, bytes.substr(0, bytes.size() / 2)); }},
        {"not an archive", [&](const fs::path& f) { WriteFile(f, "hello"); }},
        {"a member altered", [&](const fs::path& f) {
             WriteTar(f, {{"BACKUP.SHA256", head + sha + "\t600\tduFile/a.hex\n"}, {"duFile/a.hex", "X" + report.substr(1)}}); }},
        {"a member not in the manifest", [&](const fs::path& f) {
             WriteTar(f, {{"BACKUP.SHA256", head}, {"duFile/a.hex", report}}); }},
        {"a member missing", [&](const fs::path& f) {
             WriteTar(f, {{"BACKUP.SHA256", head + sha + "\t600\tduFile/a.hex\n"}}); }},
        {"a name outside the directory", [&](const fs::path& f) {
             WriteTar(f, {{"BACKUP.SHA256", head + sha + "\t600\tData/../../evil\n"}, {"Data/../../evil", report}}); }},
        {"no manifest", [&](const fs::path& f) { WriteTar(f, {{"duFile/a.hex", report}}); }},
    };
    for (const Case& c : cases) {
        const fs::path bad = home / "bad.tar";
        c.Make(bad);
        const fs::path target = FreshDir("target");
        const RestoreResult result = RestoreBackup(ProgramDirsAt(target), bad, {});
        EXPECT_FALSE(result.Restored) << c.What;
        EXPECT_NE(result.Error.find("damaged"), std::string::npos) << c.What << ": " << result.Error;
        EXPECT_TRUE(fs::is_empty(target)) << c.What;
        EXPECT_FALSE(fs::exists(home.parent_path() / "evil"));
        fs::remove_all(target);
    }
}

TEST_F(ArchiveDir, AFullDiskKillsNoOldBackupAndKeepKeepsTheNewest)
{
    std::string error;
    const fs::path backup = home / "b.tar.zst";
    ASSERT_TRUE(WriteBackup(dirs, backup, error)) << error;
    const std::string before = ReadFile(backup);
    // A file-size limit plays the full disk; the report grows past what it lets a backup hold.
    std::string noise(100000, '\0');
    std::uint32_t seed = 12345;
    for (char& c : noise)
        c = static_cast<char>((seed = seed * 1103515245u + 12345u) >> 24);
    WriteFile(files[0], noise);
    const pid_t child = ::fork();
    if (child == 0) {
        IgnoreFileSizeSignal();
        rlimit limit{16384, 16384};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        std::string e;
        _exit(WriteBackup(dirs, backup, e) ? 0 : 1);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    EXPECT_EQ(WEXITSTATUS(status), 1);
    EXPECT_EQ(ReadFile(backup), before);
    for (const auto& entry : fs::directory_iterator(home))
        EXPECT_FALSE(entry.path().filename().string().starts_with(".b.tar.zst")) << "no temporary file left";
    std::vector<fs::path> dated;
    std::filesystem::path written;
    for (int day = 1; day <= 4; ++day)
        ASSERT_TRUE(WriteDatedBackup(dirs, home / "backups", 3, LocalPoint(2026, 11, day, 22, 0, 0), written, error));
    std::vector<std::string> kept;
    for (const auto& entry : fs::directory_iterator(home / "backups"))
        kept.push_back(entry.path().filename().string());
    std::sort(kept.begin(), kept.end());
    EXPECT_EQ(kept, (std::vector<std::string>{"plumanager-20261102-220000.tar.zst", "plumanager-20261103-220000.tar.zst",
                                              "plumanager-20261104-220000.tar.zst"}));
}

class Collect : public SimulatorFixture {
protected:
    void SetUp() override
    {
        SimulatorFixture::SetUp();
        context.BaudRateIndex = 4;
        names.Now = LocalPoint(2024, 3, 15, 18, 30, 0, 250);
        lists = std::make_unique<ReportListStore>(context.Dirs.DataDir);
        ctx = std::make_unique<ReportContext>(
            ReportContext{context, ui, *link, ecr.Status, ecr.WorkStream, *lists, names.Clock()});
    }
    void TearDown() override
    {
        ctx.reset();
        lists.reset();
        SimulatorFixture::TearDown();
    }
    // The register's date as the link's clock gives it.
    static std::string Today()
    {
        const std::time_t now = std::time(nullptr);
        std::tm local{};
        localtime_r(&now, &local);
        char text[16];
        std::strftime(text, sizeof text, "%Y-%m-%d", &local);
        return text;
    }
    std::vector<std::string> Run(std::vector<ReportKind> kinds = {})
    {
        std::vector<std::string> lines;
        CollectReports(*ctx, kinds, [&](const std::string& line) { lines.push_back(line); });
        return lines;
    }
    RegisterState ecr;
    FakeReportClock names;
    std::unique_ptr<ReportListStore> lists;
    std::unique_ptr<ReportContext> ctx;
};

TEST_F(Collect, ArchivesNewReportsOnceAndRecordsThem)
{
    EXPECT_EQ(Run(), (std::vector<std::string>{"XPLURPT archived 1", "DEPRPT archived 1", "RECYRPT archived 1",
                                               "XRPT archived 1", "CLERKRPT archived 1", "DRAWERRPT archived 1"}));
    EXPECT_EQ(ReadCollectState(context.Dirs)->Result, "ok");
    // Nothing sold meanwhile: the item reports are unchanged; the register
    // counts a report at every reading of its daily totals, so those are new.
    EXPECT_EQ(Run(), (std::vector<std::string>{"XPLURPT unchanged 1", "DEPRPT unchanged 1", "RECYRPT unchanged 1",
                                               "XRPT archived 2", "CLERKRPT archived 2", "DRAWERRPT archived 2"}));
    // Sales, and two readings of the daily totals that never reached the archive.
    simulator.WithState([](sim::RegisterState& state) {
        sim::RingUpReceipts(state, 5, 7);
        std::uint8_t* number = &state.StatusBlock[48];
        *number = static_cast<std::uint8_t>(*number + 2); // the low packed digits, well below 8
        return 0;
    });
    const auto lines = Run({ReportKind::XRpt, ReportKind::DepRpt});
    EXPECT_EQ(lines, (std::vector<std::string>{"DEPRPT archived 2", "XRPT archived 3",
                                               "XRPT gap: reports 7 to 8 missing between " + Today() + " and " +
                                                   Today()}));
    Manifest manifest;
    bool exists = false;
    std::string error;
    ASSERT_TRUE(ReadManifest(context.Dirs, manifest, exists, error));
    EXPECT_EQ(manifest.Entries.size(), 11u);
    EXPECT_TRUE(manifest.Problems.empty());
    const ArchiveCheckResult check = CheckArchive(context.Dirs);
    EXPECT_EQ(check.Files, 11);
    EXPECT_EQ(check.Problems, std::vector<std::string>{lines.back()}) << "only the gap";

    // The window's status line says the state file's summary in its own words.
    Texts words;
    words.sCollectDone = "done %1: %2";
    words.sCollectArchived = "%1 in";
    words.sCollectUnchanged = "%1 same";
    words.sGapReports = "gap %1-%2 (%3, %4)";
    EXPECT_EQ(CollectStatusText(context.Dirs, words), "done " + ReadCollectState(context.Dirs)->Time.substr(0, 16) +
                                                          ": 2 in, 0 same, gap 7-8 (" + Today() + ", " + Today() + ")");
}

// How often the register was asked to open and to end a session.
std::pair<int, int> Sessions(const std::vector<sim::ReceivedMessage>& received)
{
    int connects = 0;
    int disconnects = 0;
    for (const auto& m : received) {
        const LinkRequest request{m.Message[0], static_cast<std::uint16_t>(m.Message[1] | (m.Message[2] << 8))};
        connects += request == kConnectMessage;
        disconnects += request == kDisconnectMessage;
    }
    return {connects, disconnects};
}

TEST_F(Collect, OneSessionForEveryKindAndNoWaitForNames)
{
    // A clean run: one connect, one disconnect, no name waits a second.
    simulator.ClearReceived();
    EXPECT_EQ(Run().size(), 6u);
    EXPECT_EQ(Sessions(simulator.Received()), std::make_pair(1, 1));
    EXPECT_TRUE(names.Waits.empty());
    // Another run in the same second: the daily names are taken and move on.
    EXPECT_EQ(Run({ReportKind::XRpt}), std::vector<std::string>{"XRPT archived 2"});
    const auto& daily = lists->List(ReportKind::XRpt).Entries();
    ASSERT_EQ(daily.size(), 2u);
    EXPECT_EQ(std::filesystem::path(daily[0].RecvFile).filename(), "upXRpt_240315_183000.hex");
    EXPECT_EQ(std::filesystem::path(daily[1].RecvFile).filename(), "upXRpt_240315_183001.hex");

    // A kind whose block read fails ends its session; the next kind opens another.
    simulator.SetHandler(kDeptFetch, [](sim::RegisterState&, const LinkMessage&) { return sim::Reply::Nak(); });
    simulator.ClearReceived();
    auto lines = Run({ReportKind::DepRpt, ReportKind::RecyRpt});
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].rfind("DEPRPT failed: ", 0), 0u) << lines[0];
    EXPECT_EQ(lines[1], "RECYRPT unchanged 1");
    EXPECT_EQ(Sessions(simulator.Received()), std::make_pair(2, 1));
    EXPECT_EQ(ReadCollectState(context.Dirs)->Result, "failed");

    // A disconnect the register does not take: what came in stays archived,
    // and the run says the session did not end.
    simulator.SetHandler(kDisconnectMessage, [](sim::RegisterState&, const LinkMessage&) { return sim::Reply::Nak(); });
    lines = Run({ReportKind::XRpt});
    EXPECT_EQ(lines, (std::vector<std::string>{"XRPT archived 3", "session: Disconnect...Error!"}));
    EXPECT_EQ(ReadCollectState(context.Dirs)->Result, "failed");
    EXPECT_TRUE(CheckArchive(context.Dirs).Problems.empty());
}

TEST_F(Collect, ARegisterBusyInAnotherProgramIsSaidSo)
{
    test::TestUserInterface otherUi;
    TKodoIBusComm other(otherUi, home / "OTHER.LOG", MakeDeviceResolver(context.Dirs.SystemCfg()));
    other.CommName = "COM2";
    ASSERT_TRUE(other.OpenPort());
    const auto lines = Run();
    EXPECT_EQ(lines.back(), kRegisterBusyText);
    EXPECT_EQ(ReadCollectState(context.Dirs)->Result, "busy");
    other.ClosePort();
}

} // namespace
} // namespace plu::test
