// FtpSession: one FTP control connection over one libcurl easy handle, kept
// between calls (libcurl reuses the connection while host, port and login
// stay the same). It knows absolute remote paths only: the caller keeps its
// own current folder, because libcurl has none that lasts between calls.
// Every path goes into the URL one percent-encoded segment at a time, and
// libcurl sends it whole (no CWD walk), so a name is never split or read as
// a command. Commands (CWD, MKD, RMD, DELE, RNFR/RNTO) go as quote commands.
//
// No value becomes a command of its own: a host, user, password, path,
// command or listing command holding CR, LF or NUL is refused before
// anything is sent (Failure::BadValue), whoever the caller is, since the
// control connection ends a command at a line break and libcurl sends the
// login and the quote commands as they are given. A host is one host: a
// "/", "\", "@", "?", "#" or a blank in it would move the URL's path.
//
// No password reaches the URL, an error text or any output: libcurl's
// account of the exchange goes to a callback that keeps the commands' verbs
// alone, and the credentials go as options of their own.
//
// A failure is told by what the server said: a refusal answering the last
// command is Failure::Refused with the server's reply, whatever libcurl
// calls it; TimedOut only when that command's answer never came. Replies
// are read whole, every line of them (ftp_reply.h).
#pragma once

#include "platform/ftp/ftp_reply.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ftp {

enum class Failure {
    None,
    Refused,       // the server answered with an error (login, folder, file, transfer)
    HostNotFound,  // the name did not resolve
    CannotConnect, // nothing answered at that address and port
    TimedOut,
    NotConnected,
    BadValue, // a value that would break a command or the URL: nothing was sent
    Other,
};

struct Result
{
    Failure failure = Failure::None;
    std::string text;  // libcurl's text of the failure
    std::string reply; // the server's final reply to the last command, every line (Reply::text); "" when none came
    int replyCode = 0; // its three-digit code
    // A failed upload whose STOR went out and was not refused outright (no
    // refusal before a preliminary reply): the server may hold part of the file.
    bool storeBegan = false;

    bool ok() const { return failure == Failure::None; }
};

// Whether `value` holds CR, LF or NUL, any of which would end an FTP command
// and start another.
bool breaksLine(std::string_view value);
// The refusal of a value that breaks a line, `what` naming it ("password",
// "path"...): "The password holds a line break or a null character."
Result refusedValue(const std::string &what);

// Why `host` cannot be the host of a request (a line break or a null
// character; "/", "\", "@", "?", "#" or a blank, which would end the URL's
// host part), or None when it can. The host itself is never in the text.
Result hostRefusal(const std::string &host);

struct Settings
{
    std::string host;
    int port = 21;
    std::string user;
    std::string password;
    bool passive = true; // false: an active data port on the control connection's address
    std::chrono::seconds connectTimeout{15};
    std::chrono::seconds idleTimeout{60};
};

class FtpSession
{
public:
    // Hands at most `room` bytes into `buffer`; answers the count, 0 at the
    // end, or AbortRead to stop the transfer.
    using Reader = std::function<std::size_t(char *buffer, std::size_t room)>;
    static constexpr std::size_t AbortRead = static_cast<std::size_t>(-1);
    // Takes `size` bytes; false stops the transfer.
    using Writer = std::function<bool(const char *data, std::size_t size)>;

    FtpSession();
    ~FtpSession();
    FtpSession(const FtpSession &) = delete;
    FtpSession &operator=(const FtpSession &) = delete;
    FtpSession(FtpSession &&) noexcept;
    FtpSession &operator=(FtpSession &&) noexcept;

    // Closes any connection, then connects and logs in at once.
    Result login(const Settings &settings);
    // The settings of the last login.
    const Settings &settings() const { return settings_; }
    void close();
    // False once the server ended the session (a 421, or the connection
    // closed while idle): no request makes a new connection then, each is
    // answered with how it ended, until the next login.
    bool connected() const { return connected_; }
    // Why a request cannot be made: how the server ended the session, or
    // Failure::NotConnected.
    Result whyNotConnected() const;
    // The server's folder after login ("/" when it named none).
    const std::string &entryPath() const { return entryPath_; }
    // Every reply of the last request, whole, in order.
    const std::vector<Reply> &replies() const;

    // ASCII or binary, for the next transfers.
    void setBinary(bool binary) { binary_ = binary; }

    // Quote commands sent in order; the first refused one ends the call.
    Result commands(const std::vector<std::string> &lines);
    // SIZE of an absolute path; Failure::Refused with reply code 550 for a missing file.
    Result size(const std::string &path, std::int64_t &bytes);
    // MDTM and SIZE of an absolute path: `exists` is whether either answered
    // 213, the server's own word that the name is there. A refusal says
    // nothing (a missing file, or one the account may not read), so it is
    // no failure of the call; the connection stays.
    Result exists(const std::string &path, bool &exists);
    Result upload(const std::string &path, std::int64_t bytes, const Reader &reader);
    Result download(const std::string &path, const Writer &writer);
    // `command` ("MLSD", "LIST") on the absolute folder `path`; the listing text into `text`.
    Result list(const std::string &path, const std::string &command, std::string &text);

    // The URL path for an absolute path: "%2F" then each segment percent-encoded.
    static std::string urlPath(const std::string &absolutePath, bool folder);

private:
    struct Handle;
    // One request: `path` in the URL, the quote commands before it and the
    // listing command instead of a retrieval, each checked before anything
    // is sent.
    struct Request
    {
        std::string path;
        bool folder = false;
        const std::vector<std::string> *quote = nullptr;
        const std::string *custom = nullptr;
    };
    Result refusal(const Request &request) const;
    Result perform(const Request &request);
    void end(const Result &why);

    std::unique_ptr<Handle> handle_;
    Settings settings_;
    bool connected_ = false;
    std::optional<Result> ended_;
    bool binary_ = false;
    std::string entryPath_ = "/";
};

} // namespace ftp
