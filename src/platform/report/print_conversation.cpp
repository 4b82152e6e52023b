// libcups waits on a silent server for a minute per read, and tries again:
// a print server stopped in the middle of its work held the program for two
// minutes with nothing on the screen. Here each exchange has its own
// connection, whose waits come back every quarter of a second to ask
// whether to go on: the server's silence is measured across them, and the
// operator's "Cancelar" is heard at the next one.
#include "platform/report/print_conversation.h"

#include "platform/report/engine_errors.h"
#include "platform/runtime/variant.h"
#include "platform/ui/notice_display.h"

#include <future>

namespace report {

namespace {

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

PrintConversation::PrintConversation(const PrintServerWait &wait) : wait_(wait) {}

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
}

int PrintConversation::onSilence(http_t *, void *self)
{
    auto &c = *static_cast<PrintConversation *>(self);
    // Once given up, every later wait of the exchange (libcups connects and
    // asks again after a failure) ends at once.
    if (c.gaveUp_.load())
        return 0;
    const auto now = std::chrono::steady_clock::now();
    // A call that follows the one before by more than a tick had the server
    // answer in between: its silence starts again.
    if (now - c.lastSilence_ > 2 * Tick)
        c.silentSince_ = now - Tick;
    c.lastSilence_ = now;
    if (c.stopped_.load() || now - c.silentSince_ >= c.wait_.silence) {
        c.gaveUp_.store(true);
        return 0;
    }
    return 1;
}

rt::Error silentServer(const PrintConversation &conversation, const std::string &what)
{
    return engineError(errnum::PrintServerSilent,
                       std::string(conversation.stoppedByOperator()
                                       ? "El servidor de impresión no respondía y se dejó de esperarlo: "
                                       : "El servidor de impresión no responde: ") +
                           what);
}

namespace {

// The notice while the thread waits, closed however the wait ends; a wait
// left by an error stops the exchange, which then ends at its next tick.
class NoticeWhileWaiting
{
public:
    NoticeWhileWaiting(PrintConversation &conversation, const std::string &doing) : conversation_(conversation)
    {
        waiting() = true;
        try {
            bool cancelled = false;
            notice_.CartelInicio("Impresión", true);
            notice_.CartelMostrar(cancelled, rt::Variant(std::string("Esperando al servidor de impresión")),
                                  rt::Variant(doing), rt::Variant(std::string("Aguarde por favor")));
            if (cancelled)
                conversation_.stop();
        } catch (...) {
            conversation_.stop();
            waiting() = false;
            throw;
        }
    }
    ~NoticeWhileWaiting()
    {
        conversation_.stop();
        waiting() = false;
        try {
            notice_.CartelCerrar();
        } catch (const std::exception &) {
            // The wait is over; a notice that will not close leaves nothing to ask.
        }
    }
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
    PrintConversation &conversation_;
    ui::NoticeDisplay &notice_ = ui::noticeDisplay();
};

} // namespace

void converseWithPrintServer(const std::string &doing, const std::function<void(PrintConversation &)> &exchange)
{
    if (waiting())
        throw engineError(errnum::PrintServerSilent,
                          "El servidor de impresión todavía no respondió al pedido anterior: " + doing);
    PrintConversation conversation(currentWait());
    std::future<void> done = std::async(std::launch::async, [&] { exchange(conversation); });
    if (done.wait_for(currentWait().notice) != std::future_status::ready) {
        NoticeWhileWaiting notice(conversation, doing);
        while (done.wait_for(std::chrono::milliseconds(50)) != std::future_status::ready)
            notice.serve();
    }
    done.get();
}

} // namespace report
