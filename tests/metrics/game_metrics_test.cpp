// The real game binary, pointed at a loopback metrics service, stays silent: sending is
// switched off at start-up, so not even the start report goes out.
#include <gtest/gtest.h>

#include <string>

#include "binary_runner.h"
#include "metrics/test_http_server.h"

namespace {

TEST(GameMetrics, StartUpSendsNothingEvenWithAServiceConfigured) {
    bilgewind_test::TTestHttpServer server;
    TGameOptions options;
    options.environment =
        "BILGEWIND_METRICS_HOST=" + ShellQuote(server.Host()) + " BILGEWIND_METRICS_SALT=x";
    const TRun run = RunGame("--headless --seed 1 --frames 20", options);
    server.Stop();
    EXPECT_EQ(run.code, 0) << run.out;
    EXPECT_EQ(server.Connections(), 0);
}

}  // namespace
