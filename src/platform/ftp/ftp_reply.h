// A server's reply read whole, as the protocol defines it (RFC 959, 4.2):
// one line "ddd text", or a first line "ddd-text", any lines, and a last
// line "ddd text" with the same code. The code is the last line's; the text
// is every line as the server wrote it, so that the operator reads the
// server's reason and not only its last line (a full disk answers
// "451-Error during write to file", "451-Transfer aborted", "451 0.019
// seconds (measured here), 40.94 Mbytes per second"). Inside a reply, a line
// is text whatever it starts with: another code, the same code and "-",
// blanks, nothing at all.
//
// A preliminary reply (1xx) is a reply of its own: the command it answers
// still waits for its final one.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ftp {

struct Reply
{
    int code = 0;                   // the three digits that open and close it
    std::vector<std::string> lines; // as the server wrote them, without line ends

    // The lines joined by CR LF, as they came.
    std::string text() const;
    bool preliminary() const { return code >= 100 && code < 200; }
    bool refusal() const { return code >= 400 && code < 600; }
    bool operator==(const Reply &) const = default;
};

class ReplyReader
{
public:
    // One line of the control connection, without its line end: the reply
    // it completes, if any. A line that starts no reply outside of one is
    // nothing a server answered.
    std::optional<Reply> take(std::string_view line);
    // Bytes of the control connection as they came, in pieces of any size:
    // the replies they complete. A line not yet ended waits for the rest.
    std::vector<Reply> feed(std::string_view bytes);

private:
    std::optional<Reply> open_;
    std::string unended_;
};

} // namespace ftp
