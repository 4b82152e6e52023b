/*
 * Checks after login which of the program's own views and indexes the database lacks, and tells
 * the user. A user who is not an administrator only gets a warning. An administrator is offered
 * their creation, and the result is reported in a box either way.
 */
#include "startup/aviso_objetos_propios.h"
#include "data/db_dll.h"
#include "data/objetos_propios.h"
#include "platform/errors/msgbox_codes.h"
#include "platform/runtime/strings.h"
#include "platform/ui/dialog_service.h"

#include <exception>
#include <string>
#include <vector>

namespace ModGlobal {

namespace {

constexpr const char *Titulo = data::TituloObjetosPropios;

} // namespace

void AvisaObjetosPropios(DB_Dll &db)
{
    const adodb::Dialect dialecto = db.gCnn.dialect();
    // Only these two dialects have catalogs the check reads; any other returns silently.
    if (dialecto != adodb::Dialect::SQLite && dialecto != adodb::Dialect::SqlServer)
        return;
    std::vector<std::string> faltan;
    try {
        faltan = data::objetosFaltantes(db.gCnn);
    } catch (const std::exception &) {
        return; // a catalog the login may not read: the reports will say what they miss
    }
    if (faltan.empty())
        return;
    const std::string aviso =
        data::avisoFaltantes(faltan, db.gDBName, data::clavesObjetosPropios(db.gServidor, db.gDBName));
    // The admin flag of the connection chooses between a plain warning and the offer to create.
    if (!db.gEsAdmin) {
        ui::dialogs().msgBox(aviso + "\n\nAvise a un administrador.", vb::Exclamation + vb::OKOnly, Titulo);
        return;
    }
    // Any answer other than Yes, including closing the box, leaves the database as it is.
    if (ui::dialogs().msgBox(aviso + "\n\n¿Crearlos ahora?", vb::Question + vb::YesNo, Titulo) != vb::Yes)
        return;
    try {
        const std::vector<std::string> creados = data::instalaObjetosPropios(db.gCnn);
        ui::dialogs().msgBox("Se crearon: " + rt::Join(creados, ", ") + ".\n\nNo cambió ninguna tabla ni ninguna fila.",
                             vb::Information + vb::OKOnly, Titulo);
    } catch (const std::exception &e) {
        // The exception's text is shown, so the administrator sees the cause of the failure.
        ui::dialogs().msgBox(std::string("No se pudieron crear (no quedó creado ninguno):\n\n") + e.what(),
                             vb::Critical + vb::OKOnly, Titulo);
    }
}

} // namespace ModGlobal
