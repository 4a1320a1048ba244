#include "metrics/metrics.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "metrics/md5_hash.h"
#include "test_support.h"

namespace {

using Clock = std::chrono::steady_clock;

struct TReceivedRequest {
    std::string method;
    std::string path;
    std::vector<std::pair<std::string, std::string>> headers;  // names lower-cased
    std::string body;

    std::optional<std::string> Header(const std::string& name) const {
        for (const auto& [key, value] : headers) {
            if (key == name) {
                return value;
            }
        }
        return std::nullopt;
    }
};

std::string Lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    return text;
}

// A small HTTP/1.1 server on 127.0.0.1 and an ephemeral port, serving one connection at a
// time on its own thread. It answers "ok" (or a redirect), or in silent mode accepts and
// never answers. It gives up by itself after a few seconds so a broken test cannot hang.
class TTestHttpServer {
  public:
    explicit TTestHttpServer(bool silent = false) : silent(silent) {
        listener = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        address.sin_port = 0;
        if (listener < 0 ||
            bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
            listen(listener, 8) != 0) {
            ADD_FAILURE() << "cannot listen on 127.0.0.1";
            return;
        }
        socklen_t length = sizeof address;
        getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length);
        port = ntohs(address.sin_port);
        worker = std::thread([this] { Serve(); });
    }

    ~TTestHttpServer() { Stop(); }

    std::string Host() const { return "127.0.0.1:" + std::to_string(port); }

    // Requests to `from` are answered with a 302 to `to`.
    void Redirect(const std::string& from, const std::string& to) { redirects[from] = to; }

    // Stops the thread and counts connections still waiting in the backlog too.
    void Stop() {
        if (worker.joinable()) {
            stopping = true;
            worker.join();
        }
        if (listener >= 0) {
            pollfd waiting{listener, POLLIN, 0};
            while (poll(&waiting, 1, 0) > 0) {
                const int connection = accept(listener, nullptr, nullptr);
                if (connection < 0) {
                    break;
                }
                ++connections;
                close(connection);
            }
            close(listener);
            listener = -1;
        }
    }

    std::vector<TReceivedRequest> Requests() {
        std::lock_guard<std::mutex> lock(mutex);
        return requests;
    }
    int Connections() const { return connections; }

  private:
    void Serve() {
        const auto deadline = Clock::now() + std::chrono::seconds(15);
        while (!stopping && Clock::now() < deadline) {
            pollfd waiting{listener, POLLIN, 0};
            if (poll(&waiting, 1, 20) <= 0) {
                continue;
            }
            const int connection = accept(listener, nullptr, nullptr);
            if (connection < 0) {
                continue;
            }
            ++connections;
            if (silent) {
                heldOpen.push_back(connection);
                continue;
            }
            Handle(connection);
            close(connection);
        }
        // Giving up hangs up on everyone, so even a client without a time limit returns.
        for (int held : heldOpen) {
            close(held);
        }
        heldOpen.clear();
    }

    // Reads until `done` holds, with a bounded wait.
    template <typename Done>
    bool ReadUntil(int connection, std::string& data, Done done) {
        const auto deadline = Clock::now() + std::chrono::seconds(3);
        char buffer[4096];
        while (!done()) {
            if (stopping || Clock::now() > deadline) {
                return false;
            }
            pollfd readable{connection, POLLIN, 0};
            if (poll(&readable, 1, 20) <= 0) {
                continue;
            }
            const ssize_t got = recv(connection, buffer, sizeof buffer, 0);
            if (got <= 0) {
                return false;
            }
            data.append(buffer, size_t(got));
        }
        return true;
    }

    static void SendAll(int connection, const std::string& text) {
        send(connection, text.data(), text.size(), MSG_NOSIGNAL);
    }

    void Handle(int connection) {
        std::string data;
        if (!ReadUntil(connection, data,
                       [&] { return data.find("\r\n\r\n") != std::string::npos; })) {
            return;
        }
        const size_t headerEnd = data.find("\r\n\r\n");
        TReceivedRequest request;
        size_t lineStart = 0;
        bool first = true;
        while (lineStart < headerEnd) {
            const size_t lineEnd = data.find("\r\n", lineStart);
            const std::string line = data.substr(lineStart, lineEnd - lineStart);
            lineStart = lineEnd + 2;
            if (first) {
                first = false;
                const size_t space = line.find(' ');
                request.method = line.substr(0, space);
                request.path = line.substr(space + 1, line.find(' ', space + 1) - space - 1);
                continue;
            }
            const size_t colon = line.find(':');
            std::string value = line.substr(colon + 1);
            value.erase(0, value.find_first_not_of(' '));
            request.headers.emplace_back(Lower(line.substr(0, colon)), value);
        }
        const size_t length = std::stoul(request.Header("content-length").value_or("0"));
        if (Lower(request.Header("expect").value_or("")) == "100-continue") {
            SendAll(connection, "HTTP/1.1 100 Continue\r\n\r\n");
        }
        data.erase(0, headerEnd + 4);
        ReadUntil(connection, data, [&] { return data.size() >= length; });
        request.body = data.substr(0, length);
        {
            std::lock_guard<std::mutex> lock(mutex);
            requests.push_back(request);
        }
        const auto redirect = redirects.find(request.path);
        if (redirect != redirects.end()) {
            SendAll(connection, "HTTP/1.1 302 Found\r\nLocation: " + redirect->second +
                                    "\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
        } else {
            SendAll(connection,
                    "HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\n"
                    "Content-Length: 8\r\nConnection: close\r\n\r\nstored 1");
        }
    }

    bool silent;
    int listener = -1;
    int port = 0;
    std::thread worker;
    std::atomic<bool> stopping{false};
    std::atomic<int> connections{0};
    std::mutex mutex;
    std::vector<TReceivedRequest> requests;
    std::map<std::string, std::string> redirects;
    std::vector<int> heldOpen;
};

// The parts of a multipart/form-data body, in order: name and content.
std::vector<std::pair<std::string, std::string>> FormParts(const TReceivedRequest& request) {
    std::vector<std::pair<std::string, std::string>> parts;
    const std::string type = request.Header("content-type").value_or("");
    const size_t marker = type.find("boundary=");
    if (type.rfind("multipart/form-data", 0) != 0 || marker == std::string::npos) {
        ADD_FAILURE() << "not a multipart form: " << type;
        return parts;
    }
    const std::string delimiter = "--" + type.substr(marker + 9);
    size_t at = request.body.find(delimiter);
    while (at != std::string::npos) {
        const size_t start = at + delimiter.size();
        if (request.body.compare(start, 2, "--") == 0) {
            break;
        }
        const size_t next = request.body.find("\r\n" + delimiter, start);
        if (next == std::string::npos) {
            ADD_FAILURE() << "unterminated part";
            break;
        }
        const std::string part = request.body.substr(start + 2, next - start - 2);
        const size_t split = part.find("\r\n\r\n");
        const std::string headers = part.substr(0, split);
        const size_t name = headers.find("name=\"") + 6;
        parts.emplace_back(headers.substr(name, headers.find('"', name) - name),
                           part.substr(split + 4));
        EXPECT_EQ(Lower(headers).find("content-type"), std::string::npos) << headers;
        at = next + 2;
    }
    return parts;
}

// Sets an environment variable for the lifetime of the object.
class TScopedEnv {
  public:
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
    const char* name;
    std::optional<std::string> previous;
};

constexpr const char* SALT = "k3yFromTheServiceOnly9876543210abcdefghijKLMNOPqr";

class MetricsTest : public HeadlessTest {
  protected:
    void SetUp() override {
        HeadlessTest::SetUp();
        TMetrics::SetDebugLog([this](const std::string& line) { log.push_back(line); });
    }
    void TearDown() override {
        TMetrics::SetDebugLog(nullptr);
        TMetrics::Init({});
        HeadlessTest::TearDown();
    }

    // The game's start-up with sending switched on, talking to `host`.
    void Start(const std::string& host, int connectTimeoutMs = 2000, int timeoutMs = 5000) {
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
    server.Stop();

    const auto requests = server.Requests();
    ASSERT_EQ(requests.size(), 1u);
    const TReceivedRequest& request = requests[0];
    EXPECT_EQ(request.method, "POST");
    EXPECT_EQ(request.path, "/metrics/add");
    EXPECT_EQ(request.Header("user-agent"), "CaptainBilgewind");
    EXPECT_FALSE(request.Header("referer").has_value());

    const std::string session = TMetrics::GetSessionId();
    const std::string hash = MD5Hash::MD5("bilgewindPLAY_GAME" + data + session + "msdev" + SALT);
    const std::vector<std::pair<std::string, std::string>> expected = {
        {"game", "bilgewind"},  {"eventType", "PLAY_GAME"}, {"data", data},
        {"sessionId", session}, {"version", "msdev"},       {"hash", hash}};
    EXPECT_EQ(FormParts(request), expected);

    // The response reaches the debug log; the salt never does.
    EXPECT_NE(Log().find("stored 1"), std::string::npos) << Log();
    EXPECT_EQ(Log().find(SALT), std::string::npos);
}

TEST_F(MetricsTest, PostsOfOneRunShareTheSessionAndEmptyDataIsStillSent) {
    TTestHttpServer server;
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

    for (const char* host : {"", "  ", "/"}) {
        Start(host);
        EXPECT_EQ(TMetrics::GetEndpoint(), "") << host;
        TMetrics::Add("START_APP", "plattform=Linux&gfxDriver=software");
    }
    EXPECT_TRUE(log.empty()) << Log();
}

TEST_F(MetricsTest, FollowsRedirects) {
    TTestHttpServer server;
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
    Start(server.Host(), 200, 400);
    const auto start = Clock::now();
    TMetrics::Add("START_APP", "plattform=Linux&gfxDriver=software");
    const auto elapsed = Clock::now() - start;
    server.Stop();

    EXPECT_EQ(server.Connections(), 1);
    // Far below what a hang would take, far above the limit, so a loaded machine passes.
    EXPECT_LT(elapsed, std::chrono::seconds(4));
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
    TMetrics::Init({"127.0.0.1:9", "", 2000, 5000});

    const std::string text = std::to_string(a) + "/" + std::to_string(d4) + " / " +
                             std::to_string(d3) + " / " + std::to_string(d2) + " / " +
                             std::to_string(d1);
    EXPECT_EQ(TMetrics::GetSessionId(), MD5Hash::MD5(text));
    EXPECT_FALSE(TMetrics::IsEnabled());
    EXPECT_EQ(TMetrics::GetProductName(), "bilgewind");
    EXPECT_EQ(TMetrics::GetEndpoint(), "http://127.0.0.1:9/metrics/add");

    const std::string first = TMetrics::GetSessionId();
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
    section.clear();
    TScopedEnv host(TMetrics::HOST_VARIABLE, nullptr);
    TScopedEnv salt(TMetrics::SALT_VARIABLE, nullptr);
    const TMetricsSettings defaults = TMetrics::ReadSettings(value);
    EXPECT_EQ(defaults.host, "");
    EXPECT_EQ(defaults.connectTimeoutMs, 2000);
    EXPECT_EQ(defaults.timeoutMs, 5000);
}

}  // namespace
