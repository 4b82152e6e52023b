// Replies read whole, against a model of the protocol's rule written from its
// words (RFC 959, 4.2), not from the reader's code: a reply is one line
// "ddd text", or a first line "ddd-text", any lines, and a last line "ddd
// text" with the same code; a preliminary reply is a reply of its own.
#include "platform/ftp/ftp_reply.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace ftp {

void PrintTo(const Reply &reply, std::ostream *out)
{
    *out << reply.code << " " << ::testing::PrintToString(reply.lines);
}

} // namespace ftp

namespace {

using ftp::Reply;
using ftp::ReplyReader;

std::vector<Reply> byLines(const std::vector<std::string> &lines)
{
    ReplyReader reader;
    std::vector<Reply> out;
    for (const auto &line : lines)
        if (auto reply = reader.take(line))
            out.push_back(std::move(*reply));
    return out;
}

// The servers' own words: pure-ftpd's full disk, a plain continuation line,
// a line of another code inside, and a 150 before the refusal of a STOR.
TEST(FtpReply, EveryLineOfAReplyIsItsTextAndTheLastOneItsEnd)
{
    struct Case
    {
        const char *what;
        std::vector<std::string> lines;
        std::vector<Reply> replies;
    };
    const Case cases[] = {
        {"one line", {"226 Transfer complete."}, {{226, {"226 Transfer complete."}}}},
        {"a code and nothing after it", {"226"}, {{226, {"226"}}}},
        {"a full disk after the 150",
         {"150 Accepted data connection", "451-Error during write to file", "451-Transfer aborted",
          "451 0.019 seconds (measured here), 40.94 Mbytes per second"},
         {{150, {"150 Accepted data connection"}},
          {451,
           {"451-Error during write to file", "451-Transfer aborted",
            "451 0.019 seconds (measured here), 40.94 Mbytes per second"}}}},
        {"plain continuation lines",
         {"530-Login refused:", "  the account is locked.", "", "Call the administrator.", "530 Bye."},
         {{530, {"530-Login refused:", "  the account is locked.", "", "Call the administrator.", "530 Bye."}}}},
        {"another code inside, as text",
         {"421-Too many users:", "226 is not the end here", "421x neither is this", "421 Closing."},
         {{421, {"421-Too many users:", "226 is not the end here", "421x neither is this", "421 Closing."}}}},
        {"a line of no reply between replies", {"stray words", "200 OK."}, {{200, {"200 OK."}}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(byLines(c.lines), c.replies);
    }
    const Reply full{451, {"451-Error during write to file", "451 Transfer aborted"}};
    EXPECT_EQ(full.text(), "451-Error during write to file\r\n451 Transfer aborted");
    EXPECT_TRUE(full.refusal());
    EXPECT_TRUE((Reply{150, {"150 Ok"}}.preliminary()));
}

// Random streams of replies, each built by the rule: one or several lines,
// inside lines of every kind that must not end it (the same code with "-",
// another code with a blank, plain text, nothing). Read line by line, as
// libcurl hands them, and as bytes cut at random places, as they come off a
// socket: the replies read are the replies built.
TEST(FtpReply, RandomRepliesReadAsTheRuleBuildsThem)
{
    const unsigned seed = 155;
    std::mt19937 random(seed);
    const auto draw = [&](int from, int to) { return std::uniform_int_distribution<int>(from, to)(random); };
    const std::vector<std::string> words{"Transfer", "aborted", "", " ", "0.019 seconds", "-", "ñandú", "\t", "226"};
    const auto someText = [&] {
        std::string text;
        for (int n = draw(0, 3); n > 0; --n)
            text += words[draw(0, static_cast<int>(words.size()) - 1)];
        return text;
    };
    const auto threeDigits = [](int code) { return std::to_string(code); };
    for (int round = 0; round < 2000; ++round) {
        std::vector<Reply> built;
        std::vector<std::string> lines;
        for (int n = draw(1, 5); n > 0; --n) {
            const int code = draw(0, 3) == 0 ? 150 : draw(100, 599);
            const std::string c = threeDigits(code);
            Reply reply{code, {}};
            if (draw(0, 1) == 0) {
                reply.lines.push_back(draw(0, 5) == 0 ? c : c + " " + someText());
            } else {
                reply.lines.push_back(c + "-" + someText());
                for (int inner = draw(0, 4); inner > 0; --inner) {
                    std::string line;
                    switch (draw(0, 5)) {
                    case 0:
                        line = c + "-" + someText();
                        break;
                    case 1: {
                        int other = draw(100, 599);
                        if (other == code)
                            other = other == 599 ? 100 : other + 1;
                        line = threeDigits(other) + (draw(0, 1) ? " " : "") + someText();
                        break;
                    }
                    case 2:
                        line = c + "x" + someText();
                        break;
                    case 3:
                        line = c.substr(0, 2);
                        break;
                    default:
                        line = someText();
                        // Text that happens to open with the code and a blank would end the reply.
                        if (line.rfind(c, 0) == 0)
                            line = " " + line;
                        break;
                    }
                    reply.lines.push_back(line);
                }
                reply.lines.push_back(draw(0, 5) == 0 ? c : c + " " + someText());
            }
            lines.insert(lines.end(), reply.lines.begin(), reply.lines.end());
            built.push_back(std::move(reply));
        }
        std::string bytes;
        for (const auto &line : lines)
            bytes += line + "\r\n";
        SCOPED_TRACE("seed " + std::to_string(seed) + ", round " + std::to_string(round) + ": " +
                     ::testing::PrintToString(bytes));

        EXPECT_EQ(byLines(lines), built);
        ReplyReader reader;
        std::vector<Reply> read;
        for (std::size_t at = 0; at < bytes.size();) {
            const std::size_t piece = static_cast<std::size_t>(draw(1, 12));
            for (auto &reply : reader.feed(std::string_view(bytes).substr(at, piece)))
                read.push_back(std::move(reply));
            at += piece;
        }
        EXPECT_EQ(read, built);
        if (::testing::Test::HasFailure())
            break;
    }
}

} // namespace
