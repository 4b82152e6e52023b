#include "platform/http/http_client.h"

#include "platform/runtime/strings.h"

#include <curl/curl.h>

#include <memory>

namespace http {

namespace {

struct CurlDeleter
{
    void operator()(CURL *h) const { curl_easy_cleanup(h); }
};
struct ListDeleter
{
    void operator()(curl_slist *list) const { curl_slist_free_all(list); }
};

std::string trimmed(const std::string &text)
{
    const auto first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos)
        return {};
    return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

struct Body
{
    std::string *text;
    std::size_t limit;
    bool over = false;
};

// Stops the transfer (a short count is an error for libcurl) as soon as the
// answer would pass its limit: nothing past it is held in memory.
size_t keepBody(char *data, size_t size, size_t count, void *user)
{
    auto *body = static_cast<Body *>(user);
    const std::size_t n = size * count;
    if (body->text->size() + n > body->limit) {
        body->over = true;
        return 0;
    }
    body->text->append(data, n);
    return n;
}

// Only so many header lines are kept: a server can send them without end.
constexpr std::size_t MaxHeaderLines = 200;

// Header lines arrive one by one; a status line starts the headers of a new
// answer (after a 100 Continue or a followed redirect), so only the last
// answer's lines are kept.
size_t keepHeader(char *data, size_t size, size_t count, void *user)
{
    auto *headers = static_cast<std::vector<std::pair<std::string, std::string>> *>(user);
    const std::string line(data, size * count);
    if (line.rfind("HTTP/", 0) == 0) {
        headers->clear();
        return size * count;
    }
    const auto colon = line.find(':');
    if (colon != std::string::npos && headers->size() < MaxHeaderLines)
        headers->emplace_back(trimmed(line.substr(0, colon)), trimmed(line.substr(colon + 1)));
    return size * count;
}

// libcurl's results a caller may want to tell apart; any other is Other.
Failure failureOf(CURLcode code)
{
    static const std::pair<CURLcode, Failure> known[] = {
        {CURLE_OK, Failure::None},
        {CURLE_COULDNT_RESOLVE_HOST, Failure::HostNotFound},
        {CURLE_COULDNT_CONNECT, Failure::CannotConnect},
        {CURLE_OPERATION_TIMEDOUT, Failure::TimedOut},
        {CURLE_PEER_FAILED_VERIFICATION, Failure::Certificate},
        {CURLE_SSL_CACERT_BADFILE, Failure::Certificate},
        {CURLE_SSL_CONNECT_ERROR, Failure::Certificate},
        {CURLE_TOO_MANY_REDIRECTS, Failure::Redirects},
    };
    for (const auto &[result, failure] : known)
        if (result == code)
            return failure;
    return Failure::Other;
}

// libcurl reads "https:///a/b" as the host "a": an address whose host is
// empty (a site setting left blank) must not send a name lookup anywhere.
bool hasHost(const std::string &url)
{
    const auto marker = url.find("://");
    if (marker == std::string::npos)
        return false;
    const auto start = marker + 3;
    return start < url.size() && url.find_first_of("/?#", start) != start;
}

} // namespace

std::string Response::header(const std::string &name) const
{
    for (const auto &[key, value] : headers)
        if (rt::SameText(key, name))
            return value;
    return {};
}

Request headRequest(const std::string &url, const std::string &certificateFile)
{
    Request request;
    request.method = "HEAD";
    request.url = url;
    request.certificateFile = certificateFile;
    return request;
}

Request postRequest(const std::string &url, std::string body, std::vector<std::pair<std::string, std::string>> headers,
                    const std::string &certificateFile)
{
    Request request;
    request.method = "POST";
    request.url = url;
    request.body = std::move(body);
    request.headers = std::move(headers);
    request.certificateFile = certificateFile;
    return request;
}

Response send(const Request &request)
{
    Response response;
    if (!hasHost(request.url)) {
        response.failure = Failure::HostNotFound;
        response.text = "no host name in the address";
        return response;
    }
    std::unique_ptr<CURL, CurlDeleter> handle(curl_easy_init());
    if (!handle) {
        response.failure = Failure::Other;
        response.text = "libcurl could not start a request";
        return response;
    }
    CURL *h = handle.get();
    char errorText[CURL_ERROR_SIZE] = {};
    curl_easy_setopt(h, CURLOPT_URL, request.url.c_str());
    curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(h, CURLOPT_REDIR_PROTOCOLS_STR, "https");
    curl_easy_setopt(h, CURLOPT_VERBOSE, 0L);
    curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(h, CURLOPT_ERRORBUFFER, errorText);
    curl_easy_setopt(h, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(h, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!request.certificateFile.empty())
        curl_easy_setopt(h, CURLOPT_CAINFO, request.certificateFile.c_str());
    curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(request.connectTimeout.count()));
    curl_easy_setopt(h, CURLOPT_TIMEOUT_MS, static_cast<long>(request.totalTimeout.count()));
    curl_easy_setopt(h, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(h, CURLOPT_LOW_SPEED_TIME, static_cast<long>(request.stallTimeout.count()));
    curl_easy_setopt(h, CURLOPT_FOLLOWLOCATION, request.followRedirects ? 1L : 0L);
    curl_easy_setopt(h, CURLOPT_MAXREDIRS, request.maxRedirects);

    if (rt::SameText(request.method, "HEAD")) {
        curl_easy_setopt(h, CURLOPT_NOBODY, 1L);
    } else if (rt::SameText(request.method, "GET")) {
        curl_easy_setopt(h, CURLOPT_HTTPGET, 1L);
    } else {
        if (rt::SameText(request.method, "POST") || !request.body.empty()) {
            curl_easy_setopt(h, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.body.size()));
            curl_easy_setopt(h, CURLOPT_POSTFIELDS, request.body.data());
        }
        curl_easy_setopt(h, CURLOPT_CUSTOMREQUEST, request.method.c_str());
    }

    curl_slist *lines = nullptr;
    for (const auto &[name, value] : request.headers) {
        // A CR or LF in a header would start a line of its own: such a header is not sent.
        if ((name + value).find_first_of("\r\n") != std::string::npos)
            continue;
        // "Name;" is libcurl's way to send a header with an empty value.
        const std::string line = value.empty() ? name + ";" : name + ": " + value;
        if (curl_slist *grown = curl_slist_append(lines, line.c_str()))
            lines = grown;
    }
    // libcurl would hold a larger body back for a "100 Continue" that many
    // servers never send; the body goes at once, as other clients send it.
    if (!request.body.empty())
        if (curl_slist *grown = curl_slist_append(lines, "Expect:"))
            lines = grown;
    const std::unique_ptr<curl_slist, ListDeleter> headerList(lines);
    if (headerList)
        curl_easy_setopt(h, CURLOPT_HTTPHEADER, headerList.get());

    Body body{&response.body, request.maxBodyBytes};
    curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, keepBody);
    curl_easy_setopt(h, CURLOPT_WRITEDATA, &body);
    curl_easy_setopt(h, CURLOPT_HEADERFUNCTION, keepHeader);
    curl_easy_setopt(h, CURLOPT_HEADERDATA, &response.headers);

    const CURLcode code = curl_easy_perform(h);
    long status = 0;
    curl_easy_getinfo(h, CURLINFO_RESPONSE_CODE, &status);
    response.status = static_cast<int>(status);
    response.failure = body.over ? Failure::TooLarge : failureOf(code);
    if (code == CURLE_OK)
        return response;
    const std::string curlText = errorText[0] ? errorText : curl_easy_strerror(code);
    // The limit that ended the request is named: libcurl's own text for a
    // time-out in the middle of TLS ("SSL connection timeout") says nothing
    // of which limit it was.
    switch (response.failure) {
    case Failure::TooLarge:
        response.body.clear();
        response.text = "the answer is longer than " + std::to_string(request.maxBodyBytes) + " bytes";
        break;
    case Failure::Redirects:
        response.text = "more than " + std::to_string(request.maxRedirects) + " redirects";
        break;
    case Failure::TimedOut:
        response.text = "no answer within the time limit (connection " +
                        std::to_string(request.connectTimeout.count() / 1000) + " s, whole request " +
                        std::to_string(request.totalTimeout.count() / 1000) + " s, no data for " +
                        std::to_string(request.stallTimeout.count()) + " s): " + curlText;
        break;
    default:
        response.text = curlText;
        break;
    }
    return response;
}

} // namespace http
