// An HTTPS test server over a folder: tests/support/https_server.py on
// 127.0.0.1 with a certificate made when it starts, ended by its process id.
#pragma once

#include "test_server.h"

#include <string>

namespace testsupport {

class HttpsTestServer
{
public:
    // Serves `root`; false, with the reason in error(), when it did not start.
    bool start(const std::string &root);
    void stop() { server_.stop(); }

    int port() const { return server_.port("port"); }
    // The PEM file of the server's self-signed certificate.
    std::string certificate() const { return server_.value("certificate"); }
    // The folder where the server stores each POST it received: <n>.head and
    // <n>.body, n counting from 1.
    std::string posts() const { return server_.value("posts"); }
    // "https://127.0.0.1:<port>", without a final "/".
    std::string url() const { return "https://127.0.0.1:" + std::to_string(port()); }
    const std::string &error() const { return server_.error(); }

private:
    TestServer server_;
};

} // namespace testsupport
