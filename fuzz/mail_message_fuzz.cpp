// The mail message writer on any text: the input's lines are the subject, the
// sender, the reply-to address and the recipients, the rest the plain text.
// A clean run means the header section stays headers: every line is a
// "Name: value" line or the folded continuation of one, the subject's lines
// within 78 characters; and an address the check accepts holds nothing that
// could end a protocol line (its UTF-8 letters aside).
#include "platform/mail/mail_address.h"
#include "platform/mail/mail_message.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace {

std::string nextField(std::string_view &rest)
{
    const auto end = rest.find('\n');
    std::string field(rest.substr(0, end));
    rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
    return field;
}

void checkAddress(const std::string &address)
{
    if (!mail::isMailAddress(address))
        return;
    for (unsigned char c : address)
        // UTF-8 letters are allowed (internationalised addresses); no
        // control character, blank or bracket is.
        if (c <= ' ' || c == 127 || c == '<' || c == '>' || c == ',' || c == ';' || c == '"')
            __builtin_trap();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    std::string_view rest(reinterpret_cast<const char *>(data), size);
    mail::MailMessage message;
    message.subject = nextField(rest);
    message.sender = nextField(rest);
    message.replyTo = nextField(rest);
    message.recipients = {nextField(rest), nextField(rest)};
    message.plain = std::string(rest);
    checkAddress(message.sender);
    for (const auto &r : message.recipients)
        checkAddress(r);

    const std::string text = message.render("seed");
    const auto headEnd = text.find("\r\n\r\n");
    if (headEnd == std::string::npos)
        __builtin_trap();
    const std::string_view head(text.data(), headEnd + 2);
    bool inSubject = false;
    for (std::size_t at = 0; at < head.size();) {
        const auto end = head.find("\r\n", at);
        if (end == std::string_view::npos)
            __builtin_trap(); // a bare CR or LF, or an unterminated line
        const std::string_view line = head.substr(at, end - at);
        if (line.find_first_of("\r\n") != std::string_view::npos)
            __builtin_trap();
        const bool continuation = !line.empty() && (line[0] == ' ' || line[0] == '\t');
        if (!continuation) {
            const auto colon = line.find(": ");
            if (colon == std::string_view::npos || colon == 0 ||
                line.substr(0, colon).find_first_of(" \t") != std::string_view::npos)
                __builtin_trap(); // a line that is neither a header nor a fold
            inSubject = line.substr(0, colon) == "Subject";
        }
        if (inSubject && line.size() > 78)
            __builtin_trap();
        at = end + 2;
    }
    return 0;
}
