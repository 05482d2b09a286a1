// The reference daily-challenge server (`game challenge-server`, run as its own process) on
// loopback: requests per second and latency of 64 keep-alive clients beside nginx serving the
// same document on the same CPUs, and a normal client's wait and the stop on SIGTERM while
// 10,000 idle or slow connections are open. The load comes from wrk; nginx and wrk are
// Debian's (`apt-get install nginx wrk`): without wrk the comparison is skipped, without
// nginx it runs alone.
#include <benchmark/benchmark.h>
#include <sched.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "platform/core/log.hpp"
#include "platform/storage/data_files.hpp"
#include "retention/challenge_schedule.hpp"
#include "tests/support/child_process.hpp"
#include "tests/support/raw_connection.hpp"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
using testsupport::ChildProcess;
using testsupport::RawConnection;

// Used twice by Scratch: written out for the challenge server to load, and turned into the
// document nginx serves, so both sides start from the same challenges.
const char* kCatalogue = R"({"challenges":[
  {"challengeId":"coins10","name":"Collect 10 coins","actionId":"coin","maxProgress":"10","rewardId":"gems","rewardAmount":"5"},
  {"challengeId":"jump5","name":"Jump 5 times","actionId":"jump","maxProgress":"5","rewardId":"coins","rewardAmount":"50"},
  {"challengeId":"hop30","name":"Land 30 hops","actionId":"hop","maxProgress":"30","rewardId":"coins","rewardAmount":"80"},
  {"challengeId":"play3","name":"Play 3 games","actionId":"play","maxProgress":"3","rewardId":"coins","rewardAmount":"40"}]})";

constexpr const char* kNginx = "/usr/sbin/nginx";
constexpr const char* kWrk = "/usr/bin/wrk";

// Reads the affinity mask and not the machine's CPU count, so a run confined to some CPUs hands
// out only those. If the call fails the list is empty, and the comparison is then skipped for lack
// of CPUs.
std::vector<int> cpusOfThisProcess() {
    cpu_set_t set;
    CPU_ZERO(&set);
    std::vector<int> cpus;
    if (sched_getaffinity(0, sizeof set, &set) == 0)
        for (int c = 0; c < CPU_SETSIZE; ++c)
            if (CPU_ISSET(c, &set)) cpus.push_back(c);
    return cpus;
}

std::string cpuList(const std::vector<int>& cpus) {
    std::string s;
    for (int c : cpus) s += (s.empty() ? "" : ",") + std::to_string(c);
    return s;
}

// A scratch folder that others may read (nginx's workers run as another user).
struct Scratch {
    // The process id keeps benchmark runs going on at the same time out of each other's folders.
    fs::path dir = fs::temp_directory_path() / ("cubehop-server-bench-" + std::to_string(::getpid()));
    Scratch() {
        fs::create_directories(dir);
        ::chmod(dir.c_str(), 0755);
        // Both files must exist before a server starts: catalogue.json is named on the challenge
        // server's command line and doc.json is nginx's only content. The permissions are set
        // explicitly because the umask may strip the read bits when files are created.
        platform::writeFileAtomic(dir / "catalogue.json", kCatalogue);
        std::string error;
        const auto schedule = retention::ChallengeSchedule::fromCatalogue(kCatalogue, 0, error);
        // doc.json holds the document for the day on which Scratch is built; it is not renewed
        // later in the run.
        const auto unixNow = std::chrono::duration_cast<std::chrono::seconds>(
                                 std::chrono::system_clock::now().time_since_epoch()).count();
        platform::writeFileAtomic(dir / "doc.json",
                                  schedule->documentText(retention::ChallengeSchedule::dayOfUnixTime(unixNow)));
        ::chmod((dir / "doc.json").c_str(), 0644);
    }
    // The benchmarks declare their Scratch outside the loop and their processes inside it, so the
    // folder outlasts each process object that uses it.
    ~Scratch() { fs::remove_all(dir); }
};

// VmRSS of a process, in MB.
double residentMegabytes(pid_t pid) {
    std::smatch m;
    const std::string status = platform::readTextFile("/proc/" + std::to_string(pid) + "/status");
    // The kernel gives the figure in kB: "VmRSS:   20480 kB" becomes 20. The result is 0 when no
    // such line is found, so the process must still be running when this is called.
    return std::regex_search(status, m, std::regex(R"(VmRSS:\s+(\d+) kB)")) ? std::stod(m[1]) / 1024 : 0;
}

// Tries up to 500 times with 10 ms between tries, so a server gets at least 5 seconds to open its
// port before this gives up.
bool waitUntilListening(int port) {
    RawConnection probe;
    for (int i = 0; i < 500; ++i) {
        if (probe.connectTo(port)) return true;
        std::this_thread::sleep_for(10ms);
    }
    return false;
}

// True only once the port accepts connections, so callers can send load at once. If the process
// cannot be started, the wait is passed over.
bool startChallengeServer(ChildProcess& p, const Scratch& s, int port, const std::vector<int>& cpus) {
    return p.start(std::string(GAME_BINARY_DIR) + "/game",
                   {"challenge-server", "--catalogue", (s.dir / "catalogue.json").string(), "--port", std::to_string(port)},
                   cpus, (s.dir / "server.log").string()) &&
           waitUntilListening(port);
}

// nginx in the foreground, its workers on `cpus`, serving doc.json at "/" with the same
// lifetime headers, tuned the way a static site would be.
bool startNginx(ChildProcess& p, const Scratch& s, int port, const std::vector<int>& cpus) {
    const std::string d = s.dir.string();
    // "daemon off" keeps the nginx master as the child started here, so the later SIGTERM reaches
    // it. The temp paths lie in the scratch folder, so no system folder needs to be writable.
    // keepalive_requests is raised because nginx closes a connection after that many requests, and
    // reconnecting would disturb the keep-alive measurement. "location = /" matches only the root
    // path, which try_files maps to doc.json.
    const std::string conf = "daemon off;\nmaster_process on;\nworker_processes " + std::to_string(cpus.size()) +
                             ";\npid " + d + "/nginx.pid;\nerror_log " + d + "/nginx.log error;\n"
                             "events { worker_connections 20000; use epoll; multi_accept on; }\n"
                             "http {\n access_log off;\n sendfile on;\n tcp_nopush on;\n tcp_nodelay on;\n"
                             " open_file_cache max=16 inactive=60s;\n open_file_cache_valid 60s;\n keepalive_requests 1000000;\n keepalive_timeout 60s;\n"
                             " client_body_temp_path " + d + "/tmp;\n proxy_temp_path " + d + "/tmp;\n"
                             " fastcgi_temp_path " + d + "/tmp;\n uwsgi_temp_path " + d + "/tmp;\n scgi_temp_path " + d +
                             "/tmp;\n server {\n  listen 127.0.0.1:" + std::to_string(port) + ";\n  root " + d + ";\n"
                             "  location = / {\n   default_type application/json;\n"
                             "   add_header Cache-Control \"public, max-age=3600\";\n"
                             "   add_header Access-Control-Allow-Origin \"*\";\n   try_files /doc.json =404;\n  }\n }\n}\n";
    platform::writeFileAtomic(s.dir / "nginx.conf", conf);
    if (p.start(kNginx, {"-p", d, "-e", d + "/nginx.log", "-c", d + "/nginx.conf"}, cpus, d + "/nginx.out") &&
        waitUntilListening(port))
        return true;
    // Reached when nginx did not start or never listened. Its output and error log are printed
    // here because the scratch folder, with both files in it, is removed at the end.
    std::fprintf(stderr, "nginx: %s%s\n", platform::readTextFile(s.dir / "nginx.out").c_str(),
                 platform::readTextFile(s.dir / "nginx.log").c_str());
    return false;
}

// The default values stand for a run that gave no result: the ratio and the printed line test
// requestsPerSecond > 0 before they use the nginx figures.
struct Load {
    double requestsPerSecond = 0;
    double p99Ms = 0;
    bool ok = false;
};

double millisecondsOf(const std::string& number, const std::string& unit) {
    const double v = std::stod(number);
    // Converts the units wrk prints: 250us gives 0.25, 1.2s gives 1200, and ms passes unchanged.
    return unit == "us" ? v / 1000 : unit == "s" ? v * 1000 : v;
}

// wrk on `cpus` with 64 keep-alive connections for `seconds`.
Load runWrk(const Scratch& s, int port, const std::vector<int>& cpus, int seconds) {
    const fs::path out = s.dir / "wrk.out";
    ChildProcess wrk;
    // One thread per load CPU, four at most; wrk shares the 64 connections out among them.
    const std::string threads = std::to_string(std::min<std::size_t>(cpus.size(), 4));
    if (!wrk.start(kWrk, {"-t", threads, "-c", "64", "-d", std::to_string(seconds) + "s", "--latency",
                          "http://127.0.0.1:" + std::to_string(port) + "/"},
                   cpus, out.string()))
        return {};
    // The wait allows 20 seconds beyond the run itself, so a 4-second load may take up to 24.
    std::optional<int> exit = wrk.stop(0, std::chrono::seconds(seconds + 20));  // signal 0: only wait
    const std::string text = platform::readTextFile(out);
    Load load;
    std::smatch m;
    if (std::regex_search(text, m, std::regex(R"(Requests/sec:\s+([0-9.]+))"))) load.requestsPerSecond = std::stod(m[1]);
    // This line appears in wrk's output because of --latency. If it is missing, p99Ms stays 0.
    if (std::regex_search(text, m, std::regex(R"(99%\s+([0-9.]+)(us|ms|s))"))) load.p99Ms = millisecondsOf(m[1], m[2]);
    const bool errors = std::regex_search(text, std::regex(R"(Non-2xx|Socket errors: connect \d+, read \d+, write \d+, timeout [1-9])"));
    // An empty `exit` does not equal 0, so it counts as a failure too. The figures read so far are
    // still returned, and the caller must look at `ok` to know whether they hold.
    load.ok = exit == 0 && load.requestsPerSecond > 0 && !errors;
    if (!load.ok) std::fprintf(stderr, "wrk: %s\n", text.c_str());
    return load;
}

// Arg: CPUs given to each server (the challenge server's loops and nginx's workers alike).
void BM_ChallengeServerVsNginx64KeepAliveClients(benchmark::State& state) {
    platform::setLogQuiet(true);
    const auto serverCpuCount = static_cast<std::size_t>(state.range(0));
    if (::access(kWrk, X_OK) != 0) {
        state.SkipWithError("wrk is not installed (apt-get install wrk)");
        return;
    }
    const std::vector<int> cpus = cpusOfThisProcess();
    // At least one CPU must be left for wrk, or the load would compete with the server it
    // measures.
    if (cpus.size() < serverCpuCount + 1) {
        state.SkipWithError("not enough CPUs for the servers and the load beside them");
        return;
    }
    const std::vector<int> serverCpus(cpus.begin(), cpus.begin() + static_cast<long>(serverCpuCount));
    // The load gets the CPUs after the servers' own, four at most. With 4 server CPUs out of 12,
    // the servers take entries 0 to 3 and wrk 4 to 7; out of 6, wrk gets only 4 and 5.
    const std::vector<int> loadCpus(cpus.begin() + static_cast<long>(serverCpuCount),
                                    cpus.begin() + static_cast<long>(std::min(cpus.size(), serverCpuCount + 4)));
    const bool haveNginx = ::access(kNginx, X_OK) == 0;
    Scratch scratch;
    for (auto _ : state) {
        const int port = testsupport::freeLoopbackPort();
        ChildProcess server;
        if (!startChallengeServer(server, scratch, port, serverCpus)) {
            state.SkipWithError("the challenge server did not start");
            return;
        }
        // The result of this one-second run is dropped, so start-up costs stay out of the measured
        // run.
        runWrk(scratch, port, loadCpus, 1);  // warm-up
        const Load ours = runWrk(scratch, port, loadCpus, 4);
        // The challenge server must be gone before nginx starts, since both are given the same
        // CPUs and would slow each other.
        server.stop(SIGTERM, 5s);

        Load nginx;
        if (haveNginx) {
            const int nginxPort = testsupport::freeLoopbackPort();
            ChildProcess n;
            if (startNginx(n, scratch, nginxPort, serverCpus)) {
                runWrk(scratch, nginxPort, loadCpus, 1);
                nginx = runWrk(scratch, nginxPort, loadCpus, 4);
            }
            // Called even when startNginx failed, because the process may be running without
            // having opened its port.
            n.stop(SIGTERM, 5s);
        }
        // A fixed time, the length of two measured 4-second runs. The results are in the counters,
        // not in the time the benchmark reports.
        state.SetIterationTime(8);
        state.counters["requests_per_s"] = ours.requestsPerSecond;
        state.counters["p99_ms"] = ours.p99Ms;
        state.counters["nginx_requests_per_s"] = nginx.requestsPerSecond;
        state.counters["nginx_p99_ms"] = nginx.p99Ms;
        // Above 1 the challenge server is the faster: 90,000 against 100,000 requests/s gives 0.9.
        // Without an nginx figure the ratio is 0, which also avoids a division by zero.
        const double ratio = nginx.requestsPerSecond > 0 ? ours.requestsPerSecond / nginx.requestsPerSecond : 0;
        state.counters["ratio_to_nginx"] = ratio;
        if (!ours.ok) state.SkipWithError("wrk reported errors against the challenge server");
        std::printf("challenge server on CPU %s, load on %s: %.0f requests/s, p99 %.2f ms (goal <= 10 ms); ",
                    cpuList(serverCpus).c_str(), cpuList(loadCpus).c_str(), ours.requestsPerSecond, ours.p99Ms);
        if (nginx.requestsPerSecond > 0)
            std::printf("nginx %.0f requests/s, p99 %.2f ms; ratio %.2fx (goal >= 0.8x)\n", nginx.requestsPerSecond,
                        nginx.p99Ms, ratio);
        else
            std::printf("nginx %s\n", haveNginx ? "did not start" : "not installed (apt-get install nginx)");
    }
}
// One iteration is enough because each already runs for many seconds. SetIterationTime only takes
// effect with UseManualTime.
BENCHMARK(BM_ChallengeServerVsNginx64KeepAliveClients)->Arg(1)->Arg(4)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

// 10,000 connections open, half of them idle and half in the middle of a request head: the
// time a normal client waits for its answer (a new connection each time) and the time from
// SIGTERM to the end of the process.
void BM_ChallengeServerWith10000IdleAndSlowConnections(benchmark::State& state) {
    platform::setLogQuiet(true);
    constexpr int kOpen = 10000;
    // Each connection takes a file descriptor; the extra 200 cover everything else this process
    // opens. The limit is raised before the server starts because a child process inherits it.
    if (!testsupport::raiseOpenFileLimit(kOpen + 200)) {
        state.SkipWithError("cannot raise the open-file limit for 10,000 connections");
        return;
    }
    Scratch scratch;
    for (auto _ : state) {
        const int port = testsupport::freeLoopbackPort();
        ChildProcess server;
        if (!startChallengeServer(server, scratch, port, {})) {
            state.SkipWithError("the challenge server did not start");
            return;
        }
        // Lives until the end of the pass, so the connections made here are still held while the
        // normal clients are timed and when SIGTERM is sent.
        std::vector<RawConnection> open(kOpen);
        int connected = 0;
        for (int i = 0; i < kOpen; ++i) {
            // A failed connection is passed over and only lowers the reported count; the benchmark
            // goes on with fewer.
            if (!open[i].connectTo(port)) continue;
            ++connected;
            // Odd entries stop inside a header value. Without the blank line that ends a request
            // head, the server has to keep waiting for the rest.
            if (i % 2) open[i].send("GET / HTTP/1.1\r\nHost: slow\r\nX-Slow: ");
        }
        std::vector<double> waits;
        for (int i = 0; i < 50; ++i) {
            // The clock starts before the connection is made, so each wait includes the
            // connecting, the request and the whole answer.
            const auto start = Clock::now();
            RawConnection normal(port);
            normal.send("GET / HTTP/1.1\r\nHost: x\r\n\r\n");
            const std::string answer = normal.receiveAnswer(5s);
            // The first answer that is not a 200 ends the series, so `waits` holds only good
            // answers and may be shorter than 50 or empty.
            if (answer.rfind("HTTP/1.1 200 ", 0) != 0) break;
            waits.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
        }
        // Read before the stop, because the /proc entry disappears with the process, and with the
        // connections still held.
        const double rssMb = residentMegabytes(server.pid());
        const auto stopStart = Clock::now();
        const std::optional<int> exit = server.stop(SIGTERM, 10s);
        const double stopMs = std::chrono::duration<double, std::milli>(Clock::now() - stopStart).count();
        // Sorting puts the median in the middle and the longest wait at the back. With 50 waits
        // the median is entry 25, the upper of the two middle ones.
        std::sort(waits.begin(), waits.end());
        // The time reported for this benchmark is the stop alone, in the seconds the library
        // expects: 240 ms is passed as 0.24.
        state.SetIterationTime(stopMs / 1000);
        state.counters["connections_open"] = connected;
        state.counters["answered_of_50"] = static_cast<double>(waits.size());
        state.counters["answer_ms_median"] = waits.empty() ? 0 : waits[waits.size() / 2];
        state.counters["answer_ms_max"] = waits.empty() ? 0 : waits.back();
        state.counters["stop_ms"] = stopMs;
        state.counters["server_rss_mb"] = rssMb;
        // An empty `exit` differs from 0 as well, so it is reported here too. The counters are
        // already set and the summary is still printed.
        if (exit != 0) state.SkipWithError("the server did not end cleanly on SIGTERM");
        std::printf("%d connections open: a normal client answered in %.2f ms median, %.2f ms at most (goal 100 ms); "
                    "stopped %.0f ms after SIGTERM (goal 1000 ms); server's resident memory %.1f MB\n",
                    connected, waits.empty() ? 0 : waits[waits.size() / 2], waits.empty() ? 0 : waits.back(), stopMs,
                    rssMb);
    }
}
BENCHMARK(BM_ChallengeServerWith10000IdleAndSlowConnections)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
