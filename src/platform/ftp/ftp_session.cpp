#include "platform/ftp/ftp_session.h"

#include "platform/http/url_path.h"

#include <curl/curl.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <optional>

namespace ftp {

namespace {

// The server's replies of one request, each read whole, and where the
// exchange stood when it ended: the final reply of the last command sent,
// if it came.
struct Replies
{
    ReplyReader reader;
    std::vector<Reply> all;
    std::string command; // the last command's verb (never its argument: a PASS holds the password)
    // The final reply of the last command (of the greeting, before any);
    // none while it waits. A preliminary reply (1xx) is not it.
    std::optional<Reply> answer;
    bool preliminary = false; // the last command had a preliminary reply
    bool storeSent = false;   // a STOR went out
    bool storeBegan = false;  // ...and was not refused outright: the server may hold part of a file
    // The control connection's socket while libcurl keeps it, so that what
    // the server said on its own is read before the next request, and its
    // last words when libcurl closes it in the middle of an exchange.
    curl_socket_t control = CURL_SOCKET_BAD;

    // A command went out: what answers it comes next.
    void sent(const std::string &verb);
    // A reply of the server, whole.
    void taken(Reply reply);
    bool storing() const { return command == "STOR" || command == "APPE"; }
};

void Replies::sent(const std::string &verb)
{
    command = verb;
    answer.reset();
    preliminary = false;
    if (storing()) {
        storeSent = true;
        storeBegan = true;
    }
}

void Replies::taken(Reply reply)
{
    all.push_back(reply);
    if (reply.preliminary()) {
        preliminary = true;
        return;
    }
    // A STOR refused without a preliminary reply opened no file; after one
    // (a "150"), the server was taking it, whatever the refusal's lines.
    if (storing() && reply.refusal() && !preliminary)
        storeBegan = false;
    answer = std::move(reply);
}

} // namespace

struct FtpSession::Handle
{
    CURL *curl = nullptr;
    // The easy handle runs inside a multi handle of its own, which keeps the
    // control connection between requests (see perform()).
    CURLM *multi = nullptr;
    char errorText[CURL_ERROR_SIZE] = {};
    Replies replies;
    ~Handle()
    {
        if (multi)
            curl_multi_cleanup(multi);
        if (curl)
            curl_easy_cleanup(curl);
    }
};

namespace {

// Every line the server sends passes here, as libcurl hands the control
// connection's lines to the header callback.
size_t keepReply(char *data, size_t size, size_t count, void *user)
{
    auto *replies = static_cast<Replies *>(user);
    std::string_view line(data, size * count);
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r'))
        line.remove_suffix(1);
    if (auto reply = replies->reader.take(line))
        replies->taken(std::move(*reply));
    return size * count;
}

// libcurl's account of the exchange, which runs only to follow it: which
// command went last, so that a reply is known to answer it. Nothing of it
// is kept or shown but the command's verb.
int watchExchange(CURL *, curl_infotype type, char *data, size_t size, void *user)
{
    if (type != CURLINFO_HEADER_OUT)
        return 0;
    auto *replies = static_cast<Replies *>(user);
    std::string verb(data, size);
    verb = verb.substr(0, verb.find_first_of(" \r\n"));
    for (auto &c : verb)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    replies->sent(verb);
    return 0;
}

// How long the server's last words are waited for when libcurl closes the
// control connection before the final reply of its command came (it does
// after a data connection broke: a server that cut a STOR says why there).
constexpr auto LastWordsWait = std::chrono::milliseconds(1000);

// libcurl closes every socket of the session here. The control connection,
// closed while its last command waits for its final reply, is read first:
// the server's answer, when it gave one, is the failure's own word.
int closeSocket(void *user, curl_socket_t socket)
{
    auto *watched = static_cast<Replies *>(user);
    if (watched && socket == watched->control) {
        watched->control = CURL_SOCKET_BAD;
        Replies &replies = *watched;
        // Read into the replies the header callback fills: a reply whose
        // first lines libcurl handed on is read to its end here.
        const auto until = std::chrono::steady_clock::now() + LastWordsWait;
        while (!replies.answer && !replies.command.empty()) {
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now());
            pollfd ready{socket, POLLIN, 0};
            if (left.count() <= 0 || ::poll(&ready, 1, static_cast<int>(left.count())) <= 0)
                break;
            char buffer[1024];
            const ssize_t got = ::recv(socket, buffer, sizeof buffer, MSG_DONTWAIT);
            if (got <= 0)
                break;
            for (Reply &reply : replies.reader.feed(std::string_view(buffer, static_cast<std::size_t>(got))))
                replies.taken(std::move(reply));
        }
    }
    return ::close(socket);
}

// Whether the server ended the session on its own since the last request:
// its words waiting unasked on the control connection ("421 Timeout.",
// what a server with an idle session time-out says before it closes), or
// the connection closed. Then `why` tells it. Nothing is read: libcurl
// would take a waiting reply as the answer to its next command.
bool endedByServer(curl_socket_t socket, Result &why)
{
    if (socket == CURL_SOCKET_BAD)
        return false;
    pollfd ready{socket, POLLIN, 0};
    if (::poll(&ready, 1, 0) <= 0)
        return false;
    char buffer[2048];
    const ssize_t got = ::recv(socket, buffer, sizeof buffer, MSG_PEEK | MSG_DONTWAIT);
    if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR))
        return false;
    if (got <= 0) {
        why = {Failure::Other, "The server closed the connection.", {}, 0};
        return true;
    }
    ReplyReader reader;
    const std::vector<Reply> said = reader.feed(std::string_view(buffer, static_cast<std::size_t>(got)));
    if (said.empty() || !said.back().refusal())
        return false;
    why = {Failure::Refused, {}, said.back().text(), said.back().code};
    return true;
}

// What libcurl hands outside a transfer (the sizes it reports as headers) goes nowhere.
size_t discard(char *, size_t size, size_t count, void *)
{
    return size * count;
}

struct Transfer
{
    const FtpSession::Reader *reader = nullptr;
    const FtpSession::Writer *writer = nullptr;
    std::string *text = nullptr;
};

size_t readData(char *buffer, size_t size, size_t count, void *user)
{
    const std::size_t n = (*static_cast<Transfer *>(user)->reader)(buffer, size * count);
    return n == FtpSession::AbortRead ? CURL_READFUNC_ABORT : n;
}

size_t writeData(char *data, size_t size, size_t count, void *user)
{
    auto *transfer = static_cast<Transfer *>(user);
    if (transfer->text) {
        transfer->text->append(data, size * count);
        return size * count;
    }
    return (*transfer->writer)(data, size * count) ? size * count : 0;
}

// What failed, decided by what the server said rather than by libcurl's
// name for it: a refusal that answers the last command is the server's,
// whatever libcurl calls it (a 421, "closing the connection", is an
// operation timed out to libcurl); a time-out only when that command's
// answer never came, whatever an earlier command was answered (libcurl
// asks PASV where EPSV was refused).
Failure failureOf(CURLcode code, const Replies &replies)
{
    switch (code) {
    case CURLE_OK:
        return Failure::None;
    case CURLE_ABORTED_BY_CALLBACK:
    case CURLE_READ_ERROR:
    case CURLE_WRITE_ERROR:
        // The program's own side stopped it (a local file, the caller).
        return Failure::Other;
    default:
        break;
    }
    if (replies.answer && replies.answer->refusal())
        return Failure::Refused;
    switch (code) {
    case CURLE_COULDNT_RESOLVE_HOST:
        return Failure::HostNotFound;
    case CURLE_COULDNT_CONNECT:
        return Failure::CannotConnect;
    case CURLE_OPERATION_TIMEDOUT:
    case CURLE_FTP_ACCEPT_TIMEOUT:
        return Failure::TimedOut;
    default:
        return Failure::Other;
    }
}

// Whether a host holds what would end the URL's host part: a path, a login
// or a query would then be the host's text, not the program's.
bool movesUrl(std::string_view host)
{
    return host.find_first_of("/\\@?# \t") != std::string_view::npos;
}

// The longest wait for the sockets libcurl watches before it is asked to
// go on anyway: only a net under the second call below.
constexpr int LongestWaitMs = 100;

// One request of `h` run to its end inside the session's multi handle. After
// the server's passive answer libcurl sets the data connection up, but opens
// it only on its next call, and meanwhile watches the control connection
// alone, where nothing comes: curl_easy_perform waited out its one-second
// poll there before most transfers (a listing or a STOR that takes 2 ms
// locally took 1 s). So each round calls libcurl twice before it waits.
//
// `control` gets the control connection libcurl keeps afterwards, if any:
// asked while the handle is still in the multi handle, which holds it.
CURLcode runRequest(CURLM *multi, CURL *h, curl_socket_t &control)
{
    control = CURL_SOCKET_BAD;
    if (curl_multi_add_handle(multi, h) != CURLM_OK)
        return curl_easy_perform(h);
    int running = 1;
    while (running) {
        if (curl_multi_perform(multi, &running) != CURLM_OK)
            break;
        if (running && curl_multi_perform(multi, &running) != CURLM_OK)
            break;
        if (!running)
            break;
        long timeout = -1;
        curl_multi_timeout(multi, &timeout);
        const int wait = timeout < 0 || timeout > LongestWaitMs ? LongestWaitMs : static_cast<int>(timeout);
        if (curl_multi_poll(multi, nullptr, 0, wait, nullptr) != CURLM_OK)
            break;
    }
    CURLcode code = CURLE_OK;
    int left = 0;
    bool done = false;
    while (CURLMsg *message = curl_multi_info_read(multi, &left))
        if (message->msg == CURLMSG_DONE && message->easy_handle == h) {
            code = message->data.result;
            done = true;
        }
    if (curl_easy_getinfo(h, CURLINFO_ACTIVESOCKET, &control) != CURLE_OK)
        control = CURL_SOCKET_BAD;
    curl_multi_remove_handle(multi, h);
    return done ? code : CURLE_FAILED_INIT;
}

// The options of one request back to their defaults, so that the next
// request never inherits them.
void resetRequestOptions(CURL *h)
{
    curl_easy_setopt(h, CURLOPT_QUOTE, nullptr);
    curl_easy_setopt(h, CURLOPT_NOBODY, 0L);
    curl_easy_setopt(h, CURLOPT_FILETIME, 0L);
    curl_easy_setopt(h, CURLOPT_UPLOAD, 0L);
    curl_easy_setopt(h, CURLOPT_CUSTOMREQUEST, nullptr);
    curl_easy_setopt(h, CURLOPT_READFUNCTION, nullptr);
    curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, discard);
    curl_easy_setopt(h, CURLOPT_INFILESIZE_LARGE, static_cast<curl_off_t>(-1));
}

} // namespace

bool breaksLine(std::string_view value)
{
    return value.find_first_of(std::string_view("\r\n\0", 3)) != std::string_view::npos;
}

Result refusedValue(const std::string &what)
{
    return {Failure::BadValue, "The " + what + " holds a line break or a null character.", {}, 0};
}

Result hostRefusal(const std::string &host)
{
    if (breaksLine(host))
        return refusedValue("host name");
    if (movesUrl(host))
        // Not echoed: a host written as "user:password@host" would show its password.
        return {Failure::BadValue, "The host name is not one host name.", {}, 0};
    return {};
}

FtpSession::FtpSession() = default;
FtpSession::~FtpSession() = default;
FtpSession::FtpSession(FtpSession &&) noexcept = default;
FtpSession &FtpSession::operator=(FtpSession &&) noexcept = default;

std::string FtpSession::urlPath(const std::string &absolutePath, bool folder)
{
    std::string out = "%2F";
    bool first = true;
    std::size_t at = 0;
    while (at <= absolutePath.size()) {
        std::size_t slash = absolutePath.find('/', at);
        if (slash == std::string::npos)
            slash = absolutePath.size();
        const std::string segment = absolutePath.substr(at, slash - at);
        at = slash + 1;
        if (segment.empty())
            continue;
        if (!first)
            out += '/';
        first = false;
        out += http::encodePath(segment);
    }
    if (folder)
        out += '/';
    return out;
}

const std::vector<Reply> &FtpSession::replies() const
{
    static const std::vector<Reply> none;
    return handle_ ? handle_->replies.all : none;
}

void FtpSession::close()
{
    if (handle_)
        // Closed by the program: no last words to wait for.
        handle_->replies.control = CURL_SOCKET_BAD;
    handle_.reset();
    connected_ = false;
    ended_.reset();
}

Result FtpSession::login(const Settings &settings)
{
    close();
    settings_ = settings;
    handle_ = std::make_unique<Handle>();
    handle_->curl = curl_easy_init();
    handle_->multi = curl_multi_init();
    if (!handle_->curl || !handle_->multi) {
        handle_.reset();
        return {Failure::Other, "libcurl could not start a session", {}, 0};
    }
    connected_ = true;
    curl_easy_setopt(handle_->curl, CURLOPT_WRITEFUNCTION, discard);
    Result result = perform({"/", true});
    if (!result.ok()) {
        close();
        return result;
    }
    char *entry = nullptr;
    curl_easy_getinfo(handle_->curl, CURLINFO_FTP_ENTRY_PATH, &entry);
    entryPath_ = entry && *entry ? entry : "/";
    if (entryPath_.front() != '/')
        entryPath_ = "/" + entryPath_;
    return result;
}

// Every value of a request, checked before any option is set: the login's
// too, since libcurl sends it again on a new connection.
Result FtpSession::refusal(const Request &request) const
{
    if (Result refused = hostRefusal(settings_.host); !refused.ok())
        return refused;
    if (breaksLine(settings_.user))
        return refusedValue("user name");
    if (breaksLine(settings_.password))
        return refusedValue("password");
    if (breaksLine(request.path))
        return refusedValue("path");
    if (request.quote)
        for (const auto &line : *request.quote)
            if (breaksLine(line))
                return refusedValue("command");
    if (request.custom && breaksLine(*request.custom))
        return refusedValue("listing command");
    return {};
}

// One request on the kept handle; every option that a call may have set is
// put back afterwards, refused or sent.
Result FtpSession::perform(const Request &request)
{
    if (!connected_ || !handle_)
        return whyNotConnected();
    CURL *h = handle_->curl;
    if (Result refused = refusal(request); !refused.ok()) {
        resetRequestOptions(h);
        return refused;
    }
    // A session the server ended is told as it ended, and not logged in
    // again behind the caller's back: libcurl would make a new connection.
    if (Result why; endedByServer(handle_->replies.control, why)) {
        resetRequestOptions(h);
        end(why);
        handle_.reset();
        return why;
    }
    const std::string url =
        "ftp://" + settings_.host + ":" + std::to_string(settings_.port) + "/" + urlPath(request.path, request.folder);
    curl_slist *quote = nullptr;
    if (request.quote)
        for (const auto &line : *request.quote)
            quote = curl_slist_append(quote, line.c_str());
    curl_easy_setopt(h, CURLOPT_QUOTE, quote);
    curl_easy_setopt(h, CURLOPT_CUSTOMREQUEST, request.custom ? request.custom->c_str() : nullptr);
    curl_easy_setopt(h, CURLOPT_URL, url.c_str());
    curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "ftp");
    // The exchange is followed through libcurl's debug callback, which runs
    // only with VERBOSE on; it keeps the commands' verbs alone, and nothing
    // goes to any output.
    curl_easy_setopt(h, CURLOPT_DEBUGFUNCTION, watchExchange);
    curl_easy_setopt(h, CURLOPT_DEBUGDATA, &handle_->replies);
    curl_easy_setopt(h, CURLOPT_VERBOSE, 1L);
    curl_easy_setopt(h, CURLOPT_CLOSESOCKETFUNCTION, closeSocket);
    curl_easy_setopt(h, CURLOPT_CLOSESOCKETDATA, &handle_->replies);
    curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(h, CURLOPT_ERRORBUFFER, handle_->errorText);
    curl_easy_setopt(h, CURLOPT_USERNAME, settings_.user.c_str());
    curl_easy_setopt(h, CURLOPT_PASSWORD, settings_.password.c_str());
    curl_easy_setopt(h, CURLOPT_FTP_FILEMETHOD, static_cast<long>(CURLFTPMETHOD_NOCWD));
    curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT, static_cast<long>(settings_.connectTimeout.count()));
    curl_easy_setopt(h, CURLOPT_SERVER_RESPONSE_TIMEOUT, static_cast<long>(settings_.idleTimeout.count()));
    // A transfer that moves nothing for the idle time fails.
    curl_easy_setopt(h, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(h, CURLOPT_LOW_SPEED_TIME, static_cast<long>(settings_.idleTimeout.count()));
    if (settings_.passive) {
        curl_easy_setopt(h, CURLOPT_FTPPORT, nullptr);
        curl_easy_setopt(h, CURLOPT_FTP_USE_EPSV, 1L);
    } else {
        curl_easy_setopt(h, CURLOPT_FTPPORT, "-");
    }
    curl_easy_setopt(h, CURLOPT_TRANSFERTEXT, binary_ ? 0L : 1L);
    curl_easy_setopt(h, CURLOPT_HEADERFUNCTION, keepReply);
    curl_easy_setopt(h, CURLOPT_HEADERDATA, &handle_->replies);
    handle_->errorText[0] = '\0';
    const curl_socket_t control = handle_->replies.control;
    handle_->replies = {};
    handle_->replies.control = control;

    // The control connection libcurl keeps afterwards, if any (a new one
    // after it closed its own, as it does after a refused quote command).
    curl_socket_t kept = CURL_SOCKET_BAD;
    const CURLcode code = runRequest(handle_->multi, h, kept);
    resetRequestOptions(h);
    curl_slist_free_all(quote);
    handle_->replies.control = kept;

    const Replies &replies = handle_->replies;
    Result result;
    if (replies.answer) {
        result.reply = replies.answer->text();
        result.replyCode = replies.answer->code;
    }
    result.failure = failureOf(code, replies);
    result.storeBegan = code != CURLE_OK && replies.storeBegan;
    if (code != CURLE_OK)
        result.text = handle_->errorText[0] ? handle_->errorText : curl_easy_strerror(code);
    // 421 closes the control connection: the session is over.
    if (result.failure == Failure::Refused && result.replyCode == 421)
        end(result);
    return result;
}

void FtpSession::end(const Result &why)
{
    connected_ = false;
    ended_ = why;
}

Result FtpSession::whyNotConnected() const
{
    if (ended_)
        return *ended_;
    return {Failure::NotConnected, "Not connected", {}, 0};
}

Result FtpSession::commands(const std::vector<std::string> &lines)
{
    if (!connected_ || !handle_)
        return whyNotConnected();
    curl_easy_setopt(handle_->curl, CURLOPT_NOBODY, 1L);
    return perform({"/", true, &lines});
}

Result FtpSession::size(const std::string &path, std::int64_t &bytes)
{
    bytes = -1;
    if (!connected_ || !handle_)
        return whyNotConnected();
    curl_easy_setopt(handle_->curl, CURLOPT_NOBODY, 1L);
    // SIZE counts bytes: servers refuse it, or answer another count, in ASCII mode.
    const bool binary = binary_;
    binary_ = true;
    Result result = perform({path, false});
    binary_ = binary;
    if (result.ok()) {
        curl_off_t length = -1;
        curl_easy_getinfo(handle_->curl, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length);
        bytes = length;
    }
    return result;
}

Result FtpSession::exists(const std::string &path, bool &exists)
{
    exists = false;
    if (!connected_ || !handle_)
        return whyNotConnected();
    // libcurl asks MDTM and SIZE itself (in binary, as SIZE needs) and keeps
    // its connection after a refusal of either; a quote command refused would
    // close it.
    curl_easy_setopt(handle_->curl, CURLOPT_NOBODY, 1L);
    curl_easy_setopt(handle_->curl, CURLOPT_FILETIME, 1L);
    const bool binary = binary_;
    binary_ = true;
    Result result = perform({path, false});
    binary_ = binary;
    if (handle_)
        for (const Reply &reply : handle_->replies.all)
            exists = exists || reply.code == 213;
    if (result.failure == Failure::Refused)
        result = {};
    return result;
}

Result FtpSession::upload(const std::string &path, std::int64_t bytes, const Reader &reader)
{
    if (!connected_ || !handle_)
        return whyNotConnected();
    Transfer transfer;
    transfer.reader = &reader;
    curl_easy_setopt(handle_->curl, CURLOPT_UPLOAD, 1L);
    curl_easy_setopt(handle_->curl, CURLOPT_READFUNCTION, readData);
    curl_easy_setopt(handle_->curl, CURLOPT_READDATA, &transfer);
    curl_easy_setopt(handle_->curl, CURLOPT_INFILESIZE_LARGE, static_cast<curl_off_t>(bytes));
    return perform({path, false});
}

Result FtpSession::download(const std::string &path, const Writer &writer)
{
    if (!connected_ || !handle_)
        return whyNotConnected();
    Transfer transfer;
    transfer.writer = &writer;
    curl_easy_setopt(handle_->curl, CURLOPT_WRITEFUNCTION, writeData);
    curl_easy_setopt(handle_->curl, CURLOPT_WRITEDATA, &transfer);
    return perform({path, false});
}

Result FtpSession::list(const std::string &path, const std::string &command, std::string &text)
{
    text.clear();
    if (!connected_ || !handle_)
        return whyNotConnected();
    Transfer transfer;
    transfer.text = &text;
    curl_easy_setopt(handle_->curl, CURLOPT_WRITEFUNCTION, writeData);
    curl_easy_setopt(handle_->curl, CURLOPT_WRITEDATA, &transfer);
    return perform({path, true, nullptr, &command});
}

} // namespace ftp
