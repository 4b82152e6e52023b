#include "platform/mail/smtp_session.h"

#include "platform/errors/error.h"
#include "platform/mail/mail_address.h"
#include "platform/mail/mail_errors.h"
#include "platform/runtime/strings.h"
#include "platform/utility/named_files.h"

#include <curl/curl.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <random>
#include <sstream>
#include <string_view>
#include <vector>

namespace mail {

namespace {

struct CurlDeleter
{
    void operator()(CURL *handle) const { curl_easy_cleanup(handle); }
};
using Curl = std::unique_ptr<CURL, CurlDeleter>;

struct ListDeleter
{
    void operator()(curl_slist *list) const { curl_slist_free_all(list); }
};
using List = std::unique_ptr<curl_slist, ListDeleter>;

bool unreachable(CURLcode code)
{
    return code == CURLE_COULDNT_RESOLVE_HOST || code == CURLE_COULDNT_CONNECT || code == CURLE_OPERATION_TIMEDOUT;
}

// The session's URL and TLS options; the credentials go as options of their
// own, never inside the URL.
Curl openHandle(const SmtpSettings &settings, char *errorText)
{
    Curl handle(curl_easy_init());
    if (!handle)
        throw rt::Error(TransportFailed, "libcurl could not start a session", "SmtpSession");
    const bool implicitTls = settings.secure && settings.port == settings.implicitTlsPort;
    const std::string url =
        std::string(implicitTls ? "smtps://" : "smtp://") + settings.host + ":" + std::to_string(settings.port);
    CURL *h = handle.get();
    curl_easy_setopt(h, CURLOPT_URL, url.c_str());
    curl_easy_setopt(h, CURLOPT_ERRORBUFFER, errorText);
    curl_easy_setopt(h, CURLOPT_VERBOSE, 0L);
    curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "smtp,smtps");
    // The session's watch (below) holds each step to its own wait; libcurl's
    // bounds lie past all of them. Its connection bound would cover the
    // greeting, the login and STARTTLS together, and its answer bound is one
    // for every step.
    constexpr long aDay = 24L * 3600L;
    curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT, aDay);
    curl_easy_setopt(h, CURLOPT_SERVER_RESPONSE_TIMEOUT,
                     static_cast<long>(settings.replyTimeout.count() + settings.connectTimeout.count()));
    curl_easy_setopt(h, CURLOPT_TIMEOUT, 0L);
    // The connection ends with its session, through this handle: a session
    // the watch ended must not be left to a QUIT that waits for the server
    // with nobody watching.
    curl_easy_setopt(h, CURLOPT_FORBID_REUSE, 1L);
    if (settings.secure && !implicitTls)
        curl_easy_setopt(h, CURLOPT_USE_SSL, static_cast<long>(CURLUSESSL_ALL));
    curl_easy_setopt(h, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(h, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!settings.caFile.empty())
        curl_easy_setopt(h, CURLOPT_CAINFO, settings.caFile.c_str());
    if (!settings.user.empty()) {
        curl_easy_setopt(h, CURLOPT_USERNAME, settings.user.c_str());
        curl_easy_setopt(h, CURLOPT_PASSWORD, settings.password.c_str());
    }
    return handle;
}

std::string describe(CURLcode code, const char *errorText)
{
    return errorText[0] ? std::string(errorText) : std::string(curl_easy_strerror(code));
}

[[noreturn]] void raise(std::int32_t number, CURLcode code, const char *errorText)
{
    throw rt::Error(number, describe(code, errorText), "SmtpSession");
}

using Clock = std::chrono::steady_clock;

struct Upload
{
    const std::string *text;
    std::size_t at = 0;
    Clock::time_point lastRead{}; // when libcurl last took a block
    bool whole() const { return at == text->size(); }
};

size_t readMessage(char *buffer, size_t size, size_t count, void *user)
{
    auto *upload = static_cast<Upload *>(user);
    const std::size_t room = size * count;
    const std::size_t left = upload->text->size() - upload->at;
    const std::size_t n = std::min(room, left);
    std::memcpy(buffer, upload->text->data() + upload->at, n);
    upload->at += n;
    upload->lastRead = Clock::now();
    return n;
}

// Watches the exchange as it goes: the extensions the server offers, each
// "RCPT TO" the session writes and the reply the server gives it, and how
// far the message got. With one refused recipient libcurl goes on with the
// others and says nothing of it, so this is the only place that learns which
// address was refused; and only here is it known whether the server had the
// whole message when its answer failed to come. Nothing else of the exchange
// is looked at or kept (the login passes through here too).
//
// It also keeps the step the session is at and since when, so that each
// answer is waited for as long as its step allows, and ends the session when
// a step is past its wait or the session is cancelled.
struct Envelope
{
    enum class Step { Connecting, Greeting, Command, Mail, Rcpt, DataStart, DataBlock, DataEnd, Answered };
    enum class Ended { No, Overdue, Cancelled };

    std::string pending; // the address of the last RCPT TO, until its reply
    std::vector<std::string> refused;
    bool smtpUtf8 = false;     // offered in the answer to EHLO
    bool dataSent = false;     // "DATA" written
    bool dataAccepted = false; // ... and answered 354: the message follows
    bool finalReply = false;   // the answer to the end of the message came

    const SmtpSettings *settings = nullptr;
    const std::atomic<bool> *cancelled = nullptr;
    const Upload *upload = nullptr; // the message, in a sending
    CURL *handle = nullptr;
    Step step = Step::Connecting;
    Clock::time_point since = Clock::now();
    Ended ended = Ended::No;
    Step overdue = Step::Connecting; // the step that was past its wait

    void enter(Step next)
    {
        step = next;
        since = Clock::now();
    }
    // The step as it stands now: connected, or the message whole.
    void refresh()
    {
        if (step == Step::Connecting) {
            curl_off_t connected = 0;
            if (curl_easy_getinfo(handle, CURLINFO_CONNECT_TIME_T, &connected) == CURLE_OK && connected > 0)
                enter(Step::Greeting);
        }
        if (step == Step::DataBlock && upload && upload->whole())
            step = Step::DataEnd;
        if ((step == Step::DataBlock || step == Step::DataEnd) && upload && upload->lastRead > since)
            since = upload->lastRead;
    }
    std::chrono::seconds wait(Step s) const
    {
        const ReplyWaits &w = settings->waits;
        std::chrono::seconds given = w.command;
        switch (s) {
        case Step::Connecting:
            return settings->connectTimeout;
        case Step::Greeting:
            given = w.greeting;
            break;
        case Step::Mail:
            given = w.mail;
            break;
        case Step::Rcpt:
            given = w.rcpt;
            break;
        case Step::DataStart:
            given = w.dataStart;
            break;
        case Step::DataBlock:
            given = w.dataBlock;
            break;
        case Step::DataEnd:
            given = w.dataEnd;
            break;
        case Step::Command:
        case Step::Answered:
            break;
        }
        return std::min(given, settings->replyTimeout);
    }
    // True when the session must end here.
    bool mustEnd()
    {
        if (ended != Ended::No)
            return true;
        if (cancelled && cancelled->load()) {
            ended = Ended::Cancelled;
            return true;
        }
        refresh();
        if (Clock::now() - since < wait(step))
            return false;
        ended = Ended::Overdue;
        overdue = step;
        return true;
    }
};

bool startsWithNoCase(std::string_view line, std::string_view start)
{
    return line.size() >= start.size() && rt::UCase(std::string(line.substr(0, start.size()))) == start;
}

int watchEnvelope(CURL *, curl_infotype type, char *data, size_t size, void *user)
{
    auto *envelope = static_cast<Envelope *>(user);
    const std::string_view line(data, size);
    if (type == CURLINFO_HEADER_OUT) {
        using Step = Envelope::Step;
        envelope->pending.clear();
        Step step = Step::Command;
        if (line.size() > 9 && startsWithNoCase(line, "RCPT TO:<")) {
            step = Step::Rcpt;
            const auto close = line.find('>', 9);
            if (close != std::string_view::npos)
                envelope->pending = std::string(line.substr(9, close - 9));
        } else if (startsWithNoCase(line, "MAIL FROM:")) {
            step = Step::Mail;
        }
        if (startsWithNoCase(line, "DATA")) {
            envelope->dataSent = true;
            step = Step::DataStart;
        }
        envelope->enter(step);
        return 0;
    }
    if (type != CURLINFO_HEADER_IN || line.size() < 4)
        return 0;
    // "250-SMTPUTF8" or "250 SMTPUTF8" among the extensions.
    if (startsWithNoCase(line.substr(4), "SMTPUTF8") && line.substr(0, 3) == "250")
        envelope->smtpUtf8 = true;
    if (line[3] == '-')
        return 0;
    // The last line of a reply.
    Envelope::Step next = Envelope::Step::Answered;
    if (!envelope->pending.empty()) {
        // 4xx and 5xx refuse the recipient.
        if (line[0] == '4' || line[0] == '5')
            envelope->refused.push_back(envelope->pending);
        envelope->pending.clear();
    } else if (envelope->dataAccepted) {
        envelope->finalReply = true;
    } else if (envelope->dataSent && line.substr(0, 3) == "354") {
        envelope->dataAccepted = true;
        next = Envelope::Step::DataBlock;
    }
    envelope->enter(next);
    return 0;
}

// Called by libcurl about once a second while it waits inside a call, the
// answer to the end of the message among them.
int watchProgress(void *user, curl_off_t, curl_off_t, curl_off_t, curl_off_t)
{
    return static_cast<Envelope *>(user)->mustEnd() ? 1 : 0;
}

// Watches `handle` with `envelope`.
void watch(CURL *handle, Envelope &envelope, const SmtpSettings &settings, const std::atomic<bool> &cancelled)
{
    envelope.settings = &settings;
    envelope.cancelled = &cancelled;
    envelope.handle = handle;
    envelope.enter(Envelope::Step::Connecting);
    curl_easy_setopt(handle, CURLOPT_DEBUGFUNCTION, watchEnvelope);
    curl_easy_setopt(handle, CURLOPT_DEBUGDATA, &envelope);
    // Only for the watcher above: with a debug function nothing is printed.
    curl_easy_setopt(handle, CURLOPT_VERBOSE, 1L);
    curl_easy_setopt(handle, CURLOPT_XFERINFOFUNCTION, watchProgress);
    curl_easy_setopt(handle, CURLOPT_XFERINFODATA, &envelope);
    curl_easy_setopt(handle, CURLOPT_NOPROGRESS, 0L);
}

struct MultiDeleter
{
    void operator()(CURLM *multi) const { curl_multi_cleanup(multi); }
};

// Runs the session of `handle` to its end, or until its watch ends it (the
// code is then CURLE_ABORTED_BY_CALLBACK and `envelope.ended` says why).
// The loop is the program's own so that the watch runs every tenth of a
// second whatever step libcurl is waiting in.
CURLcode perform(CURL *handle, Envelope &envelope)
{
    std::unique_ptr<CURLM, MultiDeleter> multi(curl_multi_init());
    if (!multi)
        return CURLE_OUT_OF_MEMORY;
    if (curl_multi_add_handle(multi.get(), handle) != CURLM_OK)
        return CURLE_FAILED_INIT;
    CURLcode code = CURLE_OK;
    int running = 1;
    while (running) {
        if (curl_multi_perform(multi.get(), &running) != CURLM_OK) {
            code = CURLE_FAILED_INIT;
            break;
        }
        if (!running)
            break;
        if (envelope.mustEnd()) {
            code = CURLE_ABORTED_BY_CALLBACK;
            break;
        }
        curl_multi_poll(multi.get(), nullptr, 0, 100, nullptr);
    }
    int left = 0;
    while (CURLMsg *message = curl_multi_info_read(multi.get(), &left))
        if (message->msg == CURLMSG_DONE && message->easy_handle == handle)
            code = message->data.result;
    curl_multi_remove_handle(multi.get(), handle);
    return code;
}

std::string stepName(Envelope::Step step)
{
    switch (step) {
    case Envelope::Step::Connecting:
        return "la conexión";
    case Envelope::Step::Greeting:
        return "el saludo";
    case Envelope::Step::Mail:
        return "MAIL FROM";
    case Envelope::Step::Rcpt:
        return "RCPT TO";
    case Envelope::Step::DataStart:
        return "DATA";
    case Envelope::Step::DataBlock:
        return "un bloque del mensaje";
    case Envelope::Step::DataEnd:
        return "el fin del mensaje";
    case Envelope::Step::Command:
    case Envelope::Step::Answered:
        break;
    }
    return "una orden";
}

// The session ended by its watch: cancelled, or a step past its wait. The
// message may have gone only when the server had every byte of it.
[[noreturn]] void raiseEnded(const Envelope &envelope, bool wholeMessage)
{
    const bool handedOver = envelope.dataAccepted && wholeMessage && !envelope.finalReply;
    if (envelope.ended == Envelope::Ended::Cancelled)
        throw rt::Error(handedOver ? CancelledAfterMessage : Cancelled,
                        handedOver ? "Cancelled while the server's answer to the whole message was awaited"
                                   : "Cancelled before the message was whole",
                        "SmtpSession");
    const auto seconds = std::to_string(envelope.wait(envelope.overdue).count());
    if (envelope.overdue == Envelope::Step::DataEnd && handedOver)
        throw rt::Error(MaybeDelivered,
                        "The server took the whole message and gave no final answer in " + seconds + " s",
                        "SmtpSession");
    if (envelope.overdue == Envelope::Step::Connecting || envelope.overdue == Envelope::Step::Greeting)
        throw rt::Error(CannotConnect,
                        "No answer from the server to " + stepName(envelope.overdue) + " in " + seconds + " s",
                        "SmtpSession");
    throw rt::Error(TransportFailed,
                    "El servidor de correo no respondió a " + stepName(envelope.overdue) + " en " + seconds +
                        " segundos: el correo no fue enviado.",
                    "SmtpSession");
}

std::string uniqueSeed()
{
    static std::atomic<unsigned> counter{0};
    std::random_device device;
    std::ostringstream out;
    out << std::hex << device() << device() << '.' << ++counter;
    return out.str();
}

} // namespace

bool SmtpSession::available()
{
    const curl_version_info_data *info = curl_version_info(CURLVERSION_NOW);
    if (!info || !info->protocols)
        return false;
    for (const char *const *protocol = info->protocols; *protocol; ++protocol)
        if (std::strcmp(*protocol, "smtp") == 0)
            return true;
    return false;
}

SmtpSession::SmtpSession(std::string caFile)
{
    settings_.caFile = std::move(caFile);
}

void SmtpSession::setTimeouts(std::chrono::seconds connect, std::chrono::seconds reply)
{
    settings_.connectTimeout = connect;
    settings_.replyTimeout = reply;
}

void SmtpSession::cancel()
{
    cancelled_->store(true);
}

bool SmtpSession::connect(const std::string &host, const std::string &user, const std::string &password, int port,
                          bool secure)
{
    settings_.host = host;
    settings_.user = user;
    settings_.password = password;
    settings_.port = port;
    settings_.secure = secure;

    char errorText[CURL_ERROR_SIZE] = {};
    Curl handle = openHandle(settings_, errorText);
    // Connect only: greeting, EHLO, STARTTLS and AUTH, then stop.
    curl_easy_setopt(handle.get(), CURLOPT_CONNECT_ONLY, 1L);
    Envelope exchange;
    watch(handle.get(), exchange, settings_, *cancelled_);
    const CURLcode code = perform(handle.get(), exchange);
    smtpUtf8_ = exchange.smtpUtf8;
    if (code == CURLE_OK)
        return true;
    if (exchange.ended != Envelope::Ended::No)
        raiseEnded(exchange, false);
    if (code == CURLE_LOGIN_DENIED)
        return false;
    if (unreachable(code))
        raise(CannotConnect, code, errorText);
    raise(TransportFailed, code, errorText);
}

bool SmtpSession::create()
{
    message_ = MailMessage{};
    return true;
}

void SmtpSession::setSender(const std::string &address)
{
    message_.sender = trimmedAddress(address);
}

void SmtpSession::setReplyTo(const std::string &address)
{
    message_.replyTo = trimmedAddress(address);
}

bool SmtpSession::addRecipient(const std::string &address)
{
    const std::string clean = trimmedAddress(address);
    if (!isMailAddress(clean))
        return false;
    message_.recipients.push_back(clean);
    return true;
}

void SmtpSession::setSubject(const std::string &subject)
{
    message_.subject = subject;
}

void SmtpSession::setPlain(const std::string &text)
{
    message_.plain = text;
}

void SmtpSession::setHtml(const std::string &html)
{
    message_.html = html;
}

bool SmtpSession::attach(const std::string &path)
{
    // Read as a named file: a database's file the program holds is refused.
    std::optional<std::string> bytes = platform::readNamedFile(path);
    if (!bytes)
        return false;
    const std::string name = std::filesystem::path(path).filename().string();
    message_.attachments.push_back({name, contentTypeOf(name), std::move(*bytes)});
    return true;
}

bool SmtpSession::send()
{
    if (message_.sender.empty())
        throw rt::Error(MissingData, "The message has no sender", "SmtpSession");
    if (message_.recipients.empty())
        throw rt::Error(MissingData, "The message has no recipient", "SmtpSession");
    // Every address goes into a protocol line or a header as it is: one that
    // carries a line end would write commands of its own into the envelope.
    std::vector<std::string> addresses{message_.sender};
    if (!message_.replyTo.empty())
        addresses.push_back(message_.replyTo);
    addresses.insert(addresses.end(), message_.recipients.begin(), message_.recipients.end());
    for (const std::string &address : addresses) {
        if (!isMailAddress(address))
            throw rt::Error(BadAddress, shownAddress(address), "SmtpSession");
        // Without SMTPUTF8 the server would take such an address for
        // another one, or refuse it with a reply that names nothing.
        if (hasUnicodeLocalPart(address) && !smtpUtf8_)
            throw rt::Error(NeedsSmtpUtf8, shownAddress(address), "SmtpSession");
    }
    refused_.clear();
    // The envelope and the headers carry internationalised domains in their
    // ASCII form; the refused ones are told as they were given.
    std::map<std::string, std::string> given;
    MailMessage outgoing = message_;
    const auto toEnvelope = [&](std::string &address) {
        const std::string ascii = envelopeAddress(address);
        given[ascii] = address;
        address = ascii;
    };
    toEnvelope(outgoing.sender);
    if (!outgoing.replyTo.empty())
        toEnvelope(outgoing.replyTo);
    for (std::string &recipient : outgoing.recipients)
        toEnvelope(recipient);

    char errorText[CURL_ERROR_SIZE] = {};
    Curl handle = openHandle(settings_, errorText);
    CURL *h = handle.get();
    const std::string from = "<" + outgoing.sender + ">";
    curl_easy_setopt(h, CURLOPT_MAIL_FROM, from.c_str());
    curl_slist *raw = nullptr;
    for (const auto &recipient : outgoing.recipients)
        raw = curl_slist_append(raw, ("<" + recipient + ">").c_str());
    List recipients(raw);
    curl_easy_setopt(h, CURLOPT_MAIL_RCPT, recipients.get());
    // One refused recipient must not drop the others.
    curl_easy_setopt(h, CURLOPT_MAIL_RCPT_ALLLOWFAILS, 1L);

    const std::string text = outgoing.render(uniqueSeed());
    Upload upload{&text};
    curl_easy_setopt(h, CURLOPT_UPLOAD, 1L);
    curl_easy_setopt(h, CURLOPT_READFUNCTION, readMessage);
    curl_easy_setopt(h, CURLOPT_READDATA, &upload);
    curl_easy_setopt(h, CURLOPT_INFILESIZE_LARGE, static_cast<curl_off_t>(text.size()));

    Envelope envelope;
    watch(h, envelope, settings_, *cancelled_);
    envelope.upload = &upload;

    const CURLcode code = perform(h, envelope);
    for (const std::string &address : envelope.refused)
        refused_.push_back(given.count(address) ? given[address] : address);
    if (code == CURLE_OK)
        return true;
    if (envelope.ended != Envelope::Ended::No)
        raiseEnded(envelope, upload.whole());
    // The server had every byte and then gave no answer in libcurl's own
    // wait: it may well have taken the message, and a resend may be a
    // second copy.
    if (envelope.dataAccepted && !envelope.finalReply && upload.whole() && code == CURLE_OPERATION_TIMEDOUT)
        throw rt::Error(MaybeDelivered,
                        "The server took the whole message and gave no final answer: " + describe(code, errorText),
                        "SmtpSession");
    // The line was cut inside DATA: before the whole message went, nothing
    // was delivered; after it, the server may have taken it all the same.
    if (envelope.dataAccepted && !envelope.finalReply)
        throw rt::Error(upload.whole() ? DroppedAfterMessage : DroppedInMessage,
                        "The server cut the line inside DATA: " + describe(code, errorText), "SmtpSession");
    if (unreachable(code))
        raise(CannotConnect, code, errorText);
    if (code == CURLE_LOGIN_DENIED)
        raise(LoginRefused, code, errorText);
    // With every recipient refused libcurl ends with "RCPT failed".
    if (code == CURLE_SEND_ERROR && std::strstr(errorText, "RCPT") != nullptr) {
        std::string refused;
        for (const std::string &address : refused_)
            refused += (refused.empty() ? "" : ", ") + address;
        throw rt::Error(MissingData, refused.empty() ? describe(code, errorText) : "Recipients refused: " + refused,
                        "SmtpSession");
    }
    // The server answered the envelope or the message with a refusal.
    if (code == CURLE_SEND_ERROR || code == CURLE_WEIRD_SERVER_REPLY)
        return false;
    raise(TransportFailed, code, errorText);
}

} // namespace mail
