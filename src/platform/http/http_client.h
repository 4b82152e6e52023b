// One HTTP(S) request over libcurl, described whole by a `Request` value
// (method, address, header lines, body, time-outs, trust) and answered by a
// `Response` (status, header lines, body, or the failure that stopped it).
// Nothing lasts between requests, so a caller never inherits another's
// options.
//
// Safe by default: the peer's certificate and host name are always checked
// (a caller may name the certificate file to trust instead of the system's
// store, never switch the check off), redirects are not followed unless
// asked for (and then at most `maxRedirects` of them), only http and https
// are spoken, and no answer is read past `maxBodyBytes`: a server that
// streams without end, stalls or sends the client round in circles ends the
// request with a failure that says so. libcurl runs without verbose
// output, so no header (an authorization, a cookie) reaches any output.
#pragma once

#include <chrono>
#include <cstddef>
#include <string>
#include <utility>
#include <vector>

namespace http {

enum class Failure {
    None,
    HostNotFound,  // the name did not resolve
    CannotConnect, // nothing answered at that address and port
    TimedOut,      // the connection, the whole request or the flow of bytes took too long
    Certificate,   // the peer's certificate or host name was not trusted
    TooLarge,      // the answer's body was longer than the request allows
    Redirects,     // more redirects than the request allows
    Other,
};

struct Request
{
    std::string method = "GET"; // "HEAD" asks for no body
    std::string url;
    std::vector<std::pair<std::string, std::string>> headers; // name, value
    std::string body;                                         // sent as it is when not empty
    // Name resolution and connection, together.
    std::chrono::milliseconds connectTimeout{5000};
    // The whole request, from the first step to the last byte of the answer.
    std::chrono::milliseconds totalTimeout{20000};
    // Less than one byte a second for this long ends the request: a server
    // that stops sending is not waited for until the total time-out.
    std::chrono::seconds stallTimeout{30};
    bool followRedirects = false;
    long maxRedirects = 5;
    // The most of an answer's body that is read and kept.
    std::size_t maxBodyBytes = 64 * 1024;
    // A PEM file of certificates to trust; empty: the system's store.
    std::string certificateFile;
};

struct Response
{
    Failure failure = Failure::None;
    std::string text;                                         // the failure: the limit reached, or libcurl's text
    int status = 0;                                           // 0 when no answer came
    std::vector<std::pair<std::string, std::string>> headers; // of the last answer
    std::string body;

    bool answered() const { return failure == Failure::None; }
    // An answer with a status from 200 to 299.
    bool succeeded() const { return answered() && status >= 200 && status < 300; }
    // The value of the first header of that name (letter case ignored), "" when none.
    std::string header(const std::string &name) const;
};

Response send(const Request &request);

// A HEAD request for `url` with the default time-outs.
Request headRequest(const std::string &url, const std::string &certificateFile = {});

// A POST of `body` with `headers` to `url`, with the default time-outs.
Request postRequest(const std::string &url, std::string body, std::vector<std::pair<std::string, std::string>> headers,
                    const std::string &certificateFile = {});

} // namespace http
