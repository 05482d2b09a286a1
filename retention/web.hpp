#pragma once
// The kit's HTTP client service: starts a request, waits for it across frames, logs what it
// sends and receives, and hands the caller the response's top-level JSON object.
//
// Each request runs as a timed sequence owned by the live Web component; destroying that
// component's object ends its requests without calling back. Callbacks run on the main thread.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/component.hpp"
#include "platform/services/http_client.hpp"
#include "platform/storage/json.hpp"

namespace retention {

// A form field; with non-empty data it is a file part named `key`, file name `value`.
struct Param {
    std::string key;
    std::string value;
    std::vector<std::uint8_t> data;

    Param(std::string key, std::string value) : key(std::move(key)), value(std::move(value)) {}
    Param(std::string key, std::string value, std::vector<std::uint8_t> data)
        : key(std::move(key)), value(std::move(value)), data(std::move(data)) {}
};

struct Header {
    std::string key;
    std::string value;

    Header(std::string key, std::string value) : key(std::move(key)), value(std::move(value)) {}
};

// Receives the response's top-level object, or nothing when the body was valid JSON of another
// kind (array, scalar) or not JSON at all. Not called when the request failed.
using OnRequest = std::function<void(const std::optional<platform::JsonValue>& result)>;

class Web : public platform::Behaviour<Web> {
public:
    static inline platform::Ref<Web> instance;

    void awake() override;
    void onDestroy() override;

    // Each returns the handle of the started request, or an empty handle (error "Web not
    // activated") when no Web service is live. An empty _OnRequest is allowed.
    static platform::SequenceHandle Get(const std::string& url, OnRequest _OnRequest);
    // An empty param list sends an empty form.
    static platform::SequenceHandle Post(const std::string& url, const std::vector<Param>& param, OnRequest _OnRequest);
    static platform::SequenceHandle Post(const std::string& url, const std::vector<Header>& header,
                                         const std::vector<Param>& param, OnRequest _OnRequest);
    // The body is jsonData as UTF-8, sent unchanged.
    static platform::SequenceHandle Put(const std::string& url, const std::vector<Header>& header,
                                        const std::string& jsonData, OnRequest _OnRequest);

private:
    static platform::SequenceHandle start(platform::HttpRequest request, OnRequest onRequest);
    platform::Sequence runRequest(platform::HttpRequest request, OnRequest onRequest);
};

}  // namespace retention
