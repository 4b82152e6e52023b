// SmtpSession: the mail component of the sending route, over libcurl. One
// object serves one sending, as the route creates one component per sending:
// connect (a real login probe), create a message, fill it, send. Every call
// blocks until the server has answered; another thread may cancel() it.
//
// Security: with `secure` on, port 465 (`implicitTlsPort`) speaks implicit TLS ("smtps") and any
// other port requires STARTTLS; off, plain SMTP. The server's certificate and
// host name are always checked, against `caFile` or, when it is empty, the
// system's store. The password goes to the server and nowhere else: libcurl
// runs without verbose output, the URL carries no credentials and no error
// description holds it.
//
// Failures raise rt::Error with the numbers of mail_errors.h.
#pragma once

#include "platform/mail/mail_message.h"

#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

namespace mail {

// How long the server may take over each answer, as RFC 5321 (4.5.3.2)
// gives it. A server may be checking the message for minutes; giving up
// sooner reports as lost a message it then delivers.
struct ReplyWaits
{
    std::chrono::seconds greeting{300};  // the opening 220, once connected
    std::chrono::seconds command{300};   // EHLO, STARTTLS, AUTH and any other command
    std::chrono::seconds mail{300};      // MAIL FROM
    std::chrono::seconds rcpt{300};      // each RCPT TO
    std::chrono::seconds dataStart{120}; // the 354 to DATA
    std::chrono::seconds dataBlock{180}; // each block of the message taken
    std::chrono::seconds dataEnd{600};   // the answer to the end of the message
};

struct SmtpSettings
{
    std::string host;
    std::string user;
    std::string password;
    int port = 25;
    bool secure = false;
    // The port on which a secure session starts in TLS at once.
    int implicitTlsPort = 465;
    std::string caFile; // empty: the system's store
    std::chrono::seconds connectTimeout{30};
    // The longest wait for any one answer: each step waits as `waits` gives
    // it, never longer than this (the ten minutes of the longest step,
    // unless shortened).
    std::chrono::seconds replyTimeout{600};
    ReplyWaits waits;
};

class SmtpSession
{
public:
    // True when the libcurl in use speaks SMTP.
    static bool available();

    explicit SmtpSession(std::string caFile = {});

    // Greeting, EHLO, TLS and, when `user` is not empty, the login. True when
    // the server accepted the login (or there was none to make); False when
    // it refused it. Raises CannotConnect when the server cannot be reached,
    // TransportFailed for any other failure.
    bool connect(const std::string &host, const std::string &user, const std::string &password, int port, bool secure);

    // Starts an empty message; True.
    bool create();
    void setSender(const std::string &address);
    void setReplyTo(const std::string &address);
    // The addresses are trimmed of blanks and tabs (trimmedAddress).
    // False for a text that is not a mail address once trimmed.
    bool addRecipient(const std::string &address);
    void setSubject(const std::string &subject);
    void setPlain(const std::string &text);
    void setHtml(const std::string &html);
    // False when the file cannot be read.
    bool attach(const std::string &path);

    // True when the server accepted the message, False when it refused it.
    // Raises BadAddress (a sender, reply-to or recipient that is not an
    // address, before anything is sent), NeedsSmtpUtf8 (an address whose
    // local part is not ASCII while the server does not offer SMTPUTF8,
    // before anything is sent), CannotConnect, MissingData (no sender, no
    // recipient accepted), LoginRefused, MaybeDelivered (the whole message
    // went to the server and its final answer never came in its wait),
    // DroppedInMessage, DroppedAfterMessage (the server cut the line inside
    // DATA, before or after the whole message went), Cancelled,
    // CancelledAfterMessage (cancel() ended it) or TransportFailed (a step
    // past its wait, named in the description, among others).
    // Internationalised domains go into the envelope in their ASCII form.
    bool send();
    // The recipients the server refused in the last send(), in order: the
    // message still went to the others.
    const std::vector<std::string> &refusedRecipients() const { return refused_; }

    const MailMessage &message() const { return message_; }
    const SmtpSettings &settings() const { return settings_; }
    // The connection's time-out and the longest wait for one answer.
    void setTimeouts(std::chrono::seconds connect, std::chrono::seconds reply);
    // Whether the server offered SMTPUTF8 when connect() last reached it.
    bool offersSmtpUtf8() const { return smtpUtf8_; }
    void setImplicitTlsPort(int port) { settings_.implicitTlsPort = port; }
    void setReplyWaits(const ReplyWaits &waits) { settings_.waits = waits; }

    // Ends the connect() or send() that another thread is running, as soon
    // as it can: within a tenth of a second, within a second while the
    // answer to the end of the message is awaited. Any thread may call it;
    // a cancelled session ends every later call at once.
    void cancel();

private:
    SmtpSettings settings_;
    MailMessage message_;
    std::vector<std::string> refused_;
    bool smtpUtf8_ = false;
    std::shared_ptr<std::atomic<bool>> cancelled_ = std::make_shared<std::atomic<bool>>(false);
};

} // namespace mail
