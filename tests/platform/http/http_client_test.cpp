// The HTTP layer against a real HTTPS server on 127.0.0.1: statuses of HEAD
// requests, redirects left alone, the checks of certificate and host name,
// a request that carries its own method, headers and body, and paths
// encoded so that the server finds the file every name names.
#include "https_test_server.h"
#include "platform/http/http_client.h"
#include "platform/http/url_path.h"
#include "test_server.h"

#include <cctype>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <random>

namespace {

namespace fs = std::filesystem;
using testsupport::HttpsTestServer;

class HttpClientTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        root = testsupport::makeTemporaryFolder("https-root-");
        fs::create_directories(fs::path(root) / "Clientes" / "C1");
        std::ofstream(fs::path(root) / "Clientes" / "C1" / "FC0001.pdf") << "%PDF-1.4 prueba";
        server = new HttpsTestServer;
        ASSERT_TRUE(server->start(root)) << server->error();
    }
    static void TearDownTestSuite()
    {
        delete server;
        server = nullptr;
        std::error_code ignored;
        fs::remove_all(root, ignored);
    }

    static std::string root;
    static HttpsTestServer *server;
};

std::string HttpClientTest::root;
HttpsTestServer *HttpClientTest::server = nullptr;

TEST_F(HttpClientTest, HeadAnswersTheStatusOnlyTwoHundredsSucceed)
{
    const struct
    {
        const char *path;
        int status;
        bool succeeded;
    } cases[] = {
        {"/Clientes/C1/FC0001.pdf", 200, true},
        {"/Clientes/C1/", 200, true}, // the folder's listing
        {"/Clientes/C1", 301, false}, // its address without the final "/": not followed
        {"/Clientes/C1/FC0002.pdf", 404, false},
        {"/clientes/c1/FC0001.pdf", 404, false}, // paths keep their capitals
    };
    for (const auto &c : cases) {
        const http::Response answer = http::send(http::headRequest(server->url() + c.path, server->certificate()));
        EXPECT_TRUE(answer.answered()) << c.path << ": " << answer.text;
        EXPECT_EQ(answer.status, c.status) << c.path;
        EXPECT_EQ(answer.succeeded(), c.succeeded) << c.path;
        EXPECT_TRUE(answer.body.empty()) << c.path;
    }
    const http::Response moved = http::send(http::headRequest(server->url() + "/Clientes/C1", server->certificate()));
    EXPECT_EQ(moved.header("location"), "/Clientes/C1/");
}

TEST_F(HttpClientTest, AnEncodedPathNamesTheFileWhateverItsCharacters)
{
    const std::pair<const char *, const char *> literal[] = {
        {"/Clientes/C1/Lista de precios.pdf", "/Clientes/C1/Lista%20de%20precios.pdf"},
        {"/a/Pedido #12?x=1&y=50%.pdf", "/a/Pedido%20%2312%3Fx%3D1%26y%3D50%25.pdf"},
        {"/ñ/€", "/%C3%B1/%E2%82%AC"},
        {"/Az09-._~/", "/Az09-._~/"},
        {"", ""},
    };
    for (const auto &[path, encoded] : literal)
        EXPECT_EQ(http::encodePath(path), encoded) << path;

    // Random names written into the served folder, each asked for by its
    // encoded path: the server's own decoding is the judge.
    std::vector<std::string> letters = {"\xC3\xB1", "\xC3\xA9", "\xE2\x82\xAC", "\xF0\x9F\x98\x80"};
    for (char c : std::string("aZ0 -._~!#$%&'()*+,;=:@?[]{}^`|\"<>\\"))
        letters.emplace_back(1, c);
    std::mt19937 random(119);
    std::uniform_int_distribution<std::size_t> length(1, 16), pick(0, letters.size() - 1);
    const fs::path folder = fs::path(root) / "nombres";
    fs::create_directories(folder);
    for (int round = 0; round < 60; ++round) {
        std::string name;
        for (std::size_t n = length(random); n > 0; --n)
            name += letters[pick(random)];
        if (name == "." || name == "..")
            continue;
        const std::string bytes = "archivo " + std::to_string(round);
        std::ofstream(folder / name, std::ios::binary) << bytes;
        const std::string path = http::encodePath("/nombres/" + name);
        for (std::size_t i = 0; i < path.size(); ++i) {
            const char c = path[i];
            ASSERT_TRUE(std::isalnum(static_cast<unsigned char>(c)) ||
                        std::string("-._~/%").find(c) != std::string::npos)
                << name << " gave " << path;
        }
        http::Request get;
        get.url = server->url() + path;
        get.certificateFile = server->certificate();
        const http::Response answer = http::send(get);
        EXPECT_EQ(answer.status, 200) << name << " as " << path << ": " << answer.text;
        EXPECT_EQ(answer.body, bytes) << name << " as " << path;
    }
}

TEST_F(HttpClientTest, UntrustedCertificateOrHostNameFails)
{
    // The system's store does not hold the test certificate.
    const http::Response untrusted = http::send(http::headRequest(server->url() + "/Clientes/C1/FC0001.pdf"));
    EXPECT_EQ(untrusted.failure, http::Failure::Certificate) << untrusted.text;
    EXPECT_FALSE(untrusted.succeeded());

    // Trusted certificate, but issued to 127.0.0.1, not to the name asked for.
    const std::string byName = "https://localhost:" + std::to_string(server->port()) + "/Clientes/C1/FC0001.pdf";
    const http::Response otherHost = http::send(http::headRequest(byName, server->certificate()));
    EXPECT_EQ(otherHost.failure, http::Failure::Certificate) << otherHost.text;
    EXPECT_FALSE(otherHost.succeeded());
}

TEST_F(HttpClientTest, NothingListeningIsAFailureWithoutStatus)
{
    HttpsTestServer gone;
    ASSERT_TRUE(gone.start(root)) << gone.error();
    const std::string url = gone.url() + "/Clientes/C1/FC0001.pdf";
    const std::string certificate = gone.certificate();
    gone.stop();

    const http::Response answer = http::send(http::headRequest(url, certificate));
    EXPECT_EQ(answer.failure, http::Failure::CannotConnect) << answer.text;
    EXPECT_EQ(answer.status, 0);
    EXPECT_FALSE(answer.succeeded());

    // An address without a host (a blank site setting): libcurl would look up
    // its first folder as a host name; nothing is sent at all.
    for (const char *sinHost : {"https:///Clientes/C1/FC0001.pdf", "https://", "Clientes/C1/FC0001.pdf"}) {
        const http::Response nada = http::send(http::headRequest(sinHost));
        EXPECT_EQ(nada.failure, http::Failure::HostNotFound) << sinHost;
        EXPECT_EQ(nada.status, 0) << sinHost;
    }
}

TEST_F(HttpClientTest, RequestCarriesMethodHeadersAndBody)
{
    http::Request request;
    request.method = "POST";
    request.url = server->url() + "/recibir";
    request.certificateFile = server->certificate();
    request.headers = {{"Content-Type", "text/plain"}, {"X-Prueba", "uno dos"}, {"X-Inyectada", "a\r\nX-Otra: b"}};
    request.body = std::string("línea 1\r\nlínea 2\0fin", 22);

    const http::Response answer = http::send(request);
    ASSERT_TRUE(answer.succeeded()) << answer.text;
    EXPECT_EQ(answer.body, request.body);
    EXPECT_EQ(answer.header("x-prueba"), "uno dos");
    // A header holding a line break is not sent at all, so it cannot add one of its own.
    EXPECT_EQ(answer.header("X-Inyectada"), "");
    EXPECT_EQ(answer.header("X-Otra"), "");

    http::Request get;
    get.url = server->url() + "/Clientes/C1/FC0001.pdf";
    get.certificateFile = server->certificate();
    const http::Response file = http::send(get);
    ASSERT_TRUE(file.succeeded()) << file.text;
    EXPECT_EQ(file.body, "%PDF-1.4 prueba");
}

} // namespace
