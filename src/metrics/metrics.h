// Gameplay events posted to the metrics service as signed multipart forms. Sending is off
// unless switched on, and nothing is sent while no host is configured; a post runs on the
// calling thread, bounded by the connect and total time limits.
#pragma once

#include <functional>
#include <string>

// Where the service is and how long a post may take. The shipped game.ini leaves host and
// salt empty, so a stock installation never sends.
class TUtilIniReader;

struct TMetricsSettings {
    std::string host;  // "example.org", "http://example.org:8080"; no scheme means plain HTTP
    std::string salt;  // appended to the signed text; never logged
    int connectTimeoutMs = 2000;
    int timeoutMs = 5000;
};

class TMetrics {
public:
    static constexpr const char* ENDPOINT_PATH = "/metrics/add";
    static constexpr const char* PRODUCT_NAME = "bilgewind";
    static constexpr const char* HOST_VARIABLE = "BILGEWIND_METRICS_HOST";
    static constexpr const char* SALT_VARIABLE = "BILGEWIND_METRICS_SALT";

    // Start of the metrics subsystem: a new session, the product name, the service from the
    // settings, sending switched off.
    static void Init(const TMetricsSettings& settings);
    // The same, with the settings of the "Metrics" section of `config` (null: none) and the
    // environment.
    static void Start(const TUtilIniReader* config);
    static void GenerateSession();
    // Posts one event; returns at once while sending is off or no host is set. The outcome
    // is only logged: a failed post changes nothing in the game.
    static void Add(const std::string& eventType, const std::string& data);

    static void SetEnabled(bool enabled);
    static bool IsEnabled();
    static void SetVersion(const std::string& version);
    static const std::string& GetVersion();
    static void SetProductName(const std::string& name);
    static const std::string& GetProductName();
    static const std::string& GetSessionId();
    // Full URL of the service, "" when no host is configured.
    static const std::string& GetEndpoint();
    static void Configure(const TMetricsSettings& settings);

    // The service URL for a host: the path appended, "http://" put in front of a bare host.
    static std::string EndpointFor(const std::string& host);
    // Settings from the "Metrics" section (read through `value`, "" for a missing key), then
    // overridden by the environment variables when they are set.
    static TMetricsSettings ReadSettings(
        const std::function<std::string(const std::string&)>& value);

    // Where response bodies and transfer errors go; stderr by default.
    static void SetDebugLog(std::function<void(const std::string&)> log);
};
