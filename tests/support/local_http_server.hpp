#pragma once
// A real HTTP server on 127.0.0.1 for tests, on a port the system picks, serving on its own
// thread until the object is destroyed. Routes are added before start().
#include <httplib.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>

#include "platform/core/engine.hpp"

namespace testsupport {

class LocalHttpServer {
public:
    httplib::Server server;

    ~LocalHttpServer() { stop(); }

    // Binds, starts serving and returns once the server accepts connections.
    void start() {
        port_ = server.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server.listen_after_bind(); });
        while (!server.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    void stop() {
        if (!thread_.joinable()) return;
        server.stop();
        thread_.join();
    }
    int port() const { return port_; }
    std::string url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }

private:
    int port_ = 0;
    std::thread thread_;
};

// Steps the engine (frames of 1/60 s) until done() or about five seconds of real time passed;
// true when done() became true. Real time is what the transfers need to move.
inline bool stepUntil(platform::Engine& engine, const std::function<bool()>& done) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!done()) {
        if (std::chrono::steady_clock::now() > until) return false;
        engine.step(1.0f / 60.0f);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

}  // namespace testsupport
