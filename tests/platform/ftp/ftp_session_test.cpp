// The FTP layer against a real FTP server on 127.0.0.1: login, commands on
// absolute paths, transfers in both modes, and names that reach the URL.
#include "ftp_test_server.h"
#include "platform/ftp/ftp_session.h"
#include "test_server.h"

#include <cstring>
#include <filesystem>
#include <gtest/gtest.h>

namespace {

using testsupport::FtpTestServer;

class FtpSessionTest : public ::testing::Test
{
protected:
    void SetUp() override { FtpTestServer::clear(); }

    ftp::Settings settings(bool passive = true) const
    {
        ftp::Settings s;
        s.host = "127.0.0.1";
        s.port = FtpTestServer::port();
        s.user = testsupport::FtpUser;
        s.password = testsupport::FtpPassword;
        s.passive = passive;
        return s;
    }
};

TEST(FtpUrlPath, SegmentsArePercentEncodedUnderTheRoot)
{
    const std::tuple<const char *, bool, const char *> cases[] = {
        {"/", true, "%2F/"},
        {"/Clientes", false, "%2FClientes"},
        {"/Clientes/a/b", true, "%2FClientes/a/b/"},
        {"/con blanco/a#b?c;d", false, "%2Fcon%20blanco/a%23b%3Fc%3Bd"},
        {"/ñandú.pdf", false, "%2F%C3%B1and%C3%BA.pdf"},
        {"//dos//barras/", true, "%2Fdos/barras/"},
    };
    for (const auto &[path, folder, url] : cases)
        EXPECT_EQ(ftp::FtpSession::urlPath(path, folder), url) << path;
}

TEST_F(FtpSessionTest, LoginAnswersWithTheServerReply)
{
    ftp::FtpSession session;
    ftp::Settings wrong = settings();
    wrong.password = "otra";
    const ftp::Result refused = session.login(wrong);
    EXPECT_EQ(refused.failure, ftp::Failure::Refused);
    EXPECT_EQ(refused.replyCode, 530);
    EXPECT_FALSE(session.connected());
    EXPECT_EQ(refused.text.find(testsupport::FtpPassword), std::string::npos);

    const ftp::Result accepted = session.login(settings());
    ASSERT_TRUE(accepted.ok()) << accepted.text;
    EXPECT_TRUE(session.connected());
    EXPECT_EQ(session.entryPath(), "/");

    ftp::Settings nobody = settings();
    nobody.host = "127.0.0.2";
    EXPECT_EQ(session.login(nobody).failure, ftp::Failure::CannotConnect);
    EXPECT_EQ(session.commands({"NOOP"}).failure, ftp::Failure::NotConnected);
}

TEST_F(FtpSessionTest, TransfersKeepEveryByteInBothModes)
{
    std::string bytes;
    for (int i = 0; i < 70000; ++i)
        bytes += static_cast<char>(i * 31 % 256);
    for (const bool passive : {true, false}) {
        SCOPED_TRACE(passive ? "passive" : "active");
        ftp::FtpSession session;
        ASSERT_TRUE(session.login(settings(passive)).ok());
        session.setBinary(true);
        ASSERT_TRUE(session.commands({"MKD /con blanco"}).ok());
        std::size_t at = 0;
        const auto sent = session.upload("/con blanco/dato #1.bin", static_cast<std::int64_t>(bytes.size()),
                                         [&](char *buffer, std::size_t room) {
                                             const std::size_t n = std::min(room, bytes.size() - at);
                                             std::memcpy(buffer, bytes.data() + at, n);
                                             at += n;
                                             return n;
                                         });
        ASSERT_TRUE(sent.ok()) << sent.text;
        EXPECT_EQ(testsupport::readWholeFile(FtpTestServer::root() + "/con blanco/dato #1.bin"), bytes);

        std::int64_t size = 0;
        ASSERT_TRUE(session.size("/con blanco/dato #1.bin", size).ok());
        EXPECT_EQ(size, static_cast<std::int64_t>(bytes.size()));
        const auto missing = session.size("/con blanco/no.bin", size);
        EXPECT_EQ(missing.failure, ftp::Failure::Refused);
        EXPECT_EQ(missing.replyCode, 550);

        std::string back;
        const auto got = session.download("/con blanco/dato #1.bin", [&](const char *data, std::size_t n) {
            back.append(data, n);
            return true;
        });
        ASSERT_TRUE(got.ok()) << got.text;
        EXPECT_EQ(back, bytes);

        std::string listing;
        ASSERT_TRUE(session.list("/con blanco", "MLSD", listing).ok());
        EXPECT_NE(listing.find("dato #1.bin"), std::string::npos);
        ASSERT_TRUE(session.commands({"DELE /con blanco/dato #1.bin", "RMD /con blanco"}).ok());
        EXPECT_FALSE(std::filesystem::exists(FtpTestServer::root() + "/con blanco"));
    }
}

} // namespace
