#pragma once
// A TCP server of the tests that nobody answers: a listening socket on
// loopback whose queue of connections can be filled, after which a connect to
// it waits for an answer that never comes.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdint>
#include <vector>

namespace plu::test {

struct Listener {
    explicit Listener(int family)
    {
        fd = ::socket(family, SOCK_STREAM, 0);
        sockaddr_storage storage{};
        socklen_t len = 0;
        if (family == AF_INET6) {
            auto* a = reinterpret_cast<sockaddr_in6*>(&storage);
            a->sin6_family = AF_INET6;
            a->sin6_addr = in6addr_loopback;
            len = sizeof *a;
        } else {
            auto* a = reinterpret_cast<sockaddr_in*>(&storage);
            a->sin_family = AF_INET;
            a->sin_addr.s_addr = htonl(INADDR_LOOPBACK);
            len = sizeof *a;
        }
        ok = ::bind(fd, reinterpret_cast<sockaddr*>(&storage), len) == 0 && ::listen(fd, 0) == 0 &&
             ::getsockname(fd, reinterpret_cast<sockaddr*>(&storage), &len) == 0;
        port = ntohs(family == AF_INET6 ? reinterpret_cast<sockaddr_in6*>(&storage)->sin6_port
                                        : reinterpret_cast<sockaddr_in*>(&storage)->sin_port);
    }
    ~Listener()
    {
        for (int c : clients)
            ::close(c);
        ::close(fd);
    }
    // Connections nobody accepts, until the queue is full.
    void Fill()
    {
        for (int i = 0; i < 3; ++i) {
            int c = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
            sockaddr_in a{};
            a.sin_family = AF_INET;
            a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
            a.sin_port = htons(static_cast<std::uint16_t>(port));
            ::connect(c, reinterpret_cast<sockaddr*>(&a), sizeof a);
            clients.push_back(c);
        }
    }
    int fd = -1;
    int port = 0;
    bool ok = false;
    std::vector<int> clients;
};

} // namespace plu::test
