// The account of the suite's upload server, a host that takes files by FTP
// and serves the same folders over HTTPS. Read from section
// "TransferenciaFTP" of "zo000do.ini" at each use, with the suite's own
// account as default, so that an installation can point elsewhere without
// the account being written in the program.
#pragma once

#include <string>

struct CuentaSubida
{
    std::string Servidor;       // "Servidor": the FTP host (default empty)
    std::string Puerto;         // "Puerto" (default "21")
    std::string Usuario;        // "Usuario"
    std::string Password;       // "Password", stored encoded with Dll_Funciones::CodificaClave; held here in the clear
    std::string UrlWeb;         // "UrlWeb": the start of every link (default "https://" and the host)
    std::string CertificadosCA; // "CertificadosCA": a PEM file trusted by the check; empty: the system's store
    std::string ServidorAlternativo; // "ServidorAlternativo": the host the job tries when "Servidor" fails

    // Whether the job has a host to connect to, the first or the fallback.
    bool tieneServidor() const;
    // Why an upload on this account cannot give a true link, in Spanish,
    // naming the setting ("" when it can): a host that is not one host name
    // (the FTP layer's own rule), or a link base holding "#" or "?" (the
    // file's path would become the fragment or the query of an address of
    // the web server's own, which answers 200) or a control character
    // (a NUL would end the address there). No value is repeated: a host
    // written "user:password@host" would show its password.
    std::string motivoRechazo() const;

    static CuentaSubida leer();
};
