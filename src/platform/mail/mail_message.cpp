#include "platform/mail/mail_message.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <ctime>
#include <string_view>

namespace mail {

namespace {

bool isPlainAscii(const std::string &text)
{
    return std::all_of(text.begin(), text.end(), [](unsigned char c) { return c >= 32 && c < 127; });
}

// A header value may never carry a line end: a CR or LF typed into a
// subject or an address would start a header of its own. The other control
// characters (NUL above all) have no place in a header either.
std::string oneLine(const std::string &text)
{
    std::string out = text;
    std::replace_if(
        out.begin(), out.end(), [](char c) { return (static_cast<unsigned char>(c) < 32 && c != '\t') || c == 127; },
        ' ');
    return out;
}

// Header lines are kept within 78 characters (RFC 5322 2.1.1); a fold is a
// CR LF put before a blank, which a reader takes away again.
constexpr std::size_t LineWidth = 78;

// Folds plain text at its blanks so that, after the `column` characters of
// the header's name, every line fits; a word longer than a line stays whole
// (an address is never cut). Empty when `strict` and some word cannot fit.
std::string foldAtBlanks(const std::string &text, std::size_t column, bool strict)
{
    std::string out;
    std::string rest = text;
    std::size_t used = column;
    while (used + rest.size() > LineWidth) {
        const std::size_t first = rest.find_first_not_of(" \t");
        if (first == std::string::npos) {
            // Blanks alone cannot be folded.
            if (strict)
                return {};
            break;
        }
        // The last blank that still fits, after at least one visible character:
        // a line of blanks alone is not allowed.
        std::size_t cut = std::string::npos;
        const std::size_t room = LineWidth - std::min(used, LineWidth);
        for (std::size_t i = std::min(room, rest.size() - 1); i > first; --i)
            if (rest[i] == ' ' || rest[i] == '\t') {
                cut = i;
                break;
            }
        if (cut == std::string::npos) {
            if (strict)
                return {};
            // The word is longer than a line: it goes whole, folded after it.
            cut = rest.find_first_of(" \t", first);
            if (cut == std::string::npos)
                break;
        }
        out += rest.substr(0, cut) + "\r\n";
        rest.erase(0, cut);
        used = 0;
    }
    return out + rest;
}

// RFC 2047 encoded words of whole UTF-8 characters, one per line: 39 bytes
// make 52 Base64 characters and a word of 64, which fits after "Subject: ".
std::string encodedWords(const std::string &text)
{
    constexpr std::size_t Bytes = 39;
    std::string out;
    std::size_t at = 0;
    while (at < text.size()) {
        std::size_t end = std::min(at + Bytes, text.size());
        while (end > at + 1 && end < text.size() && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80)
            --end;
        out += (out.empty() ? "" : "\r\n ") + std::string("=?UTF-8?B?") + base64(text.substr(at, end - at)) + "?=";
        at = end;
    }
    return out;
}

// The value of a free-text header (the subject) written after `column`
// characters: plain ASCII folded at its blanks when it can be, otherwise
// encoded words. A literal "=?" would be read as the start of one, so such a
// text is encoded too.
std::string textHeaderValue(const std::string &text, std::size_t column)
{
    const std::string flat = oneLine(text);
    if (isPlainAscii(flat) && flat.find("=?") == std::string::npos) {
        const std::string folded = foldAtBlanks(flat, column, true);
        if (!folded.empty() || flat.empty())
            return folded;
    }
    return encodedWords(flat);
}

std::string lower(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

std::string textPart(const std::string &type, const std::string &text)
{
    return "Content-Type: " + type + "; charset=UTF-8\r\nContent-Transfer-Encoding: base64\r\n\r\n" + base64Lines(text);
}

// RFC 2231 percent-encoding of a parameter value in UTF-8; each piece of the
// result is one character (a byte as "%XX" or a safe one as it is).
std::vector<std::string> percentEncoded(const std::string &value)
{
    static const char hex[] = "0123456789ABCDEF";
    std::vector<std::string> pieces;
    for (unsigned char c : value) {
        if (std::isalnum(c) || c == '.' || c == '-' || c == '_')
            pieces.emplace_back(1, static_cast<char>(c));
        else
            pieces.push_back({'%', hex[c >> 4], hex[c & 15]});
    }
    return pieces;
}

// The value of Content-Disposition after "Content-Disposition: ". A short
// plain name goes as a quoted string; any other name (non-ASCII, a quote or
// backslash, a literal "=?" that a reader would decode as an encoded word
// and show as another name, or too long for one line) is percent-encoded
// (RFC 2231), in numbered pieces of one line each when it does not fit on one.
std::string dispositionValue(const std::string &name)
{
    const std::string start = "attachment; filename=\"";
    if (isPlainAscii(name) && name.find_first_of("\"\\") == std::string::npos && name.find("=?") == std::string::npos &&
        std::string_view("Content-Disposition: ").size() + start.size() + name.size() + 1 <= LineWidth)
        return start + name + "\"";

    const std::vector<std::string> pieces = percentEncoded(name);
    const std::string charset = "UTF-8''";
    std::string whole;
    for (const std::string &piece : pieces)
        whole += piece;
    // " filename*=UTF-8''...": one line when it fits.
    if (std::string_view(" filename*=").size() + charset.size() + whole.size() <= LineWidth)
        return "attachment;\r\n filename*=" + charset + whole;

    std::string out = "attachment";
    std::size_t at = 0;
    for (int section = 0; at < pieces.size(); ++section) {
        const std::string head = " filename*" + std::to_string(section) + "*=" + (section == 0 ? charset : "");
        std::string line;
        // Room for the ";" that ends every piece but the last.
        while (at < pieces.size() && head.size() + line.size() + pieces[at].size() + 1 <= LineWidth)
            line += pieces[at++];
        out += ";\r\n" + head + line;
    }
    return out;
}

std::string attachmentPart(const Attachment &file)
{
    return "Content-Type: " + file.contentType +
           "\r\nContent-Transfer-Encoding: base64\r\nContent-Disposition: " + dispositionValue(file.name) + "\r\n\r\n" +
           base64Lines(file.bytes);
}

std::string multipart(const std::string &subtype, const std::string &boundary, const std::vector<std::string> &parts)
{
    std::string out = "Content-Type: multipart/" + subtype + "; boundary=\"" + boundary + "\"\r\n\r\n";
    for (const auto &part : parts)
        out += "--" + boundary + "\r\n" + part + "\r\n";
    out += "--" + boundary + "--\r\n";
    return out;
}

} // namespace

std::string base64(const std::string &bytes)
{
    static const char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    out.reserve((bytes.size() + 2) / 3 * 4);
    std::size_t i = 0;
    for (; i + 2 < bytes.size(); i += 3) {
        const unsigned v = (static_cast<unsigned char>(bytes[i]) << 16) |
                           (static_cast<unsigned char>(bytes[i + 1]) << 8) | static_cast<unsigned char>(bytes[i + 2]);
        out += alphabet[(v >> 18) & 63];
        out += alphabet[(v >> 12) & 63];
        out += alphabet[(v >> 6) & 63];
        out += alphabet[v & 63];
    }
    if (i < bytes.size()) {
        unsigned v = static_cast<unsigned char>(bytes[i]) << 16;
        if (i + 1 < bytes.size())
            v |= static_cast<unsigned char>(bytes[i + 1]) << 8;
        out += alphabet[(v >> 18) & 63];
        out += alphabet[(v >> 12) & 63];
        out += i + 1 < bytes.size() ? alphabet[(v >> 6) & 63] : '=';
        out += '=';
    }
    return out;
}

std::string base64Lines(const std::string &bytes)
{
    const std::string encoded = base64(bytes);
    std::string out;
    for (std::size_t at = 0; at < encoded.size(); at += 76)
        out += encoded.substr(at, 76) + "\r\n";
    return out;
}

std::string encodeHeaderText(const std::string &text)
{
    return textHeaderValue(text, std::string_view("Subject: ").size());
}

std::string contentTypeOf(const std::string &fileName)
{
    const auto dot = fileName.rfind('.');
    const std::string extension = dot == std::string::npos ? std::string() : lower(fileName.substr(dot + 1));
    struct Kind
    {
        const char *extension;
        const char *type;
    };
    static const Kind kinds[] = {
        {"pdf", "application/pdf"}, {"htm", "text/html"},   {"html", "text/html"},  {"css", "text/css"},
        {"jpg", "image/jpeg"},      {"jpeg", "image/jpeg"}, {"png", "image/png"},   {"gif", "image/gif"},
        {"bmp", "image/bmp"},       {"tif", "image/tiff"},  {"tiff", "image/tiff"}, {"webp", "image/webp"},
        {"svg", "image/svg+xml"},
    };
    for (const auto &kind : kinds)
        if (extension == kind.extension)
            return kind.type;
    return "application/octet-stream";
}

std::string headerDate()
{
    static const char *days[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    static const char *months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    const long offset = local.tm_gmtoff / 60;
    char text[64];
    std::snprintf(text, sizeof text, "%s, %02d %s %04d %02d:%02d:%02d %c%02ld%02ld", days[local.tm_wday], local.tm_mday,
                  months[local.tm_mon], local.tm_year + 1900, local.tm_hour, local.tm_min, local.tm_sec,
                  offset < 0 ? '-' : '+', std::labs(offset) / 60, std::labs(offset) % 60);
    return text;
}

std::string MailMessage::render(const std::string &boundarySeed) const
{
    std::string head = "Date: " + headerDate() + "\r\n";
    head += "From: " + oneLine(sender) + "\r\n";
    if (!replyTo.empty())
        head += "Reply-To: " + oneLine(replyTo) + "\r\n";
    if (!recipients.empty()) {
        std::string list;
        for (std::size_t i = 0; i < recipients.size(); ++i)
            list += (i ? ", " : "") + oneLine(recipients[i]);
        head += "To: " + foldAtBlanks(list, 4, false) + "\r\n";
    }
    head += "Subject: " + encodeHeaderText(subject) + "\r\n";
    head += "Message-ID: <" + boundarySeed + "@trelvox.mail>\r\n";
    head += "MIME-Version: 1.0\r\n";

    std::string body;
    if (!html.empty() && !plain.empty())
        body = multipart("alternative", "alt-" + boundarySeed,
                         {textPart("text/plain", plain), textPart("text/html", html)});
    else if (!html.empty())
        body = textPart("text/html", html);
    else
        body = textPart("text/plain", plain);

    if (attachments.empty())
        return head + body;
    std::vector<std::string> parts{body};
    for (const auto &file : attachments)
        parts.push_back(attachmentPart(file));
    return head + multipart("mixed", "mix-" + boundarySeed, parts);
}

} // namespace mail
