// libcups's own answer to a server's question for a password reads it from
// the terminal the program was started from, on the print thread, and waits
// there for ever (or, without a terminal, gives up with a code no server
// sent). Here its question goes to the operator's window instead.
//
// libcups asks again when the server refuses what it was given (after
// giving the same once more, for a local credential it tried first): a
// question after a password was handed on the same exchange means the
// server refused it.
#include "platform/report/print_password.h"

#include "platform/report/print_conversation.h"

#include <cups/cups.h>

#include <algorithm>
#include <cstring>
#include <ifaddrs.h>
#include <map>
#include <mutex>
#include <optional>
#include <utility>

namespace report {

namespace {

PantallaClave &pantalla()
{
    static PantallaClave instalada;
    return instalada;
}

// Overwrites a password before its memory is let go.
void wipe(std::string &secret)
{
    std::fill(secret.begin(), secret.end(), '\0');
    secret.clear();
}

// The session's passwords, one per server and user, and the last user
// each server took.
class SessionPasswords
{
public:
    ~SessionPasswords() { forgetAll(); }

    std::optional<std::string> password(const std::string &server, const std::string &user)
    {
        const std::lock_guard lock(mutex_);
        const auto found = passwords_.find({server, user});
        if (found == passwords_.end())
            return std::nullopt;
        return found->second;
    }
    std::optional<std::string> lastUser(const std::string &server)
    {
        const std::lock_guard lock(mutex_);
        const auto found = users_.find(server);
        if (found == users_.end())
            return std::nullopt;
        return found->second;
    }
    void keep(const std::string &server, const std::string &user, const std::string &password)
    {
        const std::lock_guard lock(mutex_);
        std::string &kept = passwords_[{server, user}];
        wipe(kept);
        kept = password;
        users_[server] = user;
        ++kept_;
    }
    // How many passwords were kept so far: a later one is another answer.
    unsigned long keptCount()
    {
        const std::lock_guard lock(mutex_);
        return kept_;
    }
    void forget(const std::string &server, const std::string &user)
    {
        const std::lock_guard lock(mutex_);
        const auto found = passwords_.find({server, user});
        if (found == passwords_.end())
            return;
        wipe(found->second);
        passwords_.erase(found);
    }
    void forgetAll()
    {
        const std::lock_guard lock(mutex_);
        for (auto &[key, password] : passwords_)
            wipe(password);
        passwords_.clear();
        users_.clear();
    }

private:
    std::mutex mutex_;
    std::map<std::pair<std::string, std::string>, std::string> passwords_;
    std::map<std::string, std::string> users_;
    unsigned long kept_ = 0;
};

SessionPasswords &session()
{
    static SessionPasswords passwords;
    return passwords;
}

// The server as the operator knows it: its name and port, or this
// workstation for a local socket.
std::string serverOf(http_t *http)
{
    char host[256] = "";
    httpGetHostname(http, host, sizeof host);
    if (host[0] == '/' || host[0] == '\0')
        return "este equipo";
    const int port = httpAddrPort(httpGetAddress(http));
    return port > 0 ? std::string(host) + ":" + std::to_string(port) : std::string(host);
}

bool sameAddress(const sockaddr *a, const http_addr_t &b)
{
    if (!a || a->sa_family != b.addr.sa_family)
        return false;
    if (a->sa_family == AF_INET)
        return reinterpret_cast<const sockaddr_in *>(a)->sin_addr.s_addr == b.ipv4.sin_addr.s_addr;
    if (a->sa_family == AF_INET6)
        return std::memcmp(&reinterpret_cast<const sockaddr_in6 *>(a)->sin6_addr, &b.ipv6.sin6_addr,
                           sizeof(in6_addr)) == 0;
    return false;
}

// Whether `address` is one of this workstation's own.
bool ownAddress(const http_addr_t &address)
{
    if (httpAddrLocalhost(&address))
        return true;
    ifaddrs *all = nullptr;
    if (::getifaddrs(&all) != 0)
        return false;
    bool own = false;
    for (const ifaddrs *a = all; a && !own; a = a->ifa_next)
        own = sameAddress(a->ifa_addr, address);
    ::freeifaddrs(all);
    return own;
}

// The server a password belongs to, whatever name it was reached by: the
// address and port connected to, where every address of this workstation
// (127.0.0.1, ::1, "localhost", the host's own name) is one. The server
// names itself "localhost" in its printers' addresses, and libcups fetches
// a printer's description there, while the program reached it as
// 127.0.0.1: one server, one password.
std::string keyOf(http_t *http)
{
    char host[256] = "";
    httpGetHostname(http, host, sizeof host);
    if (host[0] == '/' || host[0] == '\0')
        return "este equipo";
    const http_addr_t *address = httpGetAddress(http);
    if (!address)
        return serverOf(http);
    const std::string port = std::to_string(httpAddrPort(const_cast<http_addr_t *>(address)));
    if (ownAddress(*address))
        return "este equipo:" + port;
    char numeric[256] = "";
    httpAddrString(address, numeric, sizeof numeric);
    return std::string(numeric) + ":" + port;
}

constexpr const char *RefusedNotice =
    "El servidor de impresión no aceptó el usuario y la contraseña. Escríbalos otra vez.";

// The questions of the windows' thread, on its connection (libcups's own,
// kept for the thread): what was handed there, and whether the operator
// said no.
struct ThreadAsk
{
    http_t *http = nullptr;
    bool handed = false;
    bool refused = false;
    std::optional<unsigned long> cancelled; // the session's count of passwords kept then
    std::string server, user;
    std::string password; // the one handed, held while libcups reads it
    ~ThreadAsk() { wipe(password); }
};

// The mark of a connection the windows' thread has answered on. libcups
// makes a new connection for each printer description it fetches there and
// frees it after, so the next one may stand at the same address: a question
// on it is no refusal of what went on the one before, whose password the
// server took. A connection keeps its cookie while it lives (libcups sends
// it along), and a new one has none.
constexpr const char *AnsweredMark = "trelvox-clave=1";

bool answeredOn(http_t *http)
{
    const char *cookie = httpGetCookie(http);
    return cookie && std::strcmp(cookie, AnsweredMark) == 0;
}

const char *answerOnThisThread(const char *, http_t *http, const char *, const char *, void *)
{
    thread_local ThreadAsk ask;
    if (ask.http != http || !answeredOn(http)) {
        wipe(ask.password);
        ask = ThreadAsk{};
        ask.http = http;
        httpSetCookie(http, AnsweredMark);
    }
    const std::string server = keyOf(http);
    // Asked again on the connection a password went on: the server refused it.
    if (ask.handed) {
        ask.handed = false;
        ask.refused = true;
        session().forget(ask.server, ask.user);
    }
    auto hand = [&](const std::string &user, const std::string &password) {
        ask.handed = true;
        ask.server = server;
        ask.user = user;
        wipe(ask.password);
        ask.password = password;
        cupsSetUser(user.c_str());
        return ask.password.c_str();
    };
    const std::string user = session().lastUser(server).value_or(cupsUser());
    if (std::optional<std::string> kept = session().password(server, user)) {
        const char *handed = hand(user, *kept);
        wipe(*kept);
        return handed;
    }
    // "Cancelar" holds on this connection until another password is kept.
    if (ask.cancelled && *ask.cancelled == session().keptCount())
        return nullptr;
    VentanaClaveImpresion window;
    window.Servidor = serverOf(http);
    window.Usuario = user;
    if (ask.refused)
        window.Aviso = RefusedNotice;
    ui::dialogs().showModal(window);
    if (!window.Aceptar || window.Usuario.empty()) {
        ask.cancelled = session().keptCount();
        return nullptr;
    }
    session().keep(server, window.Usuario, window.Clave);
    return hand(window.Usuario, window.Clave);
}

} // namespace

VentanaClaveImpresion::~VentanaClaveImpresion()
{
    wipe(Clave);
}

int VentanaClaveImpresion::execModal()
{
    return pantalla() ? pantalla()(*this) : 0;
}

void setPantallaClave(PantallaClave p)
{
    pantalla() = std::move(p);
}

PasswordAsk::~PasswordAsk()
{
    wipe(password_);
}

void PasswordAsk::install()
{
    cupsSetPasswordCB2(&PasswordAsk::answer, this);
}

const char *PasswordAsk::answer(const char *, http_t *http, const char *, const char *, void *self)
{
    auto &ask = *static_cast<PasswordAsk *>(self);
    // libcups asks again for each request of the exchange (the list of
    // printers asks twice): the operator already said no.
    if (ask.cancelled_)
        return nullptr;
    const std::string server = keyOf(http);
    if (ask.handed_) {
        ask.refused_ = true;
        session().forget(ask.server_, ask.user_);
    }
    const std::string user = session().lastUser(server).value_or(cupsUser());
    if (!ask.handed_) {
        if (std::optional<std::string> kept = session().password(server, user)) {
            ask.handed_ = true;
            ask.server_ = server;
            ask.user_ = user;
            wipe(ask.password_);
            ask.password_ = std::move(*kept);
            cupsSetUser(user.c_str());
            return ask.password_.c_str();
        }
    }
    VentanaClaveImpresion window;
    window.Servidor = serverOf(http);
    window.Usuario = user;
    if (ask.refused_)
        window.Aviso = RefusedNotice;
    window.Sigue = [&ask] { return ask.conversation_.keepAsking(); };
    const bool shown = ask.conversation_.askOperator([&] { ui::dialogs().showModal(window); });
    if (!shown || !window.Aceptar || window.Usuario.empty()) {
        ask.cancelled_ = true;
        return nullptr;
    }
    session().keep(server, window.Usuario, window.Clave);
    ask.handed_ = true;
    ask.server_ = server;
    ask.user_ = window.Usuario;
    wipe(ask.password_);
    ask.password_ = window.Clave;
    // libcups joins the user it names now with the password.
    cupsSetUser(window.Usuario.c_str());
    return ask.password_.c_str();
}

void installPasswordAnswer()
{
    cupsSetPasswordCB2(&answerOnThisThread, nullptr);
}

void forgetPrintPasswords()
{
    session().forgetAll();
}

} // namespace report
