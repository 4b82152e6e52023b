// The batch travels as one text: "BEGIN TRANSACTION ", the statements each
// after a carriage return, and the COMMIT or ROLLBACK sent afterwards on the
// same connection, once the error list has told which one it must be.
#include "services/actualizar_script.h"

#include "data/db_dll.h"
#include "data/executable_name.h"
#include "platform/errors/msgbox_codes.h"
#include "platform/errors/step_runner.h"
#include "platform/runtime/strings.h"
#include "platform/ui/dialog_service.h"
#include "services/error_aux.h"
#include "services/maneja_error.h"

namespace ModGlobal {

namespace {

constexpr char CR = '\r';
const std::string CRLF = "\r\n";
constexpr int DuplicateKey = 2627;
constexpr int ReferenceConflict = 547;

void sinAviso(const std::function<void()> &paso)
{
    try {
        paso();
    } catch (const std::exception &) {
        // Skipped: the error list of the connection tells what happened.
    }
}

std::string lineaError(const adodb::Error &error)
{
    return std::to_string(error.nativeError()) + " : " + error.description() + CRLF;
}

} // namespace

void GActualizarDatoScript(const std::vector<std::string> &sentencias, bool &fallo, long &errorNativo,
                           bool propioDuplicado, bool propioReferencia, std::string &script, std::string &mensaje,
                           bool mostrar)
{
    DB_Dll &db = DB_Dll::shared();
    rt::StepRunner run([](const rt::Error &e) { return ManejaError(e, "GActualizarDatoScript"); });

    std::string lote;
    run([&] { fallo = false; });
    run([&] {
        for (const std::string &s : sentencias) {
            if (rt::Trim(s).empty())
                continue;
            lote += CR;
            lote += s;
        }
    });
    if (!run || lote.empty())
        return;

    const std::string enviado = "BEGIN TRANSACTION " + std::string(2, CR) + lote + CR;
    sinAviso([&] {
        script = enviado;
        db.EjecutaConsultaSQL(enviado);
    });

    long nativo = 0;
    std::string texto;
    run([&] {
        adodb::Errors &errores = db.gCnn.errors();
        if (errores.empty())
            return;
        const adodb::Error primero = errores.item(0);
        nativo = primero.nativeError();
        fallo = true;
        // The last record of several is the server's closing notice, not a cause.
        const int hasta = errores.count() == 1 ? 1 : errores.count() - 1;
        for (int i = 0; i < hasta; ++i) {
            texto += lineaError(errores.item(i));
            mensaje = texto;
        }
        if ((propioDuplicado && nativo == DuplicateKey) || (propioReferencia && nativo == ReferenceConflict)) {
            mensaje = primero.description();
            texto.clear();
        }
        errores.clear();
    });
    if (!run)
        return;

    if (fallo) {
        sinAviso([&] { db.EjecutaConsultaSQL("ROLLBACK TRANSACTION"); });
        run([&] { fallo = true; });
        run([&] {
            std::string proceso = data::executableName();
            RegistrarErrorAux(enviado, proceso, static_cast<std::int32_t>(nativo), texto);
        });
        run([&] {
            if (!rt::Trim(texto).empty() && mostrar)
                ui::dialogs().msgBox(texto, vb::OKOnly + vb::Critical, "Aviso al Operador!");
        });
    } else {
        run([&] { db.EjecutaConsultaSQL("COMMIT TRANSACTION"); });
    }
    run([&] { errorNativo = nativo; });
}

} // namespace ModGlobal
