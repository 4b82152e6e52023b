// The window in which the operator gives the user and password a print
// server asks for: the server's name, "Usuario", "Contraseña" (never shown),
// why it is asked again, "Aceptar" and "Cancelar".
#pragma once

namespace report {

// Installs the window as the print password's screen, and as the answer to
// libcups's questions on the calling thread (the windows' thread: Qt's
// print dialog lists printers there). Before any print dialog is made.
void installPrintPasswordWindow();

// On the windows' thread, before Qt's print support is used there (a printer,
// the print dialog): Qt's print support started aside, so that its own
// password window (in English) answers nothing here, and the program's answer
// installed on this thread. Once is enough; again changes nothing.
void readyThisThreadForQtPrinting();

} // namespace report
