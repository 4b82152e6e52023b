// The special mail: an HTML file mailed to the address stored for an account,
// from the user's own address; and the HTML colour of a colour number.
#include "sending/frm_enviar.h"

#include "data/db_dll.h"
#include "data/login_values.h"
#include "forms/caja_texto.h"
#include "forms/matriz_textos.h"
#include "platform/adodb/recordset.h"
#include "platform/errors/error.h"
#include "platform/ui/dialog_service.h"
#include "platform/utility/dll_equipo.h"
#include "platform/utility/dll_funciones.h"
#include "platform/utility/named_files.h"
#include "sending/cuenta_correo.h"
#include "sending/email_aux.h"

#include <QLineEdit>
#include <optional>
#include <sstream>

namespace envios {

void FrmEnviar::EnviarMail_Especial(std::string &Cuenta, std::string &Arch)
{
    const Dll_Funciones funciones;
    carpetaEspecial_ = funciones.BarraFinal(Dll_Equipo().CarpetaTemporal());
    // The page is shown beside the text when this call loads the window.
    envio_.paginaWeb = Arch;
    envio_.automatico = false;

    std::string para;
    LeerFila("MA_CUENTASADIC", Cuenta, "CODIGO",
             [&](adodb::Recordset &rs) { para = funciones.ValorCampo(rs["Mail"].value()).toString(); });
    LeerFilaUsuario(data::loginValues().gUsuarioLogeado, [&](adodb::Recordset &rs) {
        txtfields()(0).setText(funciones.ValorCampo(rs["email_usuario"].value()).toString());
    });
    if (Arch.empty())
        return;

    // Read as a named file: a database's file the program holds is refused.
    platform::NamedFileError falla;
    const std::optional<std::string> leido = platform::readNamedFile(Arch, &falla);
    if (!leido) {
        if (!falla.database.empty())
            throw rt::Error(75, platform::describe(falla, Arch));
        throw rt::Error::runtime(rt::errnum::FileNotFound);
    }
    std::istringstream archivo(*leido);
    std::string texto, linea;
    while (std::getline(archivo, linea)) {
        if (!linea.empty() && linea.back() == '\r')
            linea.pop_back();
        texto += linea;
    }
    eMailAux::EstilosHTML(carpetaEspecial_);
    // The special mailing's field has always ended in a separator: the file,
    // then an empty place.
    ventana().txtAttach->setText(QString::fromStdString(TextoAdjuntos({Arch, ""})));
    campo("Mensaje").setText(texto);
    campo("Para").setText(para);
    ui::dialogs().showModeless(ventana());
}

std::string FrmEnviar::ColorARGB(std::string &Color)
{
    return eMailAux::ColorHex(Color);
}

} // namespace envios
