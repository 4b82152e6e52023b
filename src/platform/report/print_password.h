// The user and password a print server asks for (a queue whose policy wants
// them, over the network): asked in the program's own window, through the
// dialog service, never on a terminal. libcups keeps its callback for a
// password per thread: an exchange's thread asks through PasswordAsk (the
// window shown by the thread that waits for the exchange), and the windows'
// thread, where Qt's print dialog lists the printers through libcups, through
// installPasswordAnswer. A password accepted is kept in memory for the
// session, one per server and user, and asked again only once the server
// refuses it (a refused one is forgotten, never sent again); it is never
// written anywhere.
#pragma once

#include "platform/ui/dialog_service.h"

#include <functional>
#include <string>

typedef struct _http_s http_t; // libcups's connection

namespace report {

class PrintConversation;

// The window as the print code sees it: the server asking, the user (the
// session's last for that server, else the one the program runs as), the
// password typed, and why it is asked again ("" the first time).
class VentanaClaveImpresion : public ui::ModalForm
{
public:
    ~VentanaClaveImpresion() override;
    std::string formName() const override { return "frmClaveImpresion"; }
    // The installed screen; without one nothing is accepted.
    int execModal() override;

    std::string Servidor;
    std::string Usuario;
    std::string Clave;
    std::string Aviso;
    bool Aceptar = false;
    // Asked every moment while the window shows: false once the wait it
    // belongs to was ended (the notice's "Cancelar"), and the window closes
    // unanswered. None: the window waits for the operator alone.
    std::function<bool()> Sigue;
};

using PantallaClave = std::function<int(VentanaClaveImpresion &)>;
// Installs the screen the window is shown on (the program's Qt window).
void setPantallaClave(PantallaClave pantalla);

// The passwords asked on one exchange with the print server.
class PasswordAsk
{
public:
    explicit PasswordAsk(PrintConversation &conversation) : conversation_(conversation) {}
    ~PasswordAsk();
    PasswordAsk(const PasswordAsk &) = delete;
    PasswordAsk &operator=(const PasswordAsk &) = delete;

    // On the exchange's thread, before libcups speaks to the server: its
    // questions for a password come here.
    void install();

    // Whether the server refused a user and password given to it.
    bool refused() const { return refused_; }
    // Whether the operator left the window without a password (or the
    // exchange was stopped while it waited for one): every later question
    // of the exchange is answered so at once, the window not shown again.
    bool cancelled() const { return cancelled_; }

private:
    static const char *answer(const char *prompt, http_t *http, const char *method, const char *resource, void *self);

    PrintConversation &conversation_;
    bool handed_ = false; // a password went to libcups on this exchange
    std::string server_, user_;
    std::string password_; // the one handed, held while libcups reads it
    bool refused_ = false;
    bool cancelled_ = false;
};

// On the windows' thread, once, before any print dialog or list of printers
// is asked there: libcups's questions for a password on this thread come to
// the program's window, shown at once. The session's password is handed
// first, without a window (the program's own list of printers, asked before
// Qt's dialog, has asked it already); one the server refuses is forgotten
// and asked again, saying so; after "Cancelar" the same connection is not
// asked again until another password is kept.
void installPasswordAnswer();

// Forgets every password kept for the session.
void forgetPrintPasswords();

} // namespace report
