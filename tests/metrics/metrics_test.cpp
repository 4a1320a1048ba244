/*
 * Tests TMetrics by posting to a loopback HTTP test server and reading back what it received. Each
 * Add sends one form of six parts to the endpoint built from the configured host, signed with an
 * MD5 over the parts and the salt. The fixture captures the debug log and resets with empty
 * settings afterwards. Settings come from an ini section, with environment variables overriding
 * it. The order of calls is Init, then SetVersion, then SetEnabled(true), then Add, because Init
 * itself switches sending off.
 */
#include "metrics/metrics.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/ini_reader.h"
#include "metrics/md5_hash.h"
#include "metrics/test_http_server.h"
#include "test_support.h"

namespace {

using namespace bilgewind_test;
using Clock = std::chrono::steady_clock;

// Sets an environment variable for the lifetime of the object.
class TScopedEnv {
public:
    // Saves any current value so the destructor can restore it; a null value unsets the variable.
    TScopedEnv(const char* name, const char* value) : name(name) {
        if (const char* old = std::getenv(name)) {
            previous = old;
        }
        if (value) {
            setenv(name, value, 1);
        } else {
            unsetenv(name);
        }
    }
    ~TScopedEnv() {
        if (previous) {
            setenv(name, previous->c_str(), 1);
        } else {
            unsetenv(name);
        }
    }

private:
    // Keeps only the pointer it was given, so the caller's string must outlive the object; every
    // use here passes a constant.
    const char* name;
    std::optional<std::string> previous;
};

// The salt goes into the hash, but the debug log must never contain it.
constexpr const char* SALT = "k3yFromTheServiceOnly9876543210abcdefghijKLMNOPqr";

class MetricsTest : public HeadlessTest {
protected:
    void SetUp() override {
        HeadlessTest::SetUp();
        TMetrics::SetDebugLog([this](const std::string& line) { log.push_back(line); });
    }
    void TearDown() override {
        TMetrics::SetDebugLog(nullptr);
        // Init with empty settings leaves the next test with no host.
        TMetrics::Init({});
        HeadlessTest::TearDown();
    }

    // The game's start-up with sending switched on, talking to `host`.
    void Start(const std::string& host, int connectTimeoutMs = 2000, int timeoutMs = 5000) {
        // Init switches sending off, as a later test checks, so SetEnabled(true) must come after
        // it.
        TMetrics::Init({host, SALT, connectTimeoutMs, timeoutMs});
        TMetrics::SetVersion("msdev");
        TMetrics::SetEnabled(true);
    }

    std::string Log() const {
        std::string all;
        for (const auto& line : log) {
            all += line + "\n";
        }
        return all;
    }

    std::vector<std::string> log;
};

TEST_F(MetricsTest, PostsSixSignedPartsWithTheGameHeaders) {
    TTestHttpServer server;
    Start(server.Host());
    const std::string data =
        "user=Anne&Bonny=1&fullscreen=0&lan=1&gfxHighQuality=1&customPointer=0";
    TMetrics::Add("PLAY_GAME", data);
    // Add sends before it returns, as the timing test relies on, so the request is already
    // recorded when the server stops.
    server.Stop();

    const auto requests = server.Requests();
    ASSERT_EQ(requests.size(), 1u);
    const TReceivedRequest& request = requests[0];
    EXPECT_EQ(request.method, "POST");
    EXPECT_EQ(request.path, "/metrics/add");
    EXPECT_EQ(request.Header("user-agent"), "CaptainBilgewind");
    EXPECT_FALSE(request.Header("referer").has_value());

    const std::string session = TMetrics::GetSessionId();
    // The hash is the MD5 of game name, event type, data, session, version and salt, joined with
    // no separators.
    const std::string hash = MD5Hash::MD5("bilgewindPLAY_GAME" + data + session + "msdev" + SALT);
    const std::vector<std::pair<std::string, std::string>> expected = {
        {"game", "bilgewind"},  {"eventType", "PLAY_GAME"}, {"data", data},
        {"sessionId", session}, {"version", "msdev"},       {"hash", hash}};
    // The comparison is on a vector of pairs, so the order of the parts is checked as well as
    // their values.
    EXPECT_EQ(FormParts(request), expected);

    // The response reaches the debug log; the salt never does.
    EXPECT_NE(Log().find("stored 1"), std::string::npos) << Log();
    EXPECT_EQ(Log().find(SALT), std::string::npos);
}

TEST_F(MetricsTest, PostsOfOneRunShareTheSessionAndEmptyDataIsStillSent) {
    TTestHttpServer server;
    // A host given with a scheme and a trailing slash still yields the path /metrics/add.
    Start("http://" + server.Host() + "/");
    TMetrics::Add("LEAVE_GAME", "");
    TMetrics::Add("INIT_LEVEL", "level=3");
    server.Stop();

    const auto requests = server.Requests();
    ASSERT_EQ(requests.size(), 2u);
    const auto first = FormParts(requests[0]);
    const auto second = FormParts(requests[1]);
    ASSERT_EQ(first.size(), 6u);
    ASSERT_EQ(second.size(), 6u);
    EXPECT_EQ(requests[0].path, "/metrics/add");
    // Empty data is still sent as a part. Its hash is then the same concatenation with nothing
    // between the event type and the session.
    EXPECT_EQ(first[2], (std::pair<std::string, std::string>{"data", ""}));
    EXPECT_EQ(first[5].second,
              MD5Hash::MD5("bilgewindLEAVE_GAME" + TMetrics::GetSessionId() + "msdev" + SALT));
    EXPECT_EQ(first[3].second, TMetrics::GetSessionId());
    EXPECT_EQ(second[3].second, TMetrics::GetSessionId());
}

TEST_F(MetricsTest, SendsNothingWhileSwitchedOffOrWithoutHost) {
    TTestHttpServer server;
    Start(server.Host());
    TMetrics::SetEnabled(false);
    TMetrics::Add("START_APP", "plattform=Linux&gfxDriver=software");
    server.Stop();
    EXPECT_EQ(server.Connections(), 0);
    EXPECT_TRUE(server.Requests().empty());

    // A blank host, a whitespace-only host and a lone slash all give an empty endpoint. Add then
    // writes nothing to the debug log.
    for (const char* host : {"", "  ", "/"}) {
        Start(host);
        EXPECT_EQ(TMetrics::GetEndpoint(), "") << host;
        TMetrics::Add("START_APP", "plattform=Linux&gfxDriver=software");
    }
    EXPECT_TRUE(log.empty()) << Log();
}

TEST_F(MetricsTest, FollowsRedirects) {
    TTestHttpServer server;
    // The server answers the first path with a redirect, so two requests are recorded and the
    // second one is stored.
    server.Redirect("/metrics/add", "/metrics/moved");
    Start(server.Host());
    TMetrics::Add("ENTER_HIGHSCORE", "");
    server.Stop();

    const auto requests = server.Requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[1].path, "/metrics/moved");
    EXPECT_NE(Log().find("stored 1"), std::string::npos) << Log();
}

TEST_F(MetricsTest, SilentServiceCannotHoldThePostBeyondTheTimeLimit) {
    TTestHttpServer server(true);
    // The connect limit is 200 ms and the overall limit is 400 ms, against a server this test
    // treats as never answering.
    Start(server.Host(), 200, 400);
    const auto start = Clock::now();
    TMetrics::Add("START_APP", "plattform=Linux&gfxDriver=software");
    const auto elapsed = Clock::now() - start;
    server.Stop();

    EXPECT_EQ(server.Connections(), 1);
    // Far below what a hang would take, far above the limit, so a loaded machine passes.
    EXPECT_LT(elapsed, std::chrono::seconds(4));
    // The event name reaches the debug log even though the post gets no answer.
    EXPECT_NE(Log().find("START_APP"), std::string::npos) << Log();
}

TEST_F(MetricsTest, StartDrawsANewSessionAndSwitchesSendingOff) {
    // The identifier is the digest of "a/d4 / d3 / d2 / d1", drawn d1, d2, d3, d4, a.
    platform->SeedRnd(7);
    const int d1 = platform->Rand(1, 1000), d2 = platform->Rand(1, 1000);
    const int d3 = platform->Rand(1, 1000), d4 = platform->Rand(1, 1000);
    const int a = platform->Rand(1, 10000);
    platform->SeedRnd(7);
    TMetrics::SetEnabled(true);
    // Sending is switched on before Init, so the IsEnabled check below shows that Init turned it
    // off.
    TMetrics::Init({"127.0.0.1:9", "", 2000, 5000});

    const std::string text = std::to_string(a) + "/" + std::to_string(d4) + " / " +
                             std::to_string(d3) + " / " + std::to_string(d2) + " / " +
                             std::to_string(d1);
    EXPECT_EQ(TMetrics::GetSessionId(), MD5Hash::MD5(text));
    EXPECT_FALSE(TMetrics::IsEnabled());
    EXPECT_EQ(TMetrics::GetProductName(), "bilgewind");
    EXPECT_EQ(TMetrics::GetEndpoint(), "http://127.0.0.1:9/metrics/add");

    const std::string first = TMetrics::GetSessionId();
    // GenerateSession draws new numbers, so the identifier changes.
    TMetrics::GenerateSession();
    EXPECT_NE(TMetrics::GetSessionId(), first);
}

TEST(MetricsSettings, EndpointGetsPathAndPlainHttpForABareHost) {
    const std::pair<const char*, const char*> cases[] = {
        {"stats.example.org", "http://stats.example.org/metrics/add"},
        {"ftp.example.org", "http://ftp.example.org/metrics/add"},
        {"https://stats.example.org/", "https://stats.example.org/metrics/add"},
        {" 127.0.0.1:8080 ", "http://127.0.0.1:8080/metrics/add"},
        {"", ""},
    };
    for (const auto& [host, endpoint] : cases) {
        EXPECT_EQ(TMetrics::EndpointFor(host), endpoint) << host;
    }
}

TEST(MetricsSettings, ReadFromTheSectionWithEnvironmentOverrides) {
    std::map<std::string, std::string> section = {{"host", "stats.example.org"},
                                                  {"salt", "fromIni"},
                                                  {"connectTimeout", "1500"},
                                                  {"timeout", "x"}};
    const auto value = [&section](const std::string& key) {
        const auto it = section.find(key);
        return it == section.end() ? std::string() : it->second;
    };
    {
        TScopedEnv host(TMetrics::HOST_VARIABLE, nullptr);
        TScopedEnv salt(TMetrics::SALT_VARIABLE, nullptr);
        const TMetricsSettings settings = TMetrics::ReadSettings(value);
        EXPECT_EQ(settings.host, "stats.example.org");
        EXPECT_EQ(settings.salt, "fromIni");
        EXPECT_EQ(settings.connectTimeoutMs, 1500);
        // "1500" is read as a number, while "x" cannot be, so the timeout keeps its default.
        EXPECT_EQ(settings.timeoutMs, 5000);  // unreadable: the default
    }
    {
        // An empty variable counts: it is how a packager turns a configured host off.
        TScopedEnv host(TMetrics::HOST_VARIABLE, "");
        TScopedEnv salt(TMetrics::SALT_VARIABLE, "fromEnv");
        const TMetricsSettings settings = TMetrics::ReadSettings(value);
        EXPECT_EQ(settings.host, "");
        EXPECT_EQ(settings.salt, "fromEnv");
    }
    // With an empty section and no variables set, the defaults are an empty host, 2000 and 5000.
    section.clear();
    TScopedEnv host(TMetrics::HOST_VARIABLE, nullptr);
    TScopedEnv salt(TMetrics::SALT_VARIABLE, nullptr);
    const TMetricsSettings defaults = TMetrics::ReadSettings(value);
    EXPECT_EQ(defaults.host, "");
    EXPECT_EQ(defaults.connectTimeoutMs, 2000);
    EXPECT_EQ(defaults.timeoutMs, 5000);
}

// The start action reads the "Metrics" section; the shipped file configures no service.
TEST(MetricsSettings, StartTakesTheSectionAndTheShippedFileSendsNothing) {
    TScopedEnv host(TMetrics::HOST_VARIABLE, nullptr);
    TScopedEnv salt(TMetrics::SALT_VARIABLE, nullptr);
    // Only the host under [Metrics] is used; the one under [Other] is ignored.
    const auto config =
        TUtilIniReader::Parse("[Other]\nhost = wrong\n[Metrics]\nhost = 127.0.0.1:1\n");
    TMetrics::Start(config.get());
    EXPECT_EQ(TMetrics::GetEndpoint(), "http://127.0.0.1:1/metrics/add");

    const auto shipped =
        TUtilIniReader::Load(std::string(BILGEWIND_SOURCE_DIR) + "/content/data/game.ini");
    ASSERT_NE(shipped, nullptr);
    // The shipped file lists all four keys, yet its host gives no endpoint.
    for (const char* key : {"host", "salt", "connectTimeout", "timeout"}) {
        EXPECT_NE(shipped->GetSection("Metrics")->FindKey(key), nullptr) << key;
    }
    TMetrics::Start(shipped.get());
    EXPECT_EQ(TMetrics::GetEndpoint(), "");
    // A null configuration also leaves no endpoint.
    TMetrics::Start(nullptr);
    EXPECT_EQ(TMetrics::GetEndpoint(), "");
}

}  // namespace
