// One exchange with the print server, bounded: it runs on a thread of its
// own over a connection of its own, while the thread that asked waits. After
// a moment the wait shows the notice window with its "Cancelar"; a server
// that stays silent past the limit, or a wait the operator stops, ends the
// exchange at the next tick of the connection instead of the library's own
// minutes. Silent means that nothing moved on the connection: every byte the
// server sends, and every byte of ours it takes, starts its silence again
// (for a message libcups reads whole itself, such as the list of queues,
// its parts must still come within a tick of each other). A question the
// exchange has for the operator (the server's password) is shown by the
// waiting thread, the one that owns the windows.
// Only the print system's files use it (it speaks libcups).
#pragma once

#include "platform/errors/error.h"
#include "platform/report/print_password.h"
#include "platform/report/print_system.h"

#include <cups/cups.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>

namespace report {

class PrintConversation
{
public:
    explicit PrintConversation(const PrintServerWait &wait);
    ~PrintConversation();
    PrintConversation(const PrintConversation &) = delete;
    PrintConversation &operator=(const PrintConversation &) = delete;

    // The connection to the server libcups names, made on first use (on
    // the exchange's thread); null when there is no server to connect to.
    http_t *http();
    // Whether the exchange was ended for want of an answer, and whether by
    // the operator.
    bool gaveUp() const { return gaveUp_.load(); }
    bool stoppedByOperator() const { return stopped_.load(); }
    // From the waiting thread: end the exchange.
    void stop();
    // Connects again after the server closed or refused (a request asked
    // again with credentials, or encrypted); false when it could not.
    bool reconnect();

    // From the exchange's thread: runs `ask` (a window) on the waiting
    // thread, and waits for it; false, without running it, once the
    // exchange was stopped.
    bool askOperator(const std::function<void()> &ask);
    // The print server's question for a password on this exchange.
    PasswordAsk &password() { return password_; }
    // From the waiting thread, every moment while a question is up: false
    // once the exchange was stopped.
    bool keepAsking() const;
    // Run on the waiting thread just before each question's window opens.
    void beforeAsking(std::function<void()> aside) { beforeAsking_ = std::move(aside); }
    // The flag libcups reads while it connects: set when the exchange stops.
    int *cancelFlag() { return &cancelConnect_; }

    // From the waiting thread: serves what the exchange asks of the
    // operator until `until`, or until the exchange ends: whether it ended,
    // a question was answered, or the time came.
    enum class Served { Finished, Asked, Waited };
    Served serveUntil(std::chrono::steady_clock::time_point until);
    // From the exchange's thread, as it ends.
    void finish();

private:
    static int onSilence(http_t *http, void *self);

    PrintServerWait wait_;
    http_t *http_ = nullptr;
    bool connected_ = false;
    int cancelConnect_ = 0; // read by libcups while it connects
    std::atomic<bool> stopped_{false};
    std::atomic<bool> gaveUp_{false};
    // The waits of the exchange's thread (onSilence): since when nothing
    // moved, and how the last wait ended.
    std::chrono::steady_clock::time_point silentSince_{};
    std::chrono::steady_clock::time_point lastReturn_{};
    bool readyAtOnce_ = false;
    // The exchange's questions to the operator, and its end.
    std::mutex mutex_;
    std::condition_variable changed_;
    const std::function<void()> *ask_ = nullptr;
    bool askAnswered_ = false;
    bool finished_ = false;
    std::function<void()> beforeAsking_;
    PasswordAsk password_;
};

// Runs `exchange` on a thread of its own and waits for it: the notice (with
// `doing` as its second line) once the wait lasts past the setting, the
// operator's "Cancelar" stopping the exchange. Its result or its error.
// A second wait started from inside the first (the notice serves the
// windows' events) is refused with PrintServerSilent.
void converseWithPrintServer(const std::string &doing, const std::function<void(PrintConversation &)> &exchange);

// The words for an exchange ended for want of an answer: "El servidor de
// impresión no responde", or "... no respondía y se dejó de esperarlo" once
// the operator stopped waiting.
std::string silenceOf(const PrintConversation &conversation);

// The error of an exchange ended for want of an answer: its words, ": " and
// `what` was not done.
rt::Error silentServer(const PrintConversation &conversation, const std::string &what);

} // namespace report
