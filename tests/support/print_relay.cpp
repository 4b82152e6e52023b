/*
 * A loopback TCP relay between the program's CUPS client and a CUPS server on a Unix socket, able
 * to spoil one answer on purpose. start points CUPS_SERVER at the relay's port, and each accepted
 * connection gets a thread that copies bytes both ways. When a request's body carries the job
 * operation, that connection takes the plan given to shapeNextAnswer. The plan is handed the whole
 * answer that follows and says where to cut it and which stretches to send one byte at a time. The
 * destructor wakes and joins every thread and puts the environment back.
 */
#include "print_relay.h"

#include "environment.h"

#include "platform/errors/msgbox_codes.h"

#include <cups/cups.h>

#include <algorithm>
#include <arpa/inet.h>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <strings.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace testsupport {
namespace {

// Sends again after partial sends and EINTR; MSG_NOSIGNAL turns a closed peer into an error return
// instead of SIGPIPE. Returns false on an error or a send of zero bytes.
bool sendAll(int fd, const char *data, std::size_t size)
{
    while (size > 0) {
        const ssize_t n = ::send(fd, data, size, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        data += n;
        size -= std::size_t(n);
    }
    return true;
}

// The value of the header `name` in the header block `headers`, "" when absent.
std::string header(const std::string &headers, const char *name)
{
    // The search starts at the first CRLF, so the request or status line is never read as a
    // header. A name matches exactly or ignoring case, and must be followed at once by a colon, so
    // "Content-Length-X" is not taken for "Content-Length"; leading spaces of the value are
    // skipped.
    const std::size_t length = std::strlen(name);
    for (std::size_t line = headers.find("\r\n"); line != std::string::npos && line + 2 < headers.size();
         line = headers.find("\r\n", line + 2)) {
        const std::size_t at = line + 2;
        if (headers.compare(at, length, name) != 0 && ::strncasecmp(headers.c_str() + at, name, length) != 0)
            continue;
        if (headers.size() <= at + length || headers[at + length] != ':')
            continue;
        std::size_t from = at + length + 1;
        while (from < headers.size() && headers[from] == ' ')
            ++from;
        return headers.substr(from, headers.find("\r\n", from) - from);
    }
    return {};
}

// The length of the HTTP message (request or answer) at the start of
// `bytes`: its headers and its body, by Content-Length or chunks; nothing
// while not all of it is there.
std::optional<std::size_t> messageLength(const std::string &bytes)
{
    // Without chunked encoding, the length is the headers plus Content-Length, where an absent
    // value counts as 0: headers of 120 bytes with Content-Length 30 need 150 bytes present.
    const std::size_t end = answerHeadersEnd(bytes);
    if (end == std::string::npos)
        return std::nullopt;
    const std::string headers = bytes.substr(0, end);
    if (::strcasecmp(header(headers, "Transfer-Encoding").c_str(), "chunked") != 0) {
        const std::size_t length = std::strtoul(header(headers, "Content-Length").c_str(), nullptr, 10);
        if (bytes.size() < end + length)
            return std::nullopt;
        return end + length;
    }
    // Chunked: each chunk is a hex size line, its data and a CRLF, and the zero-size chunk must be
    // followed by a bare CRLF. For "5\r\nhello\r\n0\r\n\r\n" after the headers, this returns the
    // end of the headers plus 15.
    for (std::size_t at = end;;) {
        const std::size_t line = bytes.find("\r\n", at);
        if (line == std::string::npos)
            return std::nullopt;
        const std::size_t size = std::strtoul(bytes.substr(at, line - at).c_str(), nullptr, 16);
        if (size == 0)
            return bytes.compare(line + 2, 2, "\r\n") == 0 ? std::optional<std::size_t>(line + 4) : std::nullopt;
        at = line + 2 + size + 2;
        if (at > bytes.size())
            return std::nullopt;
    }
}

} // namespace

// Returns the index just past the blank line that ends the headers, or npos while it hasn't
// arrived.
std::size_t answerHeadersEnd(const std::string &answer)
{
    const std::size_t end = answer.find("\r\n\r\n");
    return end == std::string::npos ? end : end + 4;
}

// Searches past the headers for the fixed 11-byte pattern and returns the offset four bytes after
// it; returns npos when the pattern or those four bytes are not all there.
std::size_t jobIdEnd(const std::string &answer)
{
    static const std::string attribute("\x21\x00\x06job-id\x00\x04", 11);
    const std::size_t at = answer.find(attribute, answerHeadersEnd(answer));
    return at == std::string::npos || at + attribute.size() + 4 > answer.size() ? std::string::npos
                                                                                : at + attribute.size() + 4;
}

// A cut at 0 sends none of the answer.
AnswerDelivery cutBeforeTheAnswer(const std::string &)
{
    return {.cutAt = 0};
}

AnswerDelivery cutAfterTheHeaders(const std::string &answer)
{
    return {.cutAt = answerHeadersEnd(answer)};
}

AnswerDelivery cutAfterTheJobNumber(const std::string &answer)
{
    return {.cutAt = jobIdEnd(answer)};
}

// The first 16 bytes and the 16 bytes before the end of the job number are sent one at a time at
// the plan's pace; the bytes between them go in one send.
AnswerDelivery slowlyToTheJobNumber(const std::string &answer)
{
    const std::size_t end = jobIdEnd(answer);
    return {.slow = {{0, 16}, {end - 16, end}}};
}

std::string notKnownText(const std::string &queue)
{
    return "El trabajo se envió entero y el servidor de impresión cortó la comunicación sin terminar de responder: no "
           "se sabe si imprimirá el reporte en " +
           queue;
}

std::string notKnownBox(const std::string &queue)
{
    return "Ha ocurrido el siguiente error: 20532 " + notKnownText(queue) + " ContErr% = 0";
}

// Cases that cut the answer before the job number expect the not-known box, and after Retry the
// question about sending the job again; cases that let the job number through expect no box.
std::vector<DriverCase> driverCases(const std::string &queue)
{
    const std::string notKnown = notKnownBox(queue);
    const std::string again = "No se sabe si el servidor de impresión imprimirá el reporte que ya recibió: si se envía "
                              "otra vez, puede salir impreso dos veces.\r\n¿Enviarlo otra vez?";
    return {
        {"cut before any answer", cutBeforeTheAnswer, {vb::Abort}, {notKnown}, 1, false},
        {"cut after the headers, not sent again",
         cutAfterTheHeaders,
         {vb::Retry, vb::No, vb::Ignore},
         {notKnown, again, notKnown},
         1,
         false},
        {"cut after the headers, sent again", cutAfterTheHeaders, {vb::Retry, vb::Yes}, {notKnown, again}, 2, true},
        {"cut after the job's number", cutAfterTheJobNumber, {}, {}, 1, true},
        {"a byte every 0.3 s up to the job's number", slowlyToTheJobNumber, {}, {}, 1, true},
    };
}

PrintRelay::PrintRelay(std::string serverSocket) : serverSocket_(std::move(serverSocket)) {}

PrintRelay::~PrintRelay()
{
    // The order matters. First the flag is set, then a byte on the wake pipe breaks every relay
    // thread out of poll, then shutting the listener makes accept fail. The acceptor is joined
    // before the connection threads are taken under the lock, so no thread is added afterwards,
    // and none is joined while the lock is held.
    stopping_.store(true);
    if (wake_[1] >= 0)
        (void)!::write(wake_[1], "x", 1);
    if (listener_ >= 0)
        ::shutdown(listener_, SHUT_RDWR);
    if (acceptor_.joinable())
        acceptor_.join();
    std::vector<std::thread> connections;
    {
        std::lock_guard lock(mutex_);
        connections.swap(connections_);
    }
    for (std::thread &t : connections)
        t.join();
    for (int fd : {listener_, wake_[0], wake_[1]})
        if (fd >= 0)
            ::close(fd);
    // Only a started relay changed CUPS_SERVER; after the old value is restored,
    // cupsSetServer(nullptr) drops CUPS's cached server so the environment is read again.
    if (started_) {
        restore("CUPS_SERVER", previousServer_);
        cupsSetServer(nullptr);
    }
}

bool PrintRelay::start()
{
    if (::pipe2(wake_, O_CLOEXEC) != 0) {
        error_ = "no pipe";
        return false;
    }
    // The zeroed address asks for port 0, so the system picks a free port and getsockname reads it
    // back.
    listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    if (listener_ < 0 || ::bind(listener_, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0 ||
        ::listen(listener_, 16) != 0 || ::getsockname(listener_, reinterpret_cast<sockaddr *>(&address), &size) != 0) {
        error_ = std::string("the relay cannot listen on 127.0.0.1: ") + std::strerror(errno);
        return false;
    }
    previousServer_ = variable("CUPS_SERVER");
    ::setenv("CUPS_SERVER", ("127.0.0.1:" + std::to_string(ntohs(address.sin_port))).c_str(), 1);
    cupsSetServer(nullptr);
    started_ = true;
    acceptor_ = std::thread([this] { acceptConnections(); });
    return true;
}

// The plan waits for the next job request on any connection, and the first connection to see one
// takes it; slowBegun_ is cleared for the new plan.
void PrintRelay::shapeNextAnswer(std::function<AnswerDelivery(const std::string &)> plan)
{
    std::lock_guard lock(mutex_);
    plan_ = std::move(plan);
    slowBegun_.store(false);
}

std::vector<std::string> PrintRelay::shapedAnswers() const
{
    std::lock_guard lock(mutex_);
    return shaped_;
}

// accept fails once the destructor shuts the listener down, which ends the loop; a connection
// accepted while stopping is closed without being relayed.
void PrintRelay::acceptConnections()
{
    for (;;) {
        const int client = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
        if (client < 0) {
            if (errno == EINTR || errno == ECONNABORTED)
                continue;
            return;
        }
        if (stopping_.load()) {
            ::close(client);
            return;
        }
        std::lock_guard lock(mutex_);
        connections_.emplace_back([this, client] { relay(client); });
    }
}

void PrintRelay::relay(int client)
{
    // Each client connection gets its own connection to the server's socket; when that fails, the
    // client is dropped.
    const int server = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // The zeroed address keeps the path NUL-terminated, because at most one byte less than the
    // field is copied.
    std::strncpy(address.sun_path, serverSocket_.c_str(), sizeof address.sun_path - 1);
    if (server < 0 || ::connect(server, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0) {
        ::close(client);
        if (server >= 0)
            ::close(server);
        return;
    }
    std::string request;  // the program's bytes from the start of the request under way
    std::size_t skip = 0; // the rest of a request's body, already read
    std::function<AnswerDelivery(const std::string &)> plan; // for the answer to the job asked
    std::string answer;                                      // that answer so far
    char buffer[65536];
    // Polls the client, the server and the wake pipe; any byte on the pipe ends this relay.
    for (bool open = true; open && !stopping_.load();) {
        pollfd fds[] = {{client, POLLIN, 0}, {server, POLLIN, 0}, {wake_[0], POLLIN, 0}};
        if (::poll(fds, 3, -1) < 0) {
            if (errno == EINTR)
                continue;
            break;
        }
        if (fds[2].revents)
            break;
        if (fds[0].revents) {
            const ssize_t n = ::recv(client, buffer, sizeof buffer, 0);
            if (n <= 0 || !sendAll(server, buffer, std::size_t(n)))
                break;
            // Which request this is: a job asks with operation 0x0002 in
            // the third and fourth bytes of its body.
            const std::size_t skipped = std::min(skip, std::size_t(n));
            skip -= skipped;
            request.append(buffer + skipped, std::size_t(n) - skipped);
            for (;;) {
                const std::size_t end = answerHeadersEnd(request);
                if (end == std::string::npos)
                    break;
                const std::size_t body =
                    std::strtoul(header(request.substr(0, end), "Content-Length").c_str(), nullptr, 10);
                // Waits for the first four body bytes before deciding; a body shorter than 4 bytes
                // is never taken for a job.
                if (body >= 4 && request.size() < end + 4)
                    break;
                // The plan is moved out under the lock, so only one job's answer uses it.
                if (body >= 4 && request[end + 2] == 0 && request[end + 3] == 2) {
                    std::lock_guard lock(mutex_);
                    plan = std::move(plan_);
                    plan_ = nullptr;
                }
                // Loops because one read may hold the end of one request and the start of the
                // next.
                const std::size_t whole = end + body;
                if (request.size() >= whole) {
                    request.erase(0, whole);
                } else {
                    skip = whole - request.size();
                    request.clear();
                }
            }
        }
        if (fds[1].revents) {
            const ssize_t n = ::recv(server, buffer, sizeof buffer, 0);
            if (n <= 0)
                break;
            // With no plan, the server's bytes pass straight through.
            if (!plan) {
                if (!sendAll(client, buffer, std::size_t(n)))
                    break;
                continue;
            }
            answer.append(buffer, std::size_t(n));
            // "100 Continue" goes on at once: the program waits for it
            // before it sends the document.
            while (answer.size() > 12 && answer.compare(0, 5, "HTTP/") == 0 && answer[9] == '1' &&
                   answerHeadersEnd(answer) != std::string::npos) {
                // Interim answers are forwarded as soon as their headers are complete, and removed
                // from the buffer.
                const std::size_t end = answerHeadersEnd(answer);
                open = sendAll(client, answer.data(), end);
                answer.erase(0, end);
            }
            // Waits for a complete final answer; answer[9] is the first digit of the status in
            // "HTTP/1.1 xyz", and '1' marks an interim answer.
            const std::optional<std::size_t> length = messageLength(answer);
            if (!length || answer.compare(0, 5, "HTTP/") != 0 || answer[9] == '1')
                continue;
            // The whole answer is recorded for shapedAnswers, and the plan is dropped so later
            // answers pass through. Bytes past the answer follow only if deliver returns true;
            // after a cut it returns false, which ends the loop and closes the client's connection
            // in the middle of the answer.
            const std::string whole = answer.substr(0, *length);
            const AnswerDelivery how = plan(whole);
            {
                std::lock_guard lock(mutex_);
                shaped_.push_back(whole);
            }
            plan = nullptr;
            open = open && deliver(client, whole, how) &&
                   sendAll(client, answer.data() + *length, answer.size() - *length);
            answer.clear();
        }
    }
    ::shutdown(client, SHUT_RDWR);
    ::close(client);
    ::close(server);
}

// Sends up to cutAt: inside a slow stretch one byte at a time, after a pause of `pace` each;
// outside, everything up to the start of the next stretch in one send. An answer of 300 bytes with
// the stretch {0,16} goes as 16 single bytes, then 284 at once. Returns true only when nothing was
// cut.
bool PrintRelay::deliver(int client, const std::string &answer, const AnswerDelivery &how)
{
    const std::size_t end = std::min(how.cutAt, answer.size());
    for (std::size_t at = 0; at < end && !stopping_.load();) {
        const auto stretch = std::find_if(how.slow.begin(), how.slow.end(),
                                          [&](const auto &s) { return s.first <= at && at < s.second; });
        if (stretch != how.slow.end()) {
            std::this_thread::sleep_for(how.pace);
            // Set once slow sending has begun, for other threads to read.
            slowBegun_.store(true);
            if (!sendAll(client, answer.data() + at, 1))
                return false;
            ++at;
            continue;
        }
        std::size_t next = end;
        for (const auto &s : how.slow)
            if (s.first > at)
                next = std::min(next, s.first);
        if (!sendAll(client, answer.data() + at, next - at))
            return false;
        at = next;
    }
    return how.cutAt >= answer.size();
}

} // namespace testsupport
