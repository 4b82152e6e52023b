// The send window's publishing members whose work belongs to file transfer,
// done over the window's sending (envios::Envio) and never the window:
// `uploadAdjuntoWeb` names a file, refuses a name that is not one name,
// copies it into a folder of the upload's own, writes the command file
// there, runs the scripted FTP job on its values and checks the result over
// HTTPS, answering the link (or the failure text) the window keeps;
// `ExisteArchivoHTTPS` asks the web server whether an address answers;
// `crearArchivo` writes the command file's line; `ObtenerLink` refreshes the
// link of a quote at the end of the message, or publishes a voucher: prints
// it into files, uploads its document to the customer's quotes folder,
// records the publication and answers the sending with the link as its
// message. The program installs one
// object of this class as the window's publisher at start-up.
#pragma once

#include "platform/runtime/datetime.h"
#include "sending/publicacion_adjuntos.h"
#include "transfer/swftpc.h"

#include <functional>
#include <optional>
#include <string>

class FrmEnviarEnlaces : public envios::PublicacionAdjuntos
{
public:
    // What the members run on, given whole at construction.
    struct Servicios
    {
        // The scripted FTP job (SWFTPc::EjecutarFTP), given its values whole.
        std::function<void(const SWFTPc::Trabajo &trabajo, bool &estado, std::string &carpetaComandos)> ejecutarFTP;
        // The database server's clock (ModGlobal::FechaServidor).
        std::function<rt::DateTime()> fechaServidor;
        // Lets the message loop run without user input (ModGlobal::ServirEventosPendientes).
        std::function<void()> ceder;
    };

    // On the program's own job, clock and message loop.
    FrmEnviarEnlaces();
    explicit FrmEnviarEnlaces(Servicios servicios);

    std::optional<std::string> uploadAdjuntoWeb(bool silencioso, std::string &archivoOriginal,
                                                std::string &nombreArchivo, std::string &Ext, bool &MantenerNombre,
                                                bool &EsContrato, bool &EsPresupuesto) override;
    bool ExisteArchivoHTTPS(const std::string &sURL) override;
    rt::Variant crearArchivo(const std::string &ruta, const std::string &dato, bool NoAgrega) override;
    // Refresh mode (`CambiarLink` true: the quote's link put again at the
    // end of the message) or publish mode (false: with an empty `Archivo`
    // the voucher `Suc`, `Nro`, `Letra` of the sending's kind is printed
    // into a new working folder, `Archivo` receiving the HTML print and
    // `ArchivoAdjunto` the attachment; the sending comes back with the link
    // as its message, the attachment, its kind as the build normalised it,
    // and shown before it goes). Errors reach the caller.
    envios::Envio ObtenerLink(const envios::Envio &envio, const Ventana &ventana, std::string &Suc, std::string &Nro,
                              std::string &Letra, bool &CambiarLink, std::string &Archivo,
                              std::string &ArchivoAdjunto) override;

    // The stamp of a stamped upload name: year, month, day, hour, minute and
    // second of one moment, each without leading zeros (202435973 for
    // 5 March 2024 at 09:07:03).
    static std::string Estampa(const rt::DateTime &momento);

private:
    void dejarCorrer() const;
    // A quote whose link the window makes ("PR" with "GeneralinkPrespuesto" "SI").
    static bool esPresupuesto(const envios::Envio &envio, const Ventana &ventana);
    // The anchor of the document's web page for the recipient's contact.
    static std::string ancla(const envios::Envio &envio, const Ventana &ventana);
    envios::Envio publicar(const envios::Envio &envio, const Ventana &ventana, std::string &Suc, std::string &Nro,
                           std::string &Letra, std::string &Archivo, std::string &ArchivoAdjunto);

    Servicios servicios_;
};
