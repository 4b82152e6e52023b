/*
 * Reads the control connection's text as whole replies: feed splits bytes into lines and keeps an
 * unended tail, and take joins lines into a reply, holding a multi-line one in open_ until a line
 * with its code and a blank closes it.
 */
#include "platform/ftp/ftp_reply.h"

#include <cctype>

namespace ftp {

namespace {

// The code a line opens with, or 0.
int codeOf(std::string_view line)
{
    if (line.size() < 3)
        return 0;
    int code = 0;
    // All three first characters must be digits: "2x0 ok" gives 0, "220 ok" gives 220.
    for (std::size_t i = 0; i < 3; ++i) {
        if (!std::isdigit(static_cast<unsigned char>(line[i])))
            return 0;
        code = code * 10 + (line[i] - '0');
    }
    return code;
}

// Whether the line closes a reply of `code`: the code, then a blank or
// nothing (a server that writes no text after it).
bool closes(std::string_view line, int code)
{
    return code != 0 && codeOf(line) == code && (line.size() == 3 || line[3] == ' ');
}

} // namespace

std::string Reply::text() const
{
    std::string out;
    for (const auto &line : lines) {
        if (!out.empty())
            out += "\r\n";
        out += line;
    }
    return out;
}

std::optional<Reply> ReplyReader::take(std::string_view line)
{
    // Inside an open reply every line is kept as text; only the opening code followed by a blank,
    // or the bare code, ends it.
    if (open_) {
        open_->lines.emplace_back(line);
        if (!closes(line, open_->code))
            return std::nullopt;
        std::optional<Reply> done = std::move(open_);
        open_.reset();
        return done;
    }
    const int code = codeOf(line);
    if (code == 0)
        return std::nullopt;
    Reply reply{code, {std::string(line)}};
    if (line.size() > 3 && line[3] == '-') {
        open_ = std::move(reply);
        return std::nullopt;
    }
    // A code followed by anything but a blank or "-", as in "220x", starts no reply.
    if (!closes(line, code))
        return std::nullopt;
    return reply;
}

std::vector<Reply> ReplyReader::feed(std::string_view bytes)
{
    std::vector<Reply> done;
    unended_.append(bytes);
    std::size_t at = 0;
    for (std::size_t end; (end = unended_.find('\n', at)) != std::string::npos; at = end + 1) {
        std::string_view line(unended_.data() + at, end - at);
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        if (auto reply = take(line))
            done.push_back(std::move(*reply));
    }
    // Only the unended tail stays: "220 ok\r\n22" keeps "22" for the next feed.
    unended_.erase(0, at);
    return done;
}

} // namespace ftp
