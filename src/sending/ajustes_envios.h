// The sending settings of "zo000do.ini", section "Envios": what the program
// takes from the workstation rather than the database, chiefly the fallback
// mail account used when no account user is known.
#pragma once

#include <string>
#include <vector>

namespace envios {

struct AjustesEnvios
{
    std::string SmtpProveedor;       // the fallback account's SMTP host
    std::string RemitenteProveedor1; // its sending address (the account user)
    std::string RemitenteProveedor2; // its second sender address
    std::string HostProveedor;       // its host for the other-server choice
    std::string ClaveProveedor;      // its password, decoded
    std::string SmtpHotmail;         // host of the "Hotmail" server choice
    std::string SmtpGmail;           // host of the "Gmail" server choice
    std::string CertificadosCA;      // CA file the mail server is checked against; empty: the system's
    // Seconds the mail component waits for one answer of the server, the
    // final one to the message above all; 600 (the mail standard's ten
    // minutes) unless set.
    int EsperaRespuestaSmtp = 600;
    std::string WhatsappWeb; // where WhatsApp Web's send link starts
    std::string SitioWeb;    // the suite's web site, where the budget-file link starts
    // The Outlook companion's command line in words: the program, then any
    // words it needs before the route's own options. The setting is split at
    // blanks, a double-quoted word kept whole; no shell ever reads it.
    std::vector<std::string> ProgramaOutlook;
};

// Reads the section at every call. Every key is empty by default except
// "ClaveProveedor", which is stored encoded and defaults to the account's
// password as it always was, "WhatsappWeb", which defaults to the public
// WhatsApp Web address, the two well-known mail hosts, "EsperaRespuestaSmtp"
// (a whole number of seconds above 0, else 600), and "ProgramaOutlook",
// which defaults to "enviar_pdf_outlook" in the program folder.
AjustesEnvios LeerAjustesEnvios();

// The ini file and its section.
inline constexpr const char *ArchivoIni = "zo000do.ini";
inline constexpr const char *SeccionEnvios = "Envios";

} // namespace envios
