// A 300-PLU download through Debian's ser2net on loopback, raw TCP and RFC
// 2217, with the simulator taking as long as a real line at 115200: the
// overhead over the line time, and the turnaround between an answer and the
// next request (the PC and ser2net both ways) per exchange. Then the PC's own
// share of that turnaround, with a relay of this file in ser2net's place.
#include "tests/core/Ser2net.h"
#include "tests/core/TransferRig.h"
#include "sim/MasterData.h"
#include "transfer/TransferCommands.h"

#include <algorithm>
#include <atomic>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstring>
#include <thread>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

namespace plu {
namespace {

void BM_PluDownloadThroughSer2net(benchmark::State& state)
{
    const bool rfc2217 = state.range(0) == 1;
    test::TransferRig rig;
    test::Ser2net server;
    std::string error;
    if (!rig.Start("network-bench", error) || !server.Start(rig.Home / "ttyREG", rig.Home)) {
        state.SkipWithError((error.empty() ? server.Why() : error).c_str());
        return;
    }
    rig.UsePort(rfc2217 ? server.Rfc2217Port() : server.RawPort());
    rig.Comm->TraceEnabled = false;
    rig.Sim.SetRealLineRate(true);
    double line = 0;
    double elapsed = 0;
    std::vector<double> gaps;
    for (auto _ : state) {
        state.PauseTiming();
        rig.PrepareChanges(300);
        rig.Sim.ClearReceived();
        state.ResumeTiming();
        const auto start = std::chrono::steady_clock::now();
        if (!RunDownload(*rig.Ctx, {kKindPlu, 1, 300})) {
            state.SkipWithError("the download failed");
            break;
        }
        elapsed += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        const auto received = rig.Sim.Received();
        for (std::size_t i = 0; i < received.size(); ++i) {
            const auto& m = received[i];
            const int opcode = m.Message[0];
            const int address = m.Message[1] | (m.Message[2] << 8);
            const bool read = opcode == 0 || opcode == 3 || (opcode == 14 && (address == 3 || address == 6 || address == 16));
            line += (302 + (m.Answered ? (read ? 301 : 1) : 0)) * 10.0 / m.Speed;
            if (i + 1 < received.size() && m.Answered && m.AnswerSent.time_since_epoch().count() != 0)
                gaps.push_back(std::chrono::duration<double, std::micro>(received[i + 1].Arrived - m.AnswerSent).count());
        }
    }
    state.counters["line_ms"] = line * 1000 / static_cast<double>(state.iterations());
    state.counters["overhead_pct"] = line > 0 ? (elapsed / line - 1) * 100 : 0;
    if (!gaps.empty()) {
        std::nth_element(gaps.begin(), gaps.begin() + static_cast<long>(gaps.size() / 2), gaps.end());
        state.counters["turnaround_median_us"] = gaps[gaps.size() / 2];
    }
}
BENCHMARK(BM_PluDownloadThroughSer2net)->ArgName("rfc2217")->Arg(0)->Arg(1)->Iterations(2)->Unit(benchmark::kMillisecond)->UseRealTime();

// Stands in for ser2net: one TCP connection on loopback relayed to and from
// a pseudo-terminal, with the time of every hand-over. What comes from the PC
// is stamped by the kernel as it left the PC's socket (SO_TIMESTAMPNS); what
// goes to it, right after send() has put it into the PC's socket (loopback
// delivers within the call). Between an answer's last hand-over and the next
// request's first stamp lies only what the PC does: its wake-up, the answer's
// handling, the next request built and sent.
class TcpPtyRelay {
public:
    struct Event {
        bool FromPc;
        timespec At;
    };

    bool Start(const std::filesystem::path& pty, std::string& error)
    {
        m_pty = ::open(pty.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
        termios tio{};
        if (m_pty < 0 || ::tcgetattr(m_pty, &tio) != 0) {
            error = "cannot open " + pty.string();
            return false;
        }
        ::cfmakeraw(&tio);
        ::cfsetspeed(&tio, B115200); // as ser2net sets the line in the recipe
        ::tcsetattr(m_pty, TCSANOW, &tio);
        m_listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t len = sizeof a;
        if (::bind(m_listener, reinterpret_cast<sockaddr*>(&a), len) != 0 || ::listen(m_listener, 1) != 0 ||
            ::getsockname(m_listener, reinterpret_cast<sockaddr*>(&a), &len) != 0) {
            error = "cannot listen on loopback";
            return false;
        }
        m_port = ntohs(a.sin_port);
        m_thread = std::thread([this] { Run(); });
        return true;
    }
    ~TcpPtyRelay()
    {
        m_stop = true;
        if (m_thread.joinable())
            m_thread.join();
        for (int fd : {m_pty, m_listener, m_client})
            if (fd >= 0)
                ::close(fd);
    }
    int Port() const { return m_port; }
    // Only once the PC has closed its connection.
    const std::vector<Event>& Events() const { return m_events; }
    bool Done() const { return m_done; }

private:
    void Run()
    {
        pollfd accept{m_listener, POLLIN, 0};
        while (!m_stop && ::poll(&accept, 1, 20) <= 0) {
        }
        if (m_stop)
            return;
        m_client = ::accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC);
        int on = 1;
        ::setsockopt(m_client, SOL_SOCKET, SO_TIMESTAMPNS, &on, sizeof on);
        ::setsockopt(m_client, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
        m_events.reserve(1 << 16);
        std::uint8_t buffer[4096];
        alignas(cmsghdr) char control[256];
        while (!m_stop) {
            pollfd fds[] = {{m_client, POLLIN, 0}, {m_pty, POLLIN, 0}};
            if (::poll(fds, 2, 20) <= 0)
                continue;
            if (fds[0].revents & (POLLIN | POLLHUP | POLLERR)) {
                iovec iov{buffer, sizeof buffer};
                msghdr msg{};
                msg.msg_iov = &iov;
                msg.msg_iovlen = 1;
                msg.msg_control = control;
                msg.msg_controllen = sizeof control;
                const ssize_t n = ::recvmsg(m_client, &msg, 0);
                if (n <= 0)
                    break;
                timespec at{};
                for (cmsghdr* c = CMSG_FIRSTHDR(&msg); c; c = CMSG_NXTHDR(&msg, c))
                    if (c->cmsg_level == SOL_SOCKET && c->cmsg_type == SCM_TIMESTAMPNS)
                        std::memcpy(&at, CMSG_DATA(c), sizeof at);
                m_events.push_back({true, at});
                for (ssize_t done = 0; done < n;) {
                    const ssize_t w = ::write(m_pty, buffer + done, static_cast<std::size_t>(n - done));
                    if (w > 0)
                        done += w;
                }
            }
            if (fds[1].revents & POLLIN) {
                const ssize_t n = ::read(m_pty, buffer, sizeof buffer);
                if (n > 0 && ::send(m_client, buffer, static_cast<std::size_t>(n), MSG_NOSIGNAL) == n) {
                    timespec at{};
                    ::clock_gettime(CLOCK_REALTIME, &at);
                    m_events.push_back({false, at});
                }
            }
        }
        m_done = true;
    }

    int m_pty = -1;
    int m_listener = -1;
    int m_client = -1;
    int m_port = 0;
    std::atomic<bool> m_stop{false};
    std::atomic<bool> m_done{false};
    std::thread m_thread;
    std::vector<Event> m_events;
};

double Percentile(std::vector<double> values, double p)
{
    if (values.empty())
        return 0;
    const auto at = static_cast<std::size_t>(p * static_cast<double>(values.size() - 1) + 0.5);
    std::nth_element(values.begin(), values.begin() + static_cast<long>(at), values.end());
    return values[at];
}

// The PC's own share of each exchange over TCP: a 300-PLU download (the
// simulator answering at once) through socket:// to the relay above, tracing
// on (arg 1, as plumctl and the window run) or off. Counters: the time from an
// answer's last byte in the PC's socket to the next request's first byte
// leaving it, p50 and p99 in microseconds, over every exchange of the session.
void BM_PcShareOverTcp(benchmark::State& state)
{
    test::TransferRig rig;
    std::string error;
    if (!rig.Start("pc-share", error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    std::vector<double> gaps;
    for (auto _ : state) {
        state.PauseTiming();
        TcpPtyRelay relay;
        if (!relay.Start(rig.Home / "ttyREG", error)) {
            state.SkipWithError(error.c_str());
            return;
        }
        rig.UsePort("socket://127.0.0.1:" + std::to_string(relay.Port()));
        rig.Comm->TraceEnabled = state.range(0) == 1;
        rig.PrepareChanges(300);
        state.ResumeTiming();
        if (!RunDownload(*rig.Ctx, {kKindPlu, 1, 300})) {
            state.SkipWithError("the download failed");
            break;
        }
        state.PauseTiming();
        // The link closed its connection: the relay ends on its own.
        for (int i = 0; i < 500 && !relay.Done(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        const auto& events = relay.Events();
        for (std::size_t i = 1; i < events.size(); ++i) {
            if (events[i].FromPc && !events[i - 1].FromPc) {
                const double us = static_cast<double>(events[i].At.tv_sec - events[i - 1].At.tv_sec) * 1e6 +
                                  static_cast<double>(events[i].At.tv_nsec - events[i - 1].At.tv_nsec) / 1e3;
                gaps.push_back(us);
            }
        }
        state.ResumeTiming();
    }
    state.counters["exchanges"] = static_cast<double>(gaps.size()) / static_cast<double>(state.iterations());
    state.counters["pc_p50_us"] = Percentile(gaps, 0.50);
    state.counters["pc_p90_us"] = Percentile(gaps, 0.90);
    state.counters["pc_p99_us"] = Percentile(gaps, 0.99);
    state.counters["pc_max_us"] = gaps.empty() ? 0 : *std::max_element(gaps.begin(), gaps.end());
}
BENCHMARK(BM_PcShareOverTcp)->ArgName("trace")->Arg(0)->Arg(1)->Iterations(20)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
} // namespace plu
