// A small HTTP server of the tests' own on 127.0.0.1, for checking what the game posts.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <chrono>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace bilgewind_test {

using Clock = std::chrono::steady_clock;

// One request as the worker records it: method and path from the request line, headers in the
// order received, and the body cut to the declared Content-Length.
struct TReceivedRequest {
    std::string method;
    std::string path;
    // Handle lower-cases each name but leaves values as sent, and a header that repeats keeps
    // every copy in order.
    std::vector<std::pair<std::string, std::string>> headers;  // names lower-cased
    std::string body;

    // Searches in a straight line and returns the first exact match, so callers must pass a
    // lower-case name such as "content-length". A repeated header gives only its first value.
    std::optional<std::string> Header(const std::string& name) const {
        for (const auto& [key, value] : headers) {
            if (key == name) {
                return value;
            }
        }
        return std::nullopt;
    }
};

inline std::string Lower(std::string text) {
    // Each char goes through unsigned char because std::tolower on a negative char value is
    // undefined.
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    return text;
}

// A small HTTP/1.1 server on 127.0.0.1 and an ephemeral port, serving one connection at a
// time on its own thread. It answers "ok" (or a redirect), or in silent mode accepts and
// never answers. It gives up by itself after a few seconds so a broken test cannot hang.
class TTestHttpServer {
public:
    // Port 0 lets the kernel choose a free port, and getsockname reads it back. On a failed
    // socket, bind or listen the test is marked failed and no thread starts, so Stop has nothing
    // to join.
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
        // The thread starts last, after listener and port are set, because Serve and Host read
        // them.
        worker = std::thread([this] { Serve(); });
    }

    // Joining here matters because a std::thread that is still joinable when it is destroyed ends
    // the process.
    ~TTestHttpServer() { Stop(); }

    std::string Host() const { return "127.0.0.1:" + std::to_string(port); }

    // Requests to `from` are answered with a 302 to `to`.
    void Redirect(const std::string& from, const std::string& to) { redirects[from] = to; }

    // Stops the thread and counts connections still waiting in the backlog too.
    void Stop() {
        // The joinable check and the reset of listener to -1 make a second call, such as the
        // destructor's after an explicit Stop, do nothing.
        if (worker.joinable()) {
            // Serve and ReadUntil check the flag between polls of 20 ms, so the join waits at most
            // about that long plus the send of a reply in progress.
            stopping = true;
            worker.join();
        }
        if (listener >= 0) {
            // A zero timeout drains the connections the kernel completed but Serve never accepted.
            // Each is counted and closed, so Connections() includes clients that arrived just
            // before the stop.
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

    // Returns a copy under the lock, so the test can look at it while the worker may still append.
    std::vector<TReceivedRequest> Requests() {
        std::lock_guard<std::mutex> lock(mutex);
        return requests;
    }
    // Counts accepted sockets, including silent and drained ones, and so can exceed
    // Requests().size().
    int Connections() const { return connections; }

private:
    void Serve() {
        // The 15-second limit ends the loop even if the test never reaches Stop.
        const auto deadline = Clock::now() + std::chrono::seconds(15);
        while (!stopping && Clock::now() < deadline) {
            pollfd waiting{listener, POLLIN, 0};
            // The short poll keeps the loop checking stopping and the deadline. Timeouts and poll
            // errors just go round again.
            if (poll(&waiting, 1, 20) <= 0) {
                continue;
            }
            const int connection = accept(listener, nullptr, nullptr);
            if (connection < 0) {
                continue;
            }
            ++connections;
            // Silent sockets stay open, unread and unanswered, until the loop ends, so a client
            // waits for a reply that never comes.
            if (silent) {
                heldOpen.push_back(connection);
                continue;
            }
            // Each connection carries one exchange and is then closed, which matches the
            // Connection: close header in every reply.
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
        // Each call has its own 3-second limit. It returns false on stop, timeout, peer close
        // (recv gives 0) or error. It returns true at once if `done` already holds before any
        // read.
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
            // One recv may bring more than the predicate needs, for example body bytes together
            // with the headers, and Handle keeps that surplus.
            data.append(buffer, size_t(got));
        }
        return true;
    }

    static void SendAll(int connection, const std::string& text) {
        // MSG_NOSIGNAL makes a write to a closed peer return an error instead of raising SIGPIPE,
        // which would kill the test process.
        send(connection, text.data(), text.size(), MSG_NOSIGNAL);
    }

    // Reads the headers, parses them, answers Expect: 100-continue, reads the body, records the
    // request and replies. If the blank line never arrives, nothing is recorded and no reply is
    // sent.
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
        // headerEnd is the first CRLFCRLF, so each CRLF search before it succeeds. For "POST
        // /up?x=1 HTTP/1.1\r\nHost: h\r\n\r\n" the method is "POST", the path "/up?x=1", and one
        // header is ("host", "h").
        while (lineStart < headerEnd) {
            const size_t lineEnd = data.find("\r\n", lineStart);
            const std::string line = data.substr(lineStart, lineEnd - lineStart);
            lineStart = lineEnd + 2;
            if (first) {
                first = false;
                const size_t space = line.find(' ');
                request.method = line.substr(0, space);
                // The path is the text between the first and second spaces, query string included.
                request.path = line.substr(space + 1, line.find(' ', space + 1) - space - 1);
                continue;
            }
            const size_t colon = line.find(':');
            std::string value = line.substr(colon + 1);
            // Only leading spaces are stripped, so "Content-Length:   12" gives "12".
            value.erase(0, value.find_first_not_of(' '));
            request.headers.emplace_back(Lower(line.substr(0, colon)), value);
        }
        // With no Content-Length the length is 0, so no body is awaited and the body is empty.
        const size_t length = std::stoul(request.Header("content-length").value_or("0"));
        // A client that sends this waits for the interim reply before sending its body. Without it
        // the body read below could sit out its whole 3 seconds.
        if (Lower(request.Header("expect").value_or("")) == "100-continue") {
            SendAll(connection, "HTTP/1.1 100 Continue\r\n\r\n");
        }
        // Removes the headers and the 4-byte separator. What remains is body already received.
        data.erase(0, headerEnd + 4);
        // The result is ignored, so a body that arrives short is still recorded, just truncated.
        ReadUntil(connection, data, [&] { return data.size() >= length; });
        // substr clamps, so a short body is kept whole and bytes past the length are dropped.
        request.body = data.substr(0, length);
        {
            std::lock_guard<std::mutex> lock(mutex);
            requests.push_back(request);
        }
        // The lookup uses the exact path, query included.
        const auto redirect = redirects.find(request.path);
        if (redirect != redirects.end()) {
            SendAll(connection, "HTTP/1.1 302 Found\r\nLocation: " + redirect->second +
                                    "\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
        } else {
            // The body "stored 1" is 8 bytes, which the Content-Length states.
            SendAll(connection,
                    "HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\n"
                    "Content-Length: 8\r\nConnection: close\r\n\r\nstored 1");
        }
    }

    bool silent;
    int listener = -1;
    int port = 0;
    std::thread worker;
    // Written by Stop on the test's thread and read by the worker, hence atomic.
    std::atomic<bool> stopping{false};
    // Written by the worker and read by Connections() from the test thread.
    std::atomic<int> connections{0};
    // Guards requests only.
    std::mutex mutex;
    std::vector<TReceivedRequest> requests;
    std::map<std::string, std::string> redirects;
    // Used only by the worker thread.
    std::vector<int> heldOpen;
};

// The parts of a multipart/form-data body, in order: name and content.
inline std::vector<std::pair<std::string, std::string>> FormParts(const TReceivedRequest& request) {
    std::vector<std::pair<std::string, std::string>> parts;
    const std::string type = request.Header("content-type").value_or("");
    const size_t marker = type.find("boundary=");
    // rfind at position 0 is a prefix test. The part after "boundary=" is required too.
    if (type.rfind("multipart/form-data", 0) != 0 || marker == std::string::npos) {
        ADD_FAILURE() << "not a multipart form: " << type;
        return parts;
    }
    // Takes everything after "boundary=" to the end of the header, so "boundary=abc" gives the
    // delimiter "--abc".
    const std::string delimiter = "--" + type.substr(marker + 9);
    size_t at = request.body.find(delimiter);
    while (at != std::string::npos) {
        const size_t start = at + delimiter.size();
        // A delimiter followed directly by "--" closes the body and ends the parts.
        if (request.body.compare(start, 2, "--") == 0) {
            break;
        }
        // The CRLF before each later delimiter belongs to the delimiter, not to the part's
        // content.
        const size_t next = request.body.find("\r\n" + delimiter, start);
        if (next == std::string::npos) {
            ADD_FAILURE() << "unterminated part";
            break;
        }
        // With "--abc\r\nH\r\n\r\nV\r\n--abc--": start is 5, next is 13, and the part is substr(7,
        // 6), "H\r\n\r\nV". Its name comes from H and its content is "V".
        const std::string part = request.body.substr(start + 2, next - start - 2);
        const size_t split = part.find("\r\n\r\n");
        const std::string headers = part.substr(0, split);
        // The name is the text of the first name=" up to the next quote.
        const size_t name = headers.find("name=\"") + 6;
        parts.emplace_back(headers.substr(name, headers.find('"', name) - name),
                           part.substr(split + 4));
        // Each part must carry no Content-Type header, checked without regard to case.
        EXPECT_EQ(Lower(headers).find("content-type"), std::string::npos) << headers;
        // Skips the CRLF, so `at` points at the next delimiter, where the closing check runs.
        at = next + 2;
    }
    return parts;
}

}  // namespace bilgewind_test
