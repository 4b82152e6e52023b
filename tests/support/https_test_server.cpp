#include "https_test_server.h"

namespace testsupport {

bool HttpsTestServer::start(const std::string &root)
{
    // Making the key pair takes longer than an FTP server's start.
    return server_.start(supportFolder() + "/https_server.py", {root});
}

} // namespace testsupport
