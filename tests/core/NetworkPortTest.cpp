// Network ports: their port strings, why a connection fails, and the register
// commands through Debian's ser2net in front of the simulated register, raw and
// with RFC 2217, including a connection that drops in the middle.
#include "FakeReportClock.h"
#include "Listener.h"
#include "Ser2net.h"
#include "TransferRig.h"

#include "items/ItemTableOps.h"
#include "link/ConnectionTest.h"
#include "link/NetworkPort.h"
#include "link/PortAddress.h"
#include "link/SessionSteps.h"
#include "reports/ReportContext.h"
#include "reports/ReportListStore.h"
#include "reports/ReportCommands.h"
#include "transfer/TransferCommands.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <set>

namespace plu::test {
namespace {

using Clock = std::chrono::steady_clock;

TEST(NetworkPort, PortStringsAreCheckedWithAReason)
{
    struct Case {
        std::string Port;
        std::string Problem; // a part of the reason; empty: fine
    };
    const Case cases[] = {
        {"/dev/ttyUSB0", ""},
        {"/dev/serial/by-id/usb-FTDI_FT232R_USB_UART_A1B2C3-if00-port0", ""},
        {"socket://192.168.1.20:3001", ""},
        {"rfc2217://till-pi.local:3002", ""},
        {"socket://[fe80::1]:3001", ""},
        {"socket://", "the host and the TCP port are missing"},
        {"socket://host", "the TCP port is missing"},
        {"socket://:3001", "the host is missing"},
        {"rfc2217://host:99999", "from 1 to 65535"},
        {"rfc2217://host:0", "from 1 to 65535"},
        {"socket://host:30x1", "from 1 to 65535"},
        {"socket://fe80::1:3001", "IPv6 address goes in brackets"},
        {"socket://[fe80::1]", "the TCP port is missing"},
        {"socket://[zz]:1", "is no IPv6 address"},
        {"socket://a b:1", "is no host name"},
        {"tcp://x", "not a kind of port this program knows"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Port);
        const std::string problem = PortStringProblem(c.Port);
        if (c.Problem.empty())
            EXPECT_EQ(problem, "");
        else
            EXPECT_NE(problem.find(c.Problem), std::string::npos) << problem;
        // The link refuses such a port at its open with the same reason.
        if (!c.Problem.empty()) {
            TestUserInterface ui;
            TKodoIBusComm link(ui, std::filesystem::temp_directory_path() / "plum_ports_DEBUG.LOG",
                               [&c](const std::string&) { return c.Port; });
            EXPECT_FALSE(link.OpenPort());
            EXPECT_EQ(link.LastLinkError().Kind, LinkErrorKind::Refused);
            EXPECT_EQ(link.LastLinkError().Detail, problem);
        }
    }
    std::string reason;
    const auto v6 = ParseNetworkAddress("rfc2217://[fe80::1]:3001", reason);
    ASSERT_TRUE(v6);
    EXPECT_TRUE(v6->Rfc2217);
    EXPECT_EQ(v6->Host, "fe80::1");
    EXPECT_EQ(v6->Display(), "[fe80::1]:3001");
}

TEST(NetworkPort, OpenSaysWhyTheConnectionFailed)
{
    int closedPort = 0;
    {
        Listener gone(AF_INET);
        closedPort = gone.port;
    }
    NetworkPort refused("socket://127.0.0.1:" + std::to_string(closedPort));
    EXPECT_FALSE(refused.Open(9600));
    EXPECT_EQ(refused.LastError().Detail, "Connection refused by 127.0.0.1:" + std::to_string(closedPort));

    // Host names and IPv6 literals reach a listener; the port keeps no one off
    // by itself and tells no queue, so the link locks it and counts line times.
    Listener v4(AF_INET);
    ASSERT_TRUE(v4.ok);
    NetworkPort byName("socket://localhost:" + std::to_string(v4.port));
    EXPECT_TRUE(byName.Open(9600)) << byName.LastError().Detail;
    EXPECT_FALSE(byName.Capabilities().Exclusive);
    EXPECT_FALSE(byName.Capabilities().ReportQueue);
    EXPECT_FALSE(byName.Capabilities().ChangeSpeed);
    EXPECT_TRUE(NetworkPort("rfc2217://localhost:1").Capabilities().ChangeSpeed);
    Listener v6(AF_INET6);
    if (v6.ok) {
        NetworkPort literal("rfc2217://[::1]:" + std::to_string(v6.port));
        EXPECT_TRUE(literal.Open(9600)) << literal.LastError().Detail;
    }

    // A server that takes no more connections: no answer within the time-out.
    v4.Fill();
    NetworkPort silent("socket://127.0.0.1:" + std::to_string(v4.port));
    const auto start = Clock::now();
    EXPECT_FALSE(silent.Open(9600));
    EXPECT_EQ(silent.LastError().Detail, "No answer from 127.0.0.1:" + std::to_string(v4.port));
    EXPECT_LT(Clock::now() - start, std::chrono::milliseconds(NetworkPort::kConnectTimeoutMs + 1000));
}

int OpenDescriptors()
{
    int count = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/fd"))
        ++count;
    return count;
}

// A connect nobody answers is waited for as the link's other waits are: the
// user interface is pumped throughout, the progress says where to, and Cancel
// ends it at once with a note, no error box, and nothing left open or locked.
TEST(NetworkPort, ASlowConnectPumpsTheUserInterfaceAndEndsOnCancel)
{
    Listener server(AF_INET);
    ASSERT_TRUE(server.ok);
    server.Fill();
    const std::string place = "127.0.0.1:" + std::to_string(server.port);
    const auto dir = std::filesystem::temp_directory_path() / ("plum_slow_open_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const int descriptors = OpenDescriptors();

    TestUserInterface ui;
    TKodoIBusComm link(ui, dir / "DEBUG.LOG", [&](const std::string&) { return "socket://" + place; });
    link.LockDir = dir;
    const auto start = Clock::now();
    Clock::time_point pressed{};
    ui.OnProcessEvents = [&] {
        if (pressed == Clock::time_point{} && Clock::now() - start > std::chrono::milliseconds(500)) {
            pressed = Clock::now();
            ui.PressCancel([&] { link.Cancel(); });
        }
    };
    EXPECT_FALSE(OpenLinkPort(link, ui, BuiltInTexts(), true));
    const auto end = Clock::now();
    ASSERT_NE(pressed, Clock::time_point{}) << "the open returned before Cancel: " << link.LastLinkError().Detail;
    EXPECT_LT(end - pressed, std::chrono::milliseconds(100)) << "Cancel ends the wait in progress";
    EXPECT_GE(ui.EventCalls, 25) << "pumped every slice of the wait";
    EXPECT_EQ(ui.StatusTexts(), (std::vector<std::string>{"Connecting to " + place + "..."}));
    EXPECT_EQ(ui.GetProgressState(), ProgressState::Closed);
    EXPECT_EQ(ui.Notes, (std::vector<std::string>{"Connecting to " + place + " was cancelled."}));
    EXPECT_TRUE(ui.Messages.empty()) << ui.Messages.front();
    EXPECT_EQ(link.LastLinkError().Kind, LinkErrorKind::Cancelled);
    EXPECT_FALSE(link.IsActive());
    EXPECT_EQ(OpenDescriptors(), descriptors) << "the socket of the connect is closed";

    // The port's lock went with it: another open gets as far as the connect
    // (cancelled at its first slice), not "busy".
    TestUserInterface other;
    TKodoIBusComm second(other, dir / "DEBUG2.LOG", [&](const std::string&) { return "socket://" + place; });
    second.LockDir = dir;
    other.OnProcessEvents = [&] { second.Cancel(); };
    EXPECT_FALSE(OpenLinkPort(second, other));
    EXPECT_EQ(second.LastLinkError().Kind, LinkErrorKind::Cancelled);
    EXPECT_TRUE(other.Statuses.empty()) << "no progress without being asked for it";
    EXPECT_EQ(other.Notes.size(), 1u);
    std::filesystem::remove_all(dir);
}

// The transfer rig with ser2net in front of its register.
struct NetworkRig : TransferRig {
    bool Start(std::string& error)
    {
        if (!TransferRig::Start("network", error))
            return false;
        std::filesystem::create_directories(App.Dirs.DuFileDir);
        std::filesystem::create_directories(App.Dirs.DataDir);
        if (!Server.Start(Home / "ttyREG", Home)) {
            error = Server.Why();
            return false;
        }
        return true;
    }
    bool UploadDailyReport()
    {
        ReportListStore lists(App.Dirs.DataDir);
        ReportContext ctx{App, Ui, *Comm, Ecr.Status, Ecr.WorkStream, lists, Names.Clock()};
        return UploadKindReport(ctx, ReportKind::XRpt);
    }
    // The program directory's files (not its directories): reports, lists, lock files.
    std::set<std::filesystem::path> Files() const
    {
        std::set<std::filesystem::path> files;
        std::error_code ec;
        for (std::filesystem::recursive_directory_iterator it(Home, ec), end; !ec && it != end; it.increment(ec))
            if (!it->is_directory() && it->path().filename() != "ser2net.log")
                files.insert(it->path());
        return files;
    }
    Ser2net Server;
    FakeReportClock Names;
};

#define START_NETWORK_RIG(rig)                                                                                        \
    NetworkRig rig;                                                                                                   \
    {                                                                                                                 \
        std::string error;                                                                                            \
        if (!rig.Start(error)) {                                                                                      \
            if (rig.Server.Why().empty())                                                                             \
                FAIL() << error;                                                                                      \
            GTEST_SKIP() << error;                                                                                    \
        }                                                                                                             \
    }

TEST(Ser2net, CommandsRunThroughRawAndRfc2217)
{
    // A register and a server for each kind: ser2net closes the device of one
    // listener's connection after the client has gone, in its own time.
    for (const bool rfc2217 : {false, true}) {
        START_NETWORK_RIG(rig);
        const std::string port = rfc2217 ? rig.Server.Rfc2217Port() : rig.Server.RawPort();
        SCOPED_TRACE(port);
        rig.UsePort(port);
        rig.Ui.Statuses.clear();
        EXPECT_TRUE(RunConnectionTest(rig.App, *rig.Comm, rig.Ui)) << LinkErrorKindName(rig.Comm->LastLinkError().Kind);

        // A PLU download, then an upload of what it wrote, then a report.
        ClearItemTables(rig.Tables);
        for (int r = 1; r <= 3; ++r) {
            rig.Tables.Plu.SetCell(1, r, "NET " + std::to_string(r));
            rig.Tables.Plu.SetCell(2, r, "1");
            rig.Tables.Plu.SetCell(3, r, std::to_string(r) + ".00");
            rig.Tables.Plu.SetCell(4, r, std::to_string(4000000000000LL + r));
            rig.Tables.Plu.SetCell(5, r, "0");
        }
        ASSERT_TRUE(RunDownload(*rig.Ctx, {kKindPlu, 1, 3})) << rig.Ui.LastStatus();
        ClearItemTables(rig.Tables);
        ASSERT_TRUE(RunUpload(*rig.Ctx, {kKindPlu, 1, 3})) << rig.Ui.LastStatus();
        EXPECT_EQ(rig.Tables.Plu.Cell(1, 3), "NET 3");
        const auto before = rig.Files().size();
        ASSERT_TRUE(rig.UploadDailyReport()) << rig.Ui.LastStatus() << (rig.Ui.Messages.empty() ? "" : rig.Ui.Messages.back());
        EXPECT_GT(rig.Files().size(), before);
        EXPECT_FALSE(rig.Comm->IsActive());
    }
}

TEST(Ser2net, Rfc2217CarriesTheSpeedHuntToTheRemotePort)
{
    START_NETWORK_RIG(rig);
    // The register answers the connect message at 38400 only; the session
    // then runs at the configured 115200.
    rig.Sim.SetAnswerSpeeds({38400});
    rig.UsePort(rig.Server.Rfc2217Port());
    rig.Sim.ClearReceived();
    ASSERT_TRUE(RunConnectionTest(rig.App, *rig.Comm, rig.Ui)) << rig.Ui.LastStatus();
    std::vector<int> speeds;
    for (const auto& m : rig.Sim.Received())
        if (speeds.empty() || speeds.back() != m.Speed)
            speeds.push_back(m.Speed);
    EXPECT_EQ(speeds, (std::vector<int>{9600, 19200, 38400, 115200}));
}

TEST(Ser2net, ADroppedConnectionEndsTheCommandAtOnce)
{
    START_NETWORK_RIG(rig);
    struct Command {
        const char* Name;
        std::function<bool(NetworkRig&)> Run;
    };
    const Command commands[] = {
        {"download", [](NetworkRig& r) { return RunDownload(*r.Ctx, {kKindDepartment, 1, 3000}); }},
        {"report upload", [](NetworkRig& r) { return r.UploadDailyReport(); }},
    };
    for (const Command& command : commands) {
        for (const std::string& port : {rig.Server.RawPort(), rig.Server.Rfc2217Port()}) {
            SCOPED_TRACE(std::string(command.Name) + " through " + port);
            // A fresh server: the last one may still be closing the device.
            rig.Server.Kill();
            ASSERT_TRUE(rig.Server.Run()) << rig.Server.Why();
            rig.UsePort(port);
            rig.Ui.Statuses.clear();
            rig.Ui.Hints.clear();
            ClearItemTables(rig.Tables);
            ASSERT_TRUE(RunConnectionTest(rig.App, *rig.Comm, rig.Ui)) << rig.Ui.LastStatus();
            const auto files = rig.Files();
            rig.Sim.ClearReceived();
            // The server goes away once the connect, the identification and the
            // status read have reached the register: at the latest while the
            // command waits for its next answer, with more requests to come.
            // (Waiting until a fourth request had arrived could miss the last
            // wait of a short report upload whose answers come quickly.)
            Clock::time_point dropped{};
            rig.Ui.OnProcessEvents = [&] {
                if (dropped == Clock::time_point{} && rig.Sim.ReceivedCount() >= 3) {
                    rig.Server.Kill();
                    dropped = Clock::now();
                }
            };
            EXPECT_FALSE(command.Run(rig));
            const auto ended = Clock::now();
            rig.Ui.OnProcessEvents = nullptr;
            ASSERT_NE(dropped, Clock::time_point{});
            EXPECT_LT(ended - dropped, std::chrono::seconds(1));
            EXPECT_EQ(rig.Comm->LastLinkError().Kind, LinkErrorKind::DeviceGone);
            EXPECT_EQ(rig.Ui.Hints, std::vector<std::string>{"The register's cable was disconnected (" + port + ")"});
            EXPECT_FALSE(rig.Comm->IsActive());
            EXPECT_EQ(rig.Files(), files) << "nothing archived or saved half, the port's lock file gone";
            // The server back: the next command finds the register.
            ASSERT_TRUE(rig.Server.Run()) << rig.Server.Why();
            EXPECT_TRUE(RunConnectionTest(rig.App, *rig.Comm, rig.Ui)) << rig.Ui.LastStatus();
        }
    }
}

} // namespace
} // namespace plu::test
