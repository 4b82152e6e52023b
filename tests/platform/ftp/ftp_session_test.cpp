// The FTP layer against a real FTP server on 127.0.0.1: login, commands on
// absolute paths, transfers in both modes, and names that reach the URL.
#include "ftp_test_server.h"
#include "platform/ftp/ftp_session.h"
#include "test_server.h"
#include "waiting.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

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

// The commands the server received since its log was emptied, but for the
// QUIT of a session closed before, which may reach it a moment later.
std::vector<std::string> received()
{
    std::vector<std::string> lines = FtpTestServer::commandLog();
    std::erase(lines, "QUIT");
    return lines;
}

// The folders and files in the server's root, by name.
std::vector<std::string> rootEntries()
{
    std::vector<std::string> names;
    for (const auto &entry : std::filesystem::directory_iterator(FtpTestServer::root()))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// Every value that goes into a command, holding CR, LF, NUL or a CR LF and
// a command of its own: refused with its message before anything reaches
// the server. The server's command log must gain nothing in the call, and
// the command that would have followed the line break never runs.
TEST_F(FtpSessionTest, AValueWithALineBreakOrANullSendsNothing)
{
    std::filesystem::create_directory(FtpTestServer::root() + "/victima");
    const std::pair<const char *, std::string> breaks[] = {
        {"CR", "x\rMKD /inyectado"},
        {"LF", "x\nMKD /inyectado"},
        {"CR LF", "x\r\nMKD /inyectado"},
        {"CR LF at the end", "x\r\nRMD /victima\r\n"},
        {"NUL", std::string("x\0RMD /victima", 15)},
    };
    using Operation = std::function<ftp::Result(ftp::FtpSession &, const std::string &)>;
    struct Row
    {
        const char *what;
        bool login; // the value goes into the login, not a request of a logged-in session
        const char *message;
        Operation operation;
    };
    const auto withLogin = [this](void (*set)(ftp::Settings &, const std::string &)) {
        return [this, set](ftp::FtpSession &session, const std::string &value) {
            ftp::Settings s = settings();
            set(s, value);
            return session.login(s);
        };
    };
    const auto nothing = [](const char *, std::size_t) { return true; };
    const auto noBytes = [](char *, std::size_t) -> std::size_t { return 0; };
    const Row rows[] = {
        {"host", true, "The host name holds a line break or a null character.",
         withLogin([](ftp::Settings &s, const std::string &v) { s.host = "127.0.0.1" + v; })},
        {"user", true, "The user name holds a line break or a null character.",
         withLogin([](ftp::Settings &s, const std::string &v) { s.user = v; })},
        {"password", true, "The password holds a line break or a null character.",
         withLogin([](ftp::Settings &s, const std::string &v) { s.password = v; })},
        {"folder made", false, "The command holds a line break or a null character.",
         [](ftp::FtpSession &session, const std::string &v) { return session.commands({"MKD /" + v}); }},
        {"folder entered", false, "The command holds a line break or a null character.",
         [](ftp::FtpSession &session, const std::string &v) { return session.commands({"CWD /" + v}); }},
        {"folder listed", false, "The path holds a line break or a null character.",
         [](ftp::FtpSession &session, const std::string &v) {
             std::string listing;
             return session.list("/" + v, "MLSD", listing);
         }},
        {"listing command", false, "The listing command holds a line break or a null character.",
         [](ftp::FtpSession &session, const std::string &v) {
             std::string listing;
             return session.list("/", "MLSD" + v, listing);
         }},
        {"name stored", false, "The path holds a line break or a null character.",
         [noBytes](ftp::FtpSession &session, const std::string &v) { return session.upload("/" + v, 0, noBytes); }},
        {"name fetched", false, "The path holds a line break or a null character.",
         [nothing](ftp::FtpSession &session, const std::string &v) { return session.download("/" + v, nothing); }},
        {"name measured", false, "The path holds a line break or a null character.",
         [](ftp::FtpSession &session, const std::string &v) {
             std::int64_t bytes = 0;
             return session.size("/" + v, bytes);
         }},
        {"name deleted", false, "The command holds a line break or a null character.",
         [](ftp::FtpSession &session, const std::string &v) { return session.commands({"DELE /" + v}); }},
        {"name renamed", false, "The command holds a line break or a null character.",
         [](ftp::FtpSession &session, const std::string &v) {
             return session.commands({"RNFR /victima", "RNTO /" + v});
         }},
    };
    for (const Row &row : rows) {
        for (const auto &[kind, value] : breaks) {
            SCOPED_TRACE(std::string(row.what) + ", " + kind + ": " + ::testing::PrintToString(value));
            ftp::FtpSession session;
            if (!row.login) {
                ASSERT_TRUE(session.login(settings()).ok());
            }
            FtpTestServer::clearLog();
            const ftp::Result result = row.operation(session, value);
            EXPECT_EQ(result.failure, ftp::Failure::BadValue);
            EXPECT_EQ(result.text, row.message);
            EXPECT_EQ(received(), std::vector<std::string>{});
            EXPECT_EQ(rootEntries(), std::vector<std::string>{"victima"});
            if (row.login) {
                EXPECT_FALSE(session.connected());
            } else {
                // The session goes on: the next request is the client's own.
                EXPECT_TRUE(session.commands({"NOOP"}).ok());
            }
        }
    }
}

// A host holding what would end the URL's host part is not one host: the
// rest would move the path or add a login.
TEST_F(FtpSessionTest, AHostThatIsNotOneHostIsRefused)
{
    for (const std::string host : {"127.0.0.1/victima", "127.0.0.1:21/%2Fvictima/", "usuario:Cl4ve@127.0.0.1",
                                   "127.0.0.1#x", "127.0.0.1?x", "127.0.0.1\\x", "127.0.0. 1"}) {
        SCOPED_TRACE(host);
        ftp::FtpSession session;
        ftp::Settings s = settings();
        s.host = host;
        FtpTestServer::clearLog();
        const ftp::Result result = session.login(s);
        EXPECT_EQ(result.failure, ftp::Failure::BadValue);
        EXPECT_EQ(result.text, "The host name is not one host name.");
        EXPECT_EQ(received(), std::vector<std::string>{});
    }
}

// Random folder names and passwords of letters, blanks, control characters
// and line breaks, against the rule written here: a value holding CR, LF
// or NUL sends nothing; any other goes whole, as one command.
TEST_F(FtpSessionTest, RandomValuesAgainstAModelOfTheRule)
{
    const std::vector<std::string> pieces{
        "a", "Z", "7", " ", ".", "-", "ñ", "\t", "\x01", "\x7F", "\r", "\n", std::string(1, '\0'), "MKD x", "\r\n"};
    const auto refused = [](const std::string &value) {
        return value.find_first_of(std::string("\r\n\0", 3)) != std::string::npos;
    };
    std::mt19937 random(133);
    for (int round = 0; round < 200; ++round) {
        std::string value;
        const int length = std::uniform_int_distribution<int>(1, 6)(random);
        for (int p = 0; p < length; ++p)
            value += pieces[random() % pieces.size()];
        const bool inPassword = round % 2 == 1;
        SCOPED_TRACE("seed 133, round " + std::to_string(round) + (inPassword ? ", password " : ", folder ") +
                     ::testing::PrintToString(value));
        FtpTestServer::clear();
        ftp::FtpSession session;
        if (inPassword) {
            ftp::Settings s = settings();
            s.password = value;
            const ftp::Result result = session.login(s);
            const std::vector<std::string> log = received();
            if (refused(value)) {
                EXPECT_EQ(result.failure, ftp::Failure::BadValue);
                EXPECT_TRUE(log.empty());
            } else {
                // Sent whole: one PASS, refused by the server, and no command of its own.
                EXPECT_EQ(result.failure, ftp::Failure::Refused);
                EXPECT_EQ(std::count(log.begin(), log.end(), "PASS ******"), 1);
                EXPECT_TRUE(
                    std::none_of(log.begin(), log.end(), [](const std::string &l) { return l.rfind("MKD", 0) == 0; }));
            }
            continue;
        }
        ASSERT_TRUE(session.login(settings()).ok());
        FtpTestServer::clearLog();
        const std::string folder = "azar" + value;
        const ftp::Result result = session.commands({"MKD /" + folder});
        const std::vector<std::string> log = received();
        if (refused(value)) {
            EXPECT_EQ(result.failure, ftp::Failure::BadValue);
            EXPECT_TRUE(log.empty());
            EXPECT_TRUE(rootEntries().empty());
            continue;
        }
        ASSERT_TRUE(result.ok()) << result.text << " " << result.reply;
        EXPECT_EQ(rootEntries(), std::vector<std::string>{folder});
        EXPECT_EQ(std::count_if(log.begin(), log.end(), [](const std::string &l) { return l.rfind("MKD ", 0) == 0; }),
                  1);
    }
}

std::int64_t logins()
{
    const auto log = FtpTestServer::commandLog();
    return std::count_if(log.begin(), log.end(), [](const std::string &l) { return l.rfind("USER ", 0) == 0; });
}

// `bytes` bytes handed to an upload, whatever it asks for.
ftp::FtpSession::Reader bytesOf(std::size_t bytes)
{
    auto sent = std::make_shared<std::size_t>(0);
    return [sent, bytes](char *buffer, std::size_t room) {
        const std::size_t n = std::min(room, bytes - *sent);
        std::memset(buffer, 'x', n);
        *sent += n;
        return n;
    };
}

// A server's refusal is told as such in its own words, whatever libcurl
// calls it (a 421, "closing the connection", is an operation timed out to
// libcurl): at the greeting, at the login, to a command, and the line an
// idle session is told before the server closes it; a refusal of several
// lines, whole. A session the server ended stays ended: every later request
// is told how, and nothing logs in again behind the caller's back.
TEST_F(FtpSessionTest, AServersRefusalIsToldInItsOwnWordsWhateverLibcurlCallsIt)
{
    const std::string full = "421 1 users (the maximum) are already logged in, sorry";
    // Continuation lines with the code and without it, as servers write them.
    const std::string busy = "421-Too many connections (8) from this IP\\n  Try again in a minute.\\n\\n421 Bye.";
    const std::string locked =
        "530-Login authentication failed\\n530-The account is locked\\n530 See your administrator.";
    struct Case
    {
        std::string misbehaviour;
        bool loginFails;
        const char *event; // what the server does on its own before the request
        ftp::Failure failure;
        std::string reply;
        std::string text;
    };
    const Case cases[] = {
        {"banner 421 1 users (the maximum) are already logged in, sorry", true, "", ftp::Failure::Refused, full, ""},
        {"reply PASS 421 1 users (the maximum) are already logged in, sorry", true, "", ftp::Failure::Refused, full,
         ""},
        {"reply PASS 530 Login incorrect.", true, "", ftp::Failure::Refused, "530 Login incorrect.", ""},
        {"idle 1", false, "421 Timeout.", ftp::Failure::Refused, "421 Timeout.", ""},
        {"idle-drop 1", false, "closed", ftp::Failure::Other, "", "The server closed the connection."},
        {"reply MKD 421 Service not available, closing control connection.", false, "", ftp::Failure::Refused,
         "421 Service not available, closing control connection.", ""},
        {"banner " + busy, true, "", ftp::Failure::Refused, FtpTestServer::replyText(busy), ""},
        {"reply PASS " + locked, true, "", ftp::Failure::Refused, FtpTestServer::replyText(locked), ""},
        {"reply MKD " + busy, false, "", ftp::Failure::Refused, FtpTestServer::replyText(busy), ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.misbehaviour);
        FtpTestServer::clear();
        FtpTestServer::misbehave(c.misbehaviour);
        ftp::FtpSession session;
        const ftp::Result login = session.login(settings());
        if (c.loginFails) {
            EXPECT_EQ(login.failure, c.failure);
            EXPECT_EQ(login.reply, c.reply);
            EXPECT_FALSE(session.connected());
            continue;
        }
        ASSERT_TRUE(login.ok()) << login.text;
        if (*c.event) {
            ASSERT_TRUE(FtpTestServer::waitForEvent(c.event));
        }
        const std::int64_t loggedIn = logins();
        const ftp::Result made = session.commands({"MKD /hecha"});
        EXPECT_EQ(made.failure, c.failure);
        EXPECT_EQ(made.reply, c.reply);
        if (!c.text.empty()) {
            EXPECT_EQ(made.text, c.text);
        }
        EXPECT_FALSE(session.connected());
        const ftp::Result again = session.upload("/otra.bin", 3, bytesOf(3));
        EXPECT_EQ(again.failure, c.failure);
        EXPECT_EQ(again.reply, c.reply);
        EXPECT_EQ(logins(), loggedIn);
        EXPECT_EQ(rootEntries(), std::vector<std::string>{});
        // A new login is the caller's: it works.
        FtpTestServer::misbehave("");
        ASSERT_TRUE(session.login(settings()).ok());
        EXPECT_TRUE(session.commands({"MKD /hecha"}).ok());
    }
}

// A STOR that breaks: the server's answer when it gave one (a data
// connection cut after part of the file, "426 ..."; a refusal after every
// byte; a full disk's refusal of several lines after the part it kept), a
// time-out only when no answer came, and whether the server may hold part
// of the file (not when it refused the STOR outright, whatever the lines).
TEST_F(FtpSessionTest, AStorThatBreaksIsToldAsTheServerEndedIt)
{
    // pure-ftpd's words when its disk fills, and a refusal whose middle line
    // has no code.
    const std::string fullDisk =
        "451-Error during write to file\\n451-Transfer aborted\\n451 0.019 seconds (measured here), 40.94 Mbytes per "
        "second";
    const std::string plainLine = "452-Disk quota exceeded\\n  for user prueba\\n452 Transfer aborted.";
    const std::string cutWords = "426-Connection closed\\n426 Transfer aborted.";
    struct Case
    {
        std::string misbehaviour;
        ftp::Failure failure;
        std::string reply; // "": no reply of the server's is the failure's
        bool began;
        std::int64_t left; // bytes the server keeps under the name, -1: no file
    };
    const Case cases[] = {
        {"stor-cut 65536", ftp::Failure::Refused, "426 Connection closed; transfer aborted.", true, 65536},
        {"stor-reply 452 Insufficient storage space.", ftp::Failure::Refused, "452 Insufficient storage space.", true,
         300000},
        {"reply STOR 553 Could not create file.", ftp::Failure::Refused, "553 Could not create file.", false, -1},
        {"stor-drop", ftp::Failure::Other, "", true, 300000},
        {"stor-silent", ftp::Failure::TimedOut, "", true, 300000},
        {"stor-stall 65536", ftp::Failure::TimedOut, "", true, 65536},
        {"stor-full 150000 " + fullDisk, ftp::Failure::Refused, FtpTestServer::replyText(fullDisk), true, 150000},
        {"stor-full 150000 " + plainLine, ftp::Failure::Refused, FtpTestServer::replyText(plainLine), true, 150000},
        {"stor-cut 65536 " + cutWords, ftp::Failure::Refused, FtpTestServer::replyText(cutWords), true, 65536},
        {"reply STOR " + plainLine, ftp::Failure::Refused, FtpTestServer::replyText(plainLine), false, -1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.misbehaviour);
        FtpTestServer::clear();
        FtpTestServer::misbehave(c.misbehaviour);
        ftp::FtpSession session;
        ftp::Settings quick = settings();
        // The time-outs of these cases, shortened: what is told matters, not when.
        quick.idleTimeout = std::chrono::seconds(2);
        ASSERT_TRUE(session.login(quick).ok());
        session.setBinary(true);
        const ftp::Result sent = session.upload("/doc.pdf", 300000, bytesOf(300000));
        EXPECT_EQ(sent.failure, c.failure) << sent.text << " " << sent.reply;
        if (!c.reply.empty()) {
            EXPECT_EQ(sent.reply, c.reply);
        }
        EXPECT_EQ(sent.storeBegan, c.began);
        const std::string file = FtpTestServer::root() + "/doc.pdf";
        if (c.left < 0) {
            EXPECT_FALSE(std::filesystem::exists(file));
        } else {
            // The server writes what it took as it comes: wait for its last bytes.
            EXPECT_TRUE(testsupport::waitUntil([&] {
                std::error_code e;
                return static_cast<std::int64_t>(std::filesystem::file_size(file, e)) == c.left;
            })) << std::filesystem::file_size(file);
        }
    }
}

// A refusal answers its own command only: libcurl asks PASV where EPSV was
// refused, and a PASV never answered is a time-out, not the EPSV's refusal.
TEST_F(FtpSessionTest, ARefusalOfAnEarlierCommandIsNotTheCauseOfALaterTimeOut)
{
    ftp::FtpSession session;
    ftp::Settings quick = settings();
    quick.idleTimeout = std::chrono::seconds(2);
    ASSERT_TRUE(session.login(quick).ok());
    FtpTestServer::misbehave("reply EPSV 500 EPSV not understood.\nsilent PASV");
    FtpTestServer::clearLog();
    std::string listing;
    const ftp::Result listed = session.list("/", "MLSD", listing);
    EXPECT_EQ(listed.failure, ftp::Failure::TimedOut) << listed.text << " / " << listed.reply;
    EXPECT_EQ(listed.reply, "");
    const std::vector<std::string> log = received();
    EXPECT_NE(std::find(log.begin(), log.end(), "PASV"), log.end()) << ::testing::PrintToString(log);

    // The same refusal with PASV answered: the listing comes.
    FtpTestServer::misbehave("reply EPSV 500 EPSV not understood.");
    ASSERT_TRUE(session.login(quick).ok());
    std::filesystem::create_directory(FtpTestServer::root() + "/hecha");
    const ftp::Result again = session.list("/", "MLSD", listing);
    EXPECT_TRUE(again.ok()) << again.text << " / " << again.reply;
    EXPECT_NE(listing.find("hecha"), std::string::npos);
}

// Refusals of several lines drawn at random (lines with the code and "-",
// another code and "-", plain text, blanks first, empty lines), sent by the
// real server at the greeting, the login, a command, a STOR at once or a
// STOR after it kept part of the file. Told as the rule has it, whatever the
// lines: failed as refused, its text every line as written, its code the
// last line's, and the server holding part only where the STOR had begun.
TEST_F(FtpSessionTest, RandomRefusalsOfSeveralLinesAreToldWhole)
{
    enum class Where { Greeting, Login, Command, StorAtOnce, StorBegun };
    const std::pair<Where, const char *> places[] = {{Where::Greeting, "the greeting"},
                                                     {Where::Login, "the login"},
                                                     {Where::Command, "a command"},
                                                     {Where::StorAtOnce, "a STOR at once"},
                                                     {Where::StorBegun, "a STOR that began"}};
    const std::vector<std::string> words{"Error", "during", "write", "0.019", "seconds",
                                         "ñandú", "(8)",    "-",     "421",   "Bye."};
    const int codes[] = {421, 450, 451, 452, 500, 530, 550, 553};
    const unsigned seed = 155;
    std::mt19937 random(seed);
    const auto draw = [&](int from, int to) { return std::uniform_int_distribution<int>(from, to)(random); };
    const auto someWords = [&] {
        std::string text = words[draw(0, static_cast<int>(words.size()) - 1)];
        for (int n = draw(0, 3); n > 0; --n)
            text += " " + words[draw(0, static_cast<int>(words.size()) - 1)];
        return text;
    };
    for (int round = 0; round < 30; ++round) {
        const auto &[where, name] = places[draw(0, 4)];
        const int code = codes[draw(0, 7)];
        const std::string c = std::to_string(code);
        // The reply as the rule builds it; no inside line is "ddd " (libcurl ends a reply at any such line).
        std::vector<std::string> lines{c + "-" + someWords()};
        for (int inner = draw(0, 4); inner > 0; --inner) {
            switch (draw(0, 3)) {
            case 0:
                lines.push_back(c + "-" + someWords());
                break;
            case 1:
                lines.push_back(std::to_string(codes[draw(0, 7)]) + "-" + someWords());
                break;
            case 2:
                lines.push_back("  " + someWords());
                break;
            default:
                lines.push_back(draw(0, 1) ? "" : "Transfer " + someWords());
                break;
            }
        }
        lines.push_back(c + " " + someWords());
        std::string asked, told;
        for (const auto &line : lines) {
            asked += (asked.empty() ? "" : "\\n") + line;
            told += (told.empty() ? "" : "\r\n") + line;
        }
        const std::string misbehaviour = where == Where::Greeting     ? "banner " + asked
                                         : where == Where::Login      ? "reply PASS " + asked
                                         : where == Where::Command    ? "reply MKD " + asked
                                         : where == Where::StorAtOnce ? "reply STOR " + asked
                                                                      : "stor-full 100000 " + asked;
        SCOPED_TRACE("seed " + std::to_string(seed) + ", round " + std::to_string(round) + ", " + name + ": " +
                     misbehaviour);

        FtpTestServer::clear();
        const bool atLogin = where == Where::Greeting || where == Where::Login;
        if (atLogin)
            FtpTestServer::misbehave(misbehaviour);
        ftp::FtpSession session;
        ftp::Settings quick = settings();
        quick.idleTimeout = std::chrono::seconds(2);
        const ftp::Result login = session.login(quick);
        ftp::Result result = login;
        if (!atLogin) {
            ASSERT_TRUE(login.ok()) << login.text;
            FtpTestServer::misbehave(misbehaviour);
            session.setBinary(true);
            result = where == Where::Command ? session.commands({"MKD /nueva"})
                                             : session.upload("/doc.pdf", 300000, bytesOf(300000));
        }
        EXPECT_EQ(result.failure, ftp::Failure::Refused) << result.text;
        EXPECT_EQ(result.reply, told);
        EXPECT_EQ(result.replyCode, code);
        if (where == Where::StorAtOnce || where == Where::StorBegun) {
            EXPECT_EQ(result.storeBegan, where == Where::StorBegun);
        }
        if (::testing::Test::HasFailure())
            break;
    }
}

// A model of what each misbehaviour must be told as, written from what the
// server does, not from the session's code: a final reply of 4xx or 5xx is
// the server's refusal in its words; silence is a time-out; a connection
// closed unanswered is neither. A 421 or an idle session closed ends the
// session for good. Each round a random operation meets a random
// misbehaviour at a random step of its own on the real test server.
struct Expected
{
    bool atLogin = false;
    ftp::Failure failure = ftp::Failure::None;
    std::string reply; // the server's line told; "" when no reply is the failure's
    bool ended = false;
    bool began = false; // an upload: the server may hold part of the file
};

struct Operation
{
    const char *name;
    std::vector<const char *> commands; // the commands it sends that a server may misbehave on
    bool upload;
};

Expected model(const std::string &misbehaviour, const Operation &operation)
{
    std::istringstream words(misbehaviour);
    std::string kind, command;
    words >> kind;
    std::string rest;
    std::getline(words >> std::ws, rest);
    if (kind == "reply" || kind == "silent" || kind == "drop")
        command = rest.substr(0, rest.find(' '));
    const std::string reply = kind == "reply" ? rest.substr(rest.find(' ') + 1) : kind == "banner" ? rest : "";
    const bool login = kind == "banner" || kind == "silent-banner" || command == "PASS";
    Expected e;
    e.atLogin = login;
    const bool stor = command == "STOR";
    if (kind == "none")
        return e;
    if (kind == "reply" || kind == "banner") {
        e.failure = ftp::Failure::Refused;
        e.reply = reply;
        e.ended = reply.rfind("421", 0) == 0;
        return e;
    }
    if (kind == "silent" || kind == "silent-banner") {
        e.failure = ftp::Failure::TimedOut;
        e.began = stor;
        return e;
    }
    if (kind == "drop") {
        e.failure = ftp::Failure::Other;
        e.began = stor;
        return e;
    }
    if (kind == "idle") {
        e = {false, ftp::Failure::Refused, "421 Timeout.", true, false};
        return e;
    }
    if (kind == "idle-drop") {
        e = {false, ftp::Failure::Other, "", true, false};
        return e;
    }
    // The STOR's own misbehaviours, after the server began it.
    e.began = operation.upload;
    if (kind == "stor-cut")
        e.reply = "426 Connection closed; transfer aborted.";
    else if (kind == "stor-reply")
        e.reply = rest;
    e.failure = !e.reply.empty()      ? ftp::Failure::Refused
                : kind == "stor-drop" ? ftp::Failure::Other
                                      : ftp::Failure::TimedOut;
    return e;
}

TEST_F(FtpSessionTest, RandomMisbehavioursAreToldAsTheModelSays)
{
    const Operation operations[] = {
        {"folder made", {"MKD"}, false},
        {"folder listed", {"EPSV", "MLSD"}, false},
        {"file stored", {"EPSV", "STOR"}, true},
        {"file measured", {"SIZE"}, false},
    };
    const std::vector<std::string> refusals{"421 Service not available, closing control connection.",
                                            "550 Permission denied.", "451 Requested action aborted."};
    std::mt19937 random(154);
    const auto pick = [&](auto &list) -> decltype(auto) {
        return list[std::uniform_int_distribution<std::size_t>(0, std::size(list) - 1)(random)];
    };
    for (int round = 0; round < 36; ++round) {
        const Operation &operation = pick(operations);
        const char *command = pick(operation.commands);
        // A refusal of the operation's own command, the case most servers
        // give, is drawn more often.
        std::vector<std::string> kinds{"none",      "banner", "silent-banner", "login-reply", "silent PASS",
                                       "drop PASS", "idle",   "idle-drop",     "reply",       "reply",
                                       "reply",     "silent", "drop"};
        if (operation.upload)
            kinds.insert(kinds.end(), {"stor-cut 65536", "stor-reply 452 Insufficient storage space.", "stor-drop",
                                       "stor-silent", "stor-stall 65536"});
        std::string misbehaviour = pick(kinds);
        std::string refusal = pick(refusals);
        // libcurl asks PASV where EPSV is refused, and takes a SIZE it is
        // refused other than with 550 as no size: only what ends the
        // request is drawn there.
        if (std::string(command) == "EPSV")
            refusal = refusals[0];
        if (std::string(command) == "SIZE" && refusal.rfind("421", 0) != 0)
            refusal = "550 Could not get file size.";
        if (misbehaviour == "banner")
            misbehaviour = "banner 421 1 users (the maximum) are already logged in, sorry";
        else if (misbehaviour == "login-reply")
            misbehaviour = "reply PASS " + pick(refusals);
        else if (misbehaviour == "reply")
            misbehaviour = "reply " + std::string(command) + " " + refusal;
        else if (misbehaviour == "silent" || misbehaviour == "drop")
            misbehaviour += " " + std::string(command);
        else if (misbehaviour == "idle" || misbehaviour == "idle-drop")
            misbehaviour += " 1";
        const Expected expected = model(misbehaviour, operation);
        SCOPED_TRACE("seed 154, round " + std::to_string(round) + ": " + operation.name + ", server: " + misbehaviour);

        FtpTestServer::clear();
        // What meets the login is asked for before it, the rest after it.
        const bool idle = misbehaviour.rfind("idle", 0) == 0;
        const std::string asked = misbehaviour == "none" ? "" : misbehaviour;
        if (expected.atLogin || idle)
            FtpTestServer::misbehave(asked);
        ftp::FtpSession session;
        ftp::Settings quick = settings();
        quick.idleTimeout = std::chrono::seconds(2);
        quick.connectTimeout = std::chrono::seconds(2);
        const ftp::Result login = session.login(quick);
        if (expected.atLogin) {
            EXPECT_EQ(login.failure, expected.failure) << login.text;
            EXPECT_EQ(login.reply.empty() || expected.failure != ftp::Failure::Refused ? "" : login.reply,
                      expected.reply);
            EXPECT_FALSE(session.connected());
            continue;
        }
        ASSERT_TRUE(login.ok()) << login.text;
        if (!idle)
            FtpTestServer::misbehave(asked);
        if (misbehaviour.rfind("idle ", 0) == 0) {
            ASSERT_TRUE(FtpTestServer::waitForEvent("421 Timeout."));
        } else if (misbehaviour.rfind("idle-drop", 0) == 0) {
            ASSERT_TRUE(FtpTestServer::waitForEvent("closed"));
        }
        session.setBinary(true);
        const std::int64_t loggedIn = logins();
        ftp::Result result;
        std::string listing;
        std::int64_t size = 0;
        std::filesystem::create_directory(FtpTestServer::root() + "/carpeta");
        std::ofstream(FtpTestServer::root() + "/carpeta/medida.bin") << "12345";
        if (std::string(operation.name) == "folder made")
            result = session.commands({"MKD /nueva"});
        else if (std::string(operation.name) == "folder listed")
            result = session.list("/carpeta", "MLSD", listing);
        else if (operation.upload)
            result = session.upload("/carpeta/doc.pdf", 300000, bytesOf(300000));
        else
            result = session.size("/carpeta/medida.bin", size);
        EXPECT_EQ(result.failure, expected.failure) << result.text << " / " << result.reply;
        if (expected.failure == ftp::Failure::Refused) {
            EXPECT_EQ(result.reply, expected.reply);
        }
        if (operation.upload) {
            EXPECT_EQ(result.storeBegan, expected.began);
        }
        EXPECT_EQ(!session.connected(), expected.ended);
        if (expected.ended) {
            const ftp::Result next = session.commands({"NOOP"});
            EXPECT_EQ(next.failure, expected.failure);
            EXPECT_EQ(next.reply, result.reply);
            EXPECT_EQ(logins(), loggedIn);
        }
    }
}

} // namespace
