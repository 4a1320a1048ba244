// The real game binary, pointed at a loopback metrics service, stays silent: sending is
// switched off at start-up, so not even the start report goes out.
#include <sys/wait.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "metrics/test_http_server.h"

namespace {

TEST(GameMetrics, StartUpSendsNothingEvenWithAServiceConfigured) {
    bilgewind_test::TTestHttpServer server;
    const std::string command = std::string("BILGEWIND_METRICS_HOST=") + server.Host() +
                                " BILGEWIND_METRICS_SALT=x \"" + BILGEWIND_GAME_BINARY +
                                "\" --root \"" + BILGEWIND_TEST_ROOT +
                                "\" --headless --seed 1 --frames 20 > /dev/null 2>&1";
    const int status = std::system(command.c_str());
    server.Stop();
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(server.Connections(), 0);
}

}  // namespace
