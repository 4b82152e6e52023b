#include "platform/ftp/ftp_session.h"

#include "platform/http/url_path.h"

#include <curl/curl.h>

#include <cctype>
#include <cstring>

namespace ftp {

namespace {

// The server's reply lines of one request.
struct Replies
{
    std::string last;
    std::vector<std::string> all;
};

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

// Every server answer passes here, as libcurl hands reply lines to the header callback.
size_t keepReply(char *data, size_t size, size_t count, void *user)
{
    auto *replies = static_cast<Replies *>(user);
    std::string line(data, size * count);
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r'))
        line.pop_back();
    if (line.size() >= 3 && std::isdigit(static_cast<unsigned char>(line[0]))) {
        replies->last = line;
        replies->all.push_back(line);
    }
    return size * count;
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

Failure failureOf(CURLcode code, int replyCode)
{
    switch (code) {
    case CURLE_OK:
        return Failure::None;
    case CURLE_COULDNT_RESOLVE_HOST:
        return Failure::HostNotFound;
    case CURLE_COULDNT_CONNECT:
        return Failure::CannotConnect;
    case CURLE_OPERATION_TIMEDOUT:
        return Failure::TimedOut;
    case CURLE_LOGIN_DENIED:
    case CURLE_REMOTE_ACCESS_DENIED:
    case CURLE_QUOTE_ERROR:
    case CURLE_UPLOAD_FAILED:
    case CURLE_REMOTE_FILE_NOT_FOUND:
    case CURLE_FTP_COULDNT_RETR_FILE:
        return Failure::Refused;
    default:
        return replyCode >= 400 && code != CURLE_ABORTED_BY_CALLBACK && code != CURLE_WRITE_ERROR &&
                       code != CURLE_READ_ERROR
                   ? Failure::Refused
                   : Failure::Other;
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
CURLcode runRequest(CURLM *multi, CURL *h)
{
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

const std::vector<std::string> &FtpSession::replies() const
{
    static const std::vector<std::string> none;
    return handle_ ? handle_->replies.all : none;
}

void FtpSession::close()
{
    handle_.reset();
    connected_ = false;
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
        return {Failure::NotConnected, "Not connected", {}, 0};
    CURL *h = handle_->curl;
    if (Result refused = refusal(request); !refused.ok()) {
        resetRequestOptions(h);
        return refused;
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
    curl_easy_setopt(h, CURLOPT_VERBOSE, 0L);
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
    handle_->replies = {};

    const CURLcode code = runRequest(handle_->multi, h);
    resetRequestOptions(h);
    curl_slist_free_all(quote);

    Result result;
    result.reply = handle_->replies.last;
    result.replyCode = result.reply.size() >= 3 ? std::atoi(result.reply.substr(0, 3).c_str()) : 0;
    result.failure = failureOf(code, result.replyCode);
    if (code != CURLE_OK)
        result.text = handle_->errorText[0] ? handle_->errorText : curl_easy_strerror(code);
    return result;
}

Result FtpSession::commands(const std::vector<std::string> &lines)
{
    if (!connected_ || !handle_)
        return {Failure::NotConnected, "Not connected", {}, 0};
    curl_easy_setopt(handle_->curl, CURLOPT_NOBODY, 1L);
    return perform({"/", true, &lines});
}

Result FtpSession::size(const std::string &path, std::int64_t &bytes)
{
    bytes = -1;
    if (!connected_ || !handle_)
        return {Failure::NotConnected, "Not connected", {}, 0};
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
        return {Failure::NotConnected, "Not connected", {}, 0};
    // libcurl asks MDTM and SIZE itself (in binary, as SIZE needs) and keeps
    // its connection after a refusal of either; a quote command refused would
    // close it.
    curl_easy_setopt(handle_->curl, CURLOPT_NOBODY, 1L);
    curl_easy_setopt(handle_->curl, CURLOPT_FILETIME, 1L);
    const bool binary = binary_;
    binary_ = true;
    Result result = perform({path, false});
    binary_ = binary;
    for (const auto &line : handle_->replies.all)
        exists = exists || line.rfind("213", 0) == 0;
    if (result.failure == Failure::Refused)
        result = {};
    return result;
}

Result FtpSession::upload(const std::string &path, std::int64_t bytes, const Reader &reader)
{
    if (!connected_ || !handle_)
        return {Failure::NotConnected, "Not connected", {}, 0};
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
        return {Failure::NotConnected, "Not connected", {}, 0};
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
        return {Failure::NotConnected, "Not connected", {}, 0};
    Transfer transfer;
    transfer.text = &text;
    curl_easy_setopt(handle_->curl, CURLOPT_WRITEFUNCTION, writeData);
    curl_easy_setopt(handle_->curl, CURLOPT_WRITEDATA, &transfer);
    return perform({path, true, nullptr, &command});
}

} // namespace ftp
