// The challenge server's request handling: each input is sent as raw bytes to a server running in this process,
// through the sockets and the code that serve real clients. Whatever arrives is answered with a well-formed status
// line (or the connection is closed), and the server keeps answering a plain request afterwards.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "app/challenge_server.hpp"
#include "fuzz/fuzz_check.hpp"
#include "retention/challenge_schedule.hpp"

namespace {

constexpr std::string_view kCatalogue = R"({"challenges":[
  {"name":"Hop 10","challengeId":"a","actionId":"hop","maxProgress":"10","rewardId":"gems","rewardAmount":"5"},
  {"name":"Hop 20","challengeId":"b","actionId":"hop","maxProgress":"20","rewardId":"gems","rewardAmount":"10"},
  {"name":"Gems 5","challengeId":"c","actionId":"gem","maxProgress":"5","rewardId":"gems","rewardAmount":"15"}]})";

app::ChallengeServer& server() {
    static std::unique_ptr<app::ChallengeServer> s = [] {
        std::string error;
        auto schedule = retention::ChallengeSchedule::fromCatalogue(kCatalogue, 1, error);
        fuzzcheck::require(schedule.has_value(), "the catalogue loads");
        app::ChallengeServerOptions options;
        options.threads = 1;
        options.now = [] { return std::int64_t{63'900'000'000}; };  // a fixed day: answers repeat
        auto made = std::make_unique<app::ChallengeServer>(std::move(*schedule), options);
        fuzzcheck::require(made->start(), "the server starts");
        return made;
    }();
    return *s;
}

// Sends the bytes, ends the sending side and reads until the server closes (at most two seconds).
std::string exchange(std::string_view bytes) {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    fuzzcheck::require(fd >= 0, "a socket");
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(server().port()));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // A loaded machine can refuse or drop a loopback connect now and then (a full backlog): that is the
    // machine, not the server, so a connect is tried a few times, and the reason is printed if it never succeeds.
    int connected = -1;
    for (int attempt = 0; attempt < 5 && connected != 0; ++attempt) {
        if (attempt > 0) ::poll(nullptr, 0, 20 * attempt);
        connected = ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
        if (connected != 0 && errno != ECONNREFUSED && errno != EINTR && errno != ETIMEDOUT && errno != EAGAIN) break;
    }
    if (connected != 0) std::fprintf(stderr, "connect: %s\n", std::strerror(errno));
    fuzzcheck::require(connected == 0, "the server accepts");
    // Closed with a reset, so that the client's side leaves no TIME_WAIT behind: a long run would run out of ports.
    const linger reset{1, 0};
    ::setsockopt(fd, SOL_SOCKET, SO_LINGER, &reset, sizeof reset);
    for (std::size_t sent = 0; sent < bytes.size();) {
        const ssize_t n = ::send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (n <= 0) break;  // the server answered and closed before the end
        sent += static_cast<std::size_t>(n);
    }
    ::shutdown(fd, SHUT_WR);
    std::string answer;
    char buffer[8192];
    for (;;) {
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, 2000) <= 0) break;
        const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
        if (n <= 0) break;
        answer.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(fd);
    return answer;
}

// Every answer in the text starts with a status line the server knows.
bool wellFormed(std::string_view answer) {
    static constexpr std::string_view kStatuses[] = {"200 OK", "304 Not Modified", "400 Bad Request", "404 Not Found",
                                                      "405 Method Not Allowed", "431 Request Header Fields Too Large"};
    if (answer.empty()) return true;  // a request cut short is closed without an answer
    if (!answer.starts_with("HTTP/1.1 ")) return false;
    const std::string_view status = answer.substr(9);
    for (std::string_view s : kStatuses)
        if (status.starts_with(s)) return true;
    return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzzcheck::beginInput();
    const std::string answer = exchange(fuzzcheck::textOf(data, size));
    fuzzcheck::require(wellFormed(answer), "the answer starts with a known status line");
    if (size % 64 == 0) {  // now and then: the server still serves
        const std::string plain = exchange("GET / HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n");
        fuzzcheck::require(plain.starts_with("HTTP/1.1 200 OK"), "a plain request is answered after any input");
    }
    return 0;
}
