// POST through the HTTP layer against the HTTPS test server: a large binary
// body arrives whole and at once (no wait for a "100 Continue"), with the
// caller's headers, and the status and text the server chose come back.
#include "https_test_server.h"
#include "platform/http/http_client.h"
#include "test_server.h"

#include <filesystem>
#include <gtest/gtest.h>

namespace {

namespace fs = std::filesystem;

TEST(HttpPost, BodyHeadersAndTheChosenAnswer)
{
    const std::string root = testsupport::makeTemporaryFolder("https-post-");
    testsupport::HttpsTestServer server;
    ASSERT_TRUE(server.start(root)) << server.error();

    std::string body;
    for (int i = 0; i < 300000; ++i)
        body += static_cast<char>((i * 7 + 3) % 256);
    http::Request request =
        http::postRequest(server.url() + "/estado/201/Recibido%20a%20medias?x=1", body,
                          {{"Content-Type", "application/octet-stream"}, {"X-Uno", "1"}}, server.certificate());
    EXPECT_EQ(request.method, "POST");
    const http::Response answer = http::send(request);
    ASSERT_TRUE(answer.answered()) << answer.text;
    EXPECT_EQ(answer.status, 201);
    EXPECT_EQ(answer.body, "Recibido a medias");

    EXPECT_EQ(testsupport::readWholeFile(server.posts() + "/1.body"), body);
    const std::string head = testsupport::readWholeFile(server.posts() + "/1.head");
    EXPECT_EQ(head.substr(0, head.find("\r\n")), "POST /estado/201/Recibido%20a%20medias?x=1 HTTP/1.1");
    EXPECT_NE(head.find("\r\nContent-Type: application/octet-stream\r\n"), std::string::npos) << head;
    EXPECT_NE(head.find("\r\nX-Uno: 1\r\n"), std::string::npos) << head;
    EXPECT_NE(head.find("\r\nContent-Length: 300000\r\n"), std::string::npos) << head;
    EXPECT_EQ(head.find("Expect:"), std::string::npos) << head;

    // Any other path still echoes the body with 200.
    const http::Response echo = http::send(http::postRequest(server.url() + "/eco", "hola", {}, server.certificate()));
    EXPECT_EQ(echo.status, 200);
    EXPECT_EQ(echo.body, "hola");
    EXPECT_EQ(testsupport::readWholeFile(server.posts() + "/2.body"), "hola");

    server.stop();
    std::error_code ignored;
    fs::remove_all(root, ignored);
}

} // namespace
