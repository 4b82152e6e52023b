// Whether the printer a voucher is configured for is installed here, allowing
// for the tail a remote desktop adds to the names of redirected printers.
#pragma once

#include <memory>
#include <string>
#include <vector>

namespace ModGlobal {

struct ImpresoraInstalada
{
    std::string Nombre; // device name
    std::string Puerto;
    bool Predeterminada = false; // the workstation's default printer
};

// Where the list of installed printers comes from: the print system's
// queues by default, tests install their own.
class ListaImpresoras
{
public:
    virtual ~ListaImpresoras() = default;
    virtual std::vector<ImpresoraInstalada> instaladas() const = 0;
};
ListaImpresoras &impresoras();
// Installs `lista`; null returns to the print system's. Returns the one installed before.
std::unique_ptr<ListaImpresoras> setImpresoras(std::unique_ptr<ListaImpresoras> lista);

// "Laser 1020 (redirected 2)" gives "Laser 1020"; a parenthesised tail
// without "redir" ("Laser (copia)") stays. Trimmed either way.
std::string NombreImpresoraSinRedireccion(const std::string &NombreDispositivo);

// True when `NombreBuscado` is installed (an exact name, case aside, keeps the
// name as asked and the port as given; a redirected one gives its device name
// and port), or, for a blank name (the default printer), when one of the
// printers installed is the default: printers without a default are no
// printer to print on without naming one.
bool ImpresoraDisponible(const std::string &NombreBuscado, std::string &NombreEncontrado,
                         std::string &PuertoEncontrado);

// Why a voucher's printer cannot print it.
enum class ImpresoraFaltante {
    NoInstalada,          // not installed here
    ServidorSinRespuesta, // the print server does not answer
    NoTomoElTrabajo       // installed, and refused the job (the driver's box said why)
};

// Why the printer `Nombre` refused a voucher's job, as the print system has
// it now: still installed (nothing to reconfigure), no longer installed, or
// a server that does not answer.
ImpresoraFaltante MotivoDelRechazo(const std::string &Nombre);

// The box of a voucher's printer that cannot print it (Yes = retry, No =
// the screen, Cancel = do not print), naming `Nombre`; the answer.
int PreguntaImpresoraNoDisponible(const std::string &Nombre, ImpresoraFaltante Motivo = ImpresoraFaltante::NoInstalada);

// The box of a configured printer text whose name holds "|" (OK = the
// screen, Cancel = do not print); the answer.
int PreguntaImpresoraIlegible(const std::string &ImpresoraConfigurada);

// The check before a voucher goes to the printer: `ImpresoraConfigurada` is
// "name|port". A missing printer, or a print server that does not answer,
// asks Retry / screen / do not print. Sets the print-destination object's
// printer name and port (also after choosing the screen). False when the
// user chose not to print. A non-blank text without "|" raises error 5
// (invalid argument); one with more than one "|" (a name holding it, which
// the text cannot hold whole) is never cut: its box offers the screen or
// not printing.
bool VerificaImpresoraComprobante(const std::string &ImpresoraConfigurada);

} // namespace ModGlobal
