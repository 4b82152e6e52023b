// libcups waits on a silent server for a minute per read, and tries again:
// a print server stopped in the middle of its work held the program for two
// minutes with nothing on the screen. Here each exchange has its own
// connection, whose waits come back every quarter of a second with nothing
// to the exchange, which then waits on the connection itself: the server's
// silence is measured from the last byte that came or went, and the
// operator's "Cancelar" is heard at the next tick.
#include "platform/report/print_conversation.h"

#include "platform/report/engine_errors.h"
#include "platform/runtime/variant.h"
#include "platform/ui/notice_display.h"

#include <algorithm>
#include <cerrno>
#include <future>
#include <optional>
#include <poll.h>

namespace report {

namespace {

// libcups's own wait before it hands over (onSilence). It is also how long
// libcups waits between two parts of a message it reads whole itself (the
// list of queues): the job's answer is read through onSilence.
constexpr double TickSeconds = 0.25;
constexpr auto Tick = std::chrono::milliseconds(250);

PrintServerWait &currentWait()
{
    static PrintServerWait wait;
    return wait;
}

// Whether this thread is already waiting on the print server: the notice
// serves every window's events, so a click could ask for a second exchange
// inside the first.
bool &waiting()
{
    thread_local bool busy = false;
    return busy;
}

} // namespace

PrintServerWait setPrintServerWait(const PrintServerWait &wait)
{
    const PrintServerWait before = currentWait();
    currentWait() = wait;
    return before;
}

PrintConversation::PrintConversation(const PrintServerWait &wait) : wait_(wait), password_(*this) {}

PrintConversation::~PrintConversation()
{
    if (http_)
        httpClose(http_);
}

http_t *PrintConversation::http()
{
    if (connected_)
        return http_;
    connected_ = true;
    const int connectMs = int(std::max<long long>(wait_.silence.count(), 1000));
    // Before libcups first speaks to the server: a policy may want a
    // password for the list of queues already.
    password_.install();
    http_ = httpConnect2(cupsServer(), ippPort(), nullptr, AF_UNSPEC, cupsEncryption(), 1, connectMs, &cancelConnect_);
    if (http_)
        httpSetTimeout(http_, TickSeconds, &PrintConversation::onSilence, this);
    else if (stopped_.load())
        gaveUp_.store(true); // the operator stopped waiting for the connection
    return http_;
}

void PrintConversation::stop()
{
    stopped_.store(true);
    // libcups reads the flag while it connects (no other thread writes it).
    std::atomic_ref<int>(cancelConnect_).store(1);
    const std::lock_guard lock(mutex_);
    changed_.notify_all();
}

bool PrintConversation::reconnect()
{
    if (!http_ || stopped_.load())
        return false;
    const int connectMs = int(std::max<long long>(wait_.silence.count(), 1000));
    return httpReconnect2(http_, connectMs, &cancelConnect_) == 0;
}

bool PrintConversation::askOperator(const std::function<void()> &ask)
{
    std::unique_lock lock(mutex_);
    if (stopped_.load())
        return false;
    ask_ = &ask;
    askAnswered_ = false;
    changed_.notify_all();
    // Stopped while the question waits its turn, it is taken back; once the
    // waiting thread has it, its answer is waited for (it uses `ask`).
    changed_.wait(lock, [&] { return askAnswered_ || (ask_ && stopped_.load()); });
    const bool answered = askAnswered_;
    ask_ = nullptr;
    askAnswered_ = false;
    return answered && !stopped_.load();
}

PrintConversation::Served PrintConversation::serveUntil(std::chrono::steady_clock::time_point until)
{
    std::unique_lock lock(mutex_);
    changed_.wait_until(lock, until, [&] { return finished_ || (ask_ && !askAnswered_); });
    if (finished_)
        return Served::Finished;
    if (!ask_ || askAnswered_)
        return Served::Waited;
    const std::function<void()> *ask = ask_;
    ask_ = nullptr; // taken: a stop no longer takes it back
    lock.unlock();
    struct Answered
    {
        PrintConversation &c;
        ~Answered()
        {
            const std::lock_guard relock(c.mutex_);
            c.askAnswered_ = true;
            c.changed_.notify_all();
        }
    };
    {
        Answered answered{*this};
        try {
            if (beforeAsking_)
                beforeAsking_();
            (*ask)();
        } catch (...) {
            stop();
            throw;
        }
    }
    return Served::Asked;
}

bool PrintConversation::keepAsking() const
{
    return !stopped_.load();
}

void PrintConversation::finish()
{
    const std::lock_guard lock(mutex_);
    finished_ = true;
    changed_.notify_all();
}

// libcups calls this when its own wait of a tick found the connection not
// ready. The wait goes on here, on the connection, for what libcups waits
// for: room for the request while it is being sent, else the server's
// answer (a closed connection counts as ready: libcups then sees it). Every
// call follows a tick of silence, which began right after the last byte
// libcups read or wrote: a server that sends a byte every few seconds is
// never silent for longer than between two of them.
int PrintConversation::onSilence(http_t *http, void *self)
{
    using std::chrono::steady_clock;
    auto &c = *static_cast<PrintConversation *>(self);
    // Once given up, every later wait of the exchange (libcups connects and
    // asks again after a failure) ends at once.
    if (c.gaveUp_.load())
        return 0;
    auto now = steady_clock::now();
    // A connection found ready at once starts nothing again when libcups
    // comes straight back after its tick: libcups reading a line of the
    // server's while its request is still being sent (a reply before the
    // end of the document) finds room to write every time, and would come
    // back here for ever from a server that says no more.
    if (!c.readyAtOnce_ || now - c.lastReturn_ > 2 * Tick)
        c.silentSince_ = now - Tick;
    auto handBack = [&](bool atOnce) {
        c.readyAtOnce_ = atOnce;
        c.lastReturn_ = steady_clock::now();
        return 1;
    };
    pollfd connection{httpGetFd(http), short(httpGetState(http) == HTTP_STATE_POST_RECV ? POLLOUT : POLLIN), 0};
    if (connection.fd < 0)
        return handBack(true);
    for (bool first = true;; first = false) {
        const auto silent = now - c.silentSince_;
        if (c.stopped_.load() || silent >= c.wait_.silence) {
            c.gaveUp_.store(true);
            return 0;
        }
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(c.wait_.silence - silent);
        const int ready = ::poll(&connection, 1, first ? 0 : int(std::clamp<long long>(left.count(), 1, Tick.count())));
        if (ready > 0 || (ready < 0 && errno != EINTR))
            return handBack(first); // libcups reads, writes or meets the failure itself
        now = steady_clock::now();
    }
}

std::string silenceOf(const PrintConversation &conversation)
{
    return conversation.stoppedByOperator() ? "El servidor de impresión no respondía y se dejó de esperarlo"
                                            : "El servidor de impresión no responde";
}

rt::Error silentServer(const PrintConversation &conversation, const std::string &what)
{
    return engineError(errnum::PrintServerSilent, silenceOf(conversation) + ": " + what);
}

namespace {

// The notice while the thread waits, closed however the wait ends.
class NoticeWhileWaiting
{
public:
    NoticeWhileWaiting(PrintConversation &conversation, const std::string &doing) : conversation_(conversation)
    {
        bool cancelled = false;
        notice_.CartelInicio("Impresión", true);
        try {
            notice_.CartelMostrar(cancelled, rt::Variant(std::string("Esperando al servidor de impresión")),
                                  rt::Variant(doing), rt::Variant(std::string("Aguarde por favor")));
        } catch (...) {
            close();
            throw;
        }
        if (cancelled)
            conversation_.stop();
    }
    ~NoticeWhileWaiting() { close(); }
    NoticeWhileWaiting(const NoticeWhileWaiting &) = delete;
    NoticeWhileWaiting &operator=(const NoticeWhileWaiting &) = delete;

    // Serves the windows' events; the operator's "Cancelar" stops the exchange.
    void serve()
    {
        bool cancelled = false;
        notice_.CartelMostrar(cancelled);
        if (cancelled)
            conversation_.stop();
    }

private:
    void close()
    {
        try {
            notice_.CartelCerrar();
        } catch (const std::exception &) {
            // The wait is over; a notice that will not close leaves nothing to ask.
        }
    }

    PrintConversation &conversation_;
    ui::NoticeDisplay &notice_ = ui::noticeDisplay();
};

} // namespace

void converseWithPrintServer(const std::string &doing, const std::function<void(PrintConversation &)> &exchange)
{
    if (waiting())
        throw engineError(errnum::PrintServerSilent,
                          "El servidor de impresión todavía no respondió al pedido anterior: " + doing);
    // The windows' events are served while the thread waits (the notice, a
    // question's window): a click there must not start a second exchange.
    waiting() = true;
    struct Waited
    {
        ~Waited() { waiting() = false; }
    } waited;
    PrintConversation conversation(currentWait());
    std::future<void> done = std::async(std::launch::async, [&] {
        struct Finish
        {
            PrintConversation &c;
            ~Finish() { c.finish(); }
        } finish{conversation};
        exchange(conversation);
    });
    // However the wait ends (an error of the notice, a question's window),
    // the exchange ends at its next tick before the thread waits for it.
    struct Stop
    {
        PrintConversation &c;
        ~Stop() { c.stop(); }
    } stop{conversation};
    auto noticeAt = std::chrono::steady_clock::now() + currentWait().notice;
    std::optional<NoticeWhileWaiting> notice;
    // A question for the operator (the password window) has the screen and
    // the keys to itself: a notice over it, or taking the focus as it
    // shows, had the operator's typing (a space or Return pressed its
    // "Cancelar"). The notice closes before the window opens, never opens
    // while the window is up (whose own "Cancelar" ends the wait), and comes
    // back only after the server has been waited for again as long.
    conversation.beforeAsking([&] { notice.reset(); });
    for (;;) {
        const auto until = notice ? std::chrono::steady_clock::now() + std::chrono::milliseconds(50) : noticeAt;
        const PrintConversation::Served served = conversation.serveUntil(until);
        if (served == PrintConversation::Served::Finished)
            break;
        if (served == PrintConversation::Served::Asked)
            noticeAt = std::chrono::steady_clock::now() + currentWait().notice;
        if (!notice && std::chrono::steady_clock::now() >= noticeAt)
            notice.emplace(conversation, doing);
        if (notice)
            notice->serve();
    }
    notice.reset();
    done.get();
}

} // namespace report
