// The kit's web client: each input is the body of an answer to a GET (or, starting with '!', the error text of a
// failed one), delivered through the engine's HTTP pump as a real answer is. The caller is called once with the
// top-level object exactly when the body is a JSON object, and never for a failure.
#include <memory>
#include <optional>
#include <string>

#include "fuzz/fuzz_check.hpp"
#include "platform/core/engine.hpp"
#include "platform/services/fakes/recording_http_client.hpp"
#include "platform/services/services.hpp"
#include "platform/storage/json.hpp"
#include "retention/web.hpp"

namespace {

platform::Engine& engine() {
    static platform::Engine* e = [] {
        auto* made = new platform::Engine();  // lives for the whole run
        made->createObject("Web").addComponent<retention::Web>();
        made->step(1.0f / 60);
        return made;
    }();
    return *e;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzzcheck::beginInput();
    platform::Engine& e = engine();
    auto fake = std::make_unique<platform::RecordingHttpClient>();  // a fresh one: it keeps what it was sent
    platform::RecordingHttpClient& http = *fake;
    e.services().http = std::move(fake);

    int calls = 0;
    std::optional<platform::JsonValue> got;
    retention::Web::Get("http://fuzz.invalid/", [&](const std::optional<platform::JsonValue>& value) {
        ++calls;
        got = value;
    });
    fuzzcheck::require(http.sent.size() == 1, "the request is sent");
    const std::string_view text = fuzzcheck::textOf(data, size);
    const bool failure = !text.empty() && text[0] == '!';
    if (failure)
        http.respondError(1, std::string(text.substr(1)), 500);
    else
        http.respondBody(1, std::string(text));
    e.step(1.0f / 60);
    e.step(1.0f / 60);

    if (failure) {
        fuzzcheck::require(calls == 0, "a failed request does not call back");
        return 0;
    }
    fuzzcheck::require(calls == 1, "an answer calls back once");
    const auto expected = platform::parseJsonObject(text, "expected");
    fuzzcheck::require(got.has_value() == expected.has_value(), "the caller gets the object exactly when there is one");
    if (got) fuzzcheck::require(platform::writeJson(*got) == platform::writeJson(*expected), "the object is the body's");
    return 0;
}
