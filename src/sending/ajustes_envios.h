// The sending settings of "zo000do.ini", section "Envios": what the program
// takes from the workstation rather than the database, chiefly the fallback
// mail account used when no account user is known.
#pragma once

#include <string>

namespace envios {

struct AjustesEnvios
{
    std::string SmtpProveedor;       // the fallback account's SMTP host
    std::string RemitenteProveedor1; // its sending address (the account user)
    std::string RemitenteProveedor2; // its second sender address
    std::string HostProveedor;       // its host for the other-server choice
    std::string ClaveProveedor;      // its password, decoded
    std::string WhatsappWeb;         // where WhatsApp Web's send link starts
    std::string SitioWeb;            // the suite's web site, where the budget-file link starts
};

// Reads the section at every call. Every key is empty by default except
// "ClaveProveedor", which is stored encoded and defaults to the account's
// password as it always was, and "WhatsappWeb", which defaults to the public
// WhatsApp Web address.
AjustesEnvios LeerAjustesEnvios();

// The ini file and its section.
inline constexpr const char *ArchivoIni = "zo000do.ini";
inline constexpr const char *SeccionEnvios = "Envios";

} // namespace envios
