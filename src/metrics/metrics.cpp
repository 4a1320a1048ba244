/*
 * Keeps the metrics settings and session in one function-local state and posts each event as a
 * multipart form through libcurl on the calling thread. Start or Init must run first so that the
 * session id, product name and endpoint exist. Add sends only after SetEnabled(true) and only
 * while the endpoint is non-empty, signing the fields with an MD5 over them plus the salt.
 */
#include "metrics/metrics.h"

#include <curl/curl.h>

#include <algorithm>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <mutex>
#include <random>

#include "app/ini_reader.h"
#include "metrics/md5_hash.h"
#include "platform/platform.h"

namespace {

// A misbehaving service must not grow our memory; the log only needs the start anyway.
constexpr size_t MAX_RESPONSE = 64 * 1024;
constexpr long MAX_REDIRECTS = 5;

// Shared by every TMetrics member through State(); the timeout defaults match those of
// TMetricsSettings.
struct TMetricsState {
    std::string productName;
    std::string sessionId;
    std::string version;
    std::string endpoint;
    std::string salt;
    int connectTimeoutMs = 2000;
    int timeoutMs = 5000;
    bool enabled = false;
    std::function<void(const std::string&)> log;
};

TMetricsState& State() {
    static TMetricsState state;
    return state;
}

void Log(const std::string& line) {
    if (State().log) {
        State().log(line);
    } else {
        std::cerr << line << "\n";
    }
}

int DrawRandom(int low, int high) {
    // Without a platform the numbers come from a Mersenne twister seeded once from random_device;
    // in both cases the two ends of the range are included.
    if (HasPlatform()) {
        return Platform().Rand(low, high);
    }
    static std::mt19937 engine{std::random_device{}()};
    return std::uniform_int_distribution<int>(low, high)(engine);
}

size_t CollectBody(char* data, size_t size, size_t count, void* user) {
    auto* body = static_cast<std::string*>(user);
    const size_t bytes = size * count;
    // Only the first MAX_RESPONSE bytes are kept, yet the full count is returned, because libcurl
    // treats a shorter return as a write error and aborts the transfer.
    if (body->size() < MAX_RESPONSE) {
        body->append(data, std::min(bytes, MAX_RESPONSE - body->size()));
    }
    return bytes;
}

void EnsureCurlReady() {
    static std::once_flag once;
    // Global libcurl setup must happen once before any handle is created; call_once keeps
    // concurrent first posts from running it twice.
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

struct TCurlCleanup {
    void operator()(CURL* handle) const { curl_easy_cleanup(handle); }
    void operator()(curl_mime* mime) const { curl_mime_free(mime); }
    void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};

int PositiveOr(const std::string& text, int fallback) {
    const long value = std::strtol(text.c_str(), nullptr, 10);
    // Accepts only 1 to 600000 ms. An empty, zero, negative, non-numeric or larger value keeps the
    // fallback, while a number followed by text, such as "250ms", counts as 250.
    if (text.empty() || value <= 0 || value > 600000) {
        return fallback;
    }
    return int(value);
}

}  // namespace

void TMetrics::Init(const TMetricsSettings& settings) {
    // The session comes first and sending is switched off last, so a later Init with new settings
    // also leaves sending off until SetEnabled is called again.
    GenerateSession();
    SetProductName(PRODUCT_NAME);
    Configure(settings);
    SetEnabled(false);
}

void TMetrics::Start(const TUtilIniReader* config) {
    Init(ReadSettings([config](const std::string& key) {
        // A null config yields "" for every key, so only the defaults and the environment apply.
        return config ? config->GetValue("Metrics", key) : std::string();
    }));
}

void TMetrics::GenerateSession() {
    const int d1 = DrawRandom(1, 1000);
    const int d2 = DrawRandom(1, 1000);
    const int d3 = DrawRandom(1, 1000);
    const int d4 = DrawRandom(1, 1000);
    const int a = DrawRandom(1, 10000);
    // The five draws are hashed, so the session id is always 32 hex digits whatever their values.
    State().sessionId =
        MD5Hash::MD5(std::to_string(a) + "/" + std::to_string(d4) + " / " + std::to_string(d3) +
                     " / " + std::to_string(d2) + " / " + std::to_string(d1));
}

void TMetrics::Add(const std::string& eventType, const std::string& data) {
    const TMetricsState& state = State();
    // Both checks come before any libcurl work, so a disabled or unconfigured game pays nothing
    // per event.
    if (!state.enabled || state.endpoint.empty()) {
        return;
    }
    EnsureCurlReady();
    std::unique_ptr<CURL, TCurlCleanup> curl(curl_easy_init());
    if (!curl) {
        Log("Metrics " + eventType + ": cannot create a transfer");
        return;
    }
    std::unique_ptr<curl_mime, TCurlCleanup> form(curl_mime_init(curl.get()));
    // The signature covers product, event, data, session and version in that order, followed by
    // the salt; the salt itself is not among the posted fields.
    const std::string hash = MD5Hash::MD5(state.productName + eventType + data + state.sessionId +
                                          state.version + state.salt);
    const std::pair<const char*, const std::string*> parts[] = {
        {"game", &state.productName},    {"eventType", &eventType},   {"data", &data},
        {"sessionId", &state.sessionId}, {"version", &state.version}, {"hash", &hash}};
    for (const auto& [name, value] : parts) {
        curl_mimepart* part = curl_mime_addpart(form.get());
        curl_mime_name(part, name);
        curl_mime_data(part, value->data(), value->size());
    }

    std::unique_ptr<curl_slist, TCurlCleanup> headers;
    for (const char* header : {"User-Agent: CaptainBilgewind", "Referer:"}) {
        // A header with nothing after the colon makes libcurl drop that header; release and reset
        // hand the grown list back to its owner after each append.
        headers.reset(curl_slist_append(headers.release(), header));
    }

    std::string body;
    CURL* handle = curl.get();
    curl_easy_setopt(handle, CURLOPT_URL, state.endpoint.c_str());
    curl_easy_setopt(handle, CURLOPT_MIMEPOST, form.get());
    curl_easy_setopt(handle, CURLOPT_HTTPHEADER, headers.get());
    curl_easy_setopt(handle, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(handle, CURLOPT_MAXREDIRS, MAX_REDIRECTS);
    // A setting or a redirect must not turn the post into a file read or another protocol.
    curl_easy_setopt(handle, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(handle, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(handle, CURLOPT_CONNECTTIMEOUT_MS, long(state.connectTimeoutMs));
    curl_easy_setopt(handle, CURLOPT_TIMEOUT_MS, long(state.timeoutMs));
    // Keeps libcurl from using signals to enforce the timeouts, which the process would otherwise
    // receive.
    curl_easy_setopt(handle, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(handle, CURLOPT_WRITEFUNCTION, CollectBody);
    curl_easy_setopt(handle, CURLOPT_WRITEDATA, &body);

    const CURLcode result = curl_easy_perform(handle);
    curl.reset();  // the handle goes before the form and headers it points to
    // Either way the outcome only reaches the log, and the game sees no failure.
    if (result != CURLE_OK) {
        Log("Metrics " + eventType + ": " + curl_easy_strerror(result));
    } else {
        Log("Metrics " + eventType + ": " + body);
    }
}

void TMetrics::SetEnabled(bool enabled) {
    State().enabled = enabled;
}
bool TMetrics::IsEnabled() {
    return State().enabled;
}
void TMetrics::SetVersion(const std::string& version) {
    State().version = version;
}
const std::string& TMetrics::GetVersion() {
    return State().version;
}
void TMetrics::SetProductName(const std::string& name) {
    State().productName = name;
}
const std::string& TMetrics::GetProductName() {
    return State().productName;
}
const std::string& TMetrics::GetSessionId() {
    return State().sessionId;
}
const std::string& TMetrics::GetEndpoint() {
    return State().endpoint;
}

void TMetrics::Configure(const TMetricsSettings& settings) {
    TMetricsState& state = State();
    // A blank host gives an empty endpoint, which is what keeps Add from sending; the enabled flag
    // and the session id are left as they are.
    state.endpoint = EndpointFor(settings.host);
    state.salt = settings.salt;
    state.connectTimeoutMs = settings.connectTimeoutMs;
    state.timeoutMs = settings.timeoutMs;
}

std::string TMetrics::EndpointFor(const std::string& host) {
    const size_t first = host.find_first_not_of(" \t");
    if (first == std::string::npos) {
        return "";
    }
    // Spaces and tabs are trimmed and trailing slashes dropped, so a host given with surrounding
    // blanks and a trailing '/' gets exactly one separator before ENDPOINT_PATH, and a host made
    // only of slashes gives "".
    std::string url = host.substr(first, host.find_last_not_of(" \t") - first + 1);
    while (!url.empty() && url.back() == '/') {
        url.pop_back();
    }
    if (url.empty()) {
        return "";
    }
    // Any "://" counts as a scheme, so a host that names https keeps it and only a bare host gets
    // plain HTTP.
    if (url.find("://") == std::string::npos) {
        url = "http://" + url;
    }
    return url + ENDPOINT_PATH;
}

TMetricsSettings TMetrics::ReadSettings(
    const std::function<std::string(const std::string&)>& value) {
    TMetricsSettings settings;
    settings.host = value("host");
    settings.salt = value("salt");
    settings.connectTimeoutMs = PositiveOr(value("connectTimeout"), settings.connectTimeoutMs);
    settings.timeoutMs = PositiveOr(value("timeout"), settings.timeoutMs);
    // A set variable wins even when it is empty, so an empty host variable switches sending off
    // whatever the file says.
    if (const char* host = std::getenv(HOST_VARIABLE)) {
        settings.host = host;
    }
    if (const char* salt = std::getenv(SALT_VARIABLE)) {
        settings.salt = salt;
    }
    return settings;
}

void TMetrics::SetDebugLog(std::function<void(const std::string&)> log) {
    State().log = std::move(log);
}
