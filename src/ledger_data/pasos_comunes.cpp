// The completion steps several report kinds share (post-dated cheques, the
// seller of each row, pending delivery notes, article and collection detail)
// and FinConError, the end of a build whose tested statement failed.
#include "ledger_data/construccion_mayores.h"

#include "data/db_dll.h"
#include "data/objetos_propios.h"
#include "platform/adodb/recordset.h"
#include "platform/errors/msgbox_codes.h"
#include "platform/runtime/datetime.h"
#include "platform/runtime/variant.h"
#include "platform/ui/dialog_service.h"
#include "platform/ui/notice_display.h"

namespace ledger {

// Every row gets the cheques of its account that fall due after today: the
// ones received for a customer, the ones given for a supplier. The cheques
// are summed once per account and each row takes its account's sum (0
// without cheques), where a sum per row ran the cheques' lookup once for
// every row of the work table.
void ConstruccionMayores::ActualizaSaldoCheques()
{
    if (!Sigue())
        return;
    const bool conUnidad = !Unidad().empty();
    const std::string condicionUnidad = conUnidad ? " AND UNEGOCIO=" + Texto(Unidad()) : std::string();
    const std::string condicionUnidadAux = conUnidad ? " AND AUX_MAYORES.UNEGOCIO=" + Texto(Unidad()) : std::string();
    std::string hoy;
    if (!Paso([&] { hoy = fn_.FechaSQL(rt::Variant(Hoy())); }))
        return;
    auto sumas = [&](const char *vista) {
        return "UPDATE AUX_MAYORES SET SALDO_ANTERIOR = isnull((SELECT CHEQUES.Saldo From (SELECT CuentaOrigen, "
               "sum(Importe) as Saldo From " +
               std::string(vista) + " where Vencimiento > " + hoy + condicionUnidad +
               " GROUP BY CuentaOrigen) CHEQUES where CHEQUES.CuentaOrigen = AUX_MAYORES.CUENTA),0) WHERE "
               "AUX_MAYORES.USUARIO = " +
               Clave() + " " + condicionUnidadAux;
    };

    if (EsCompras()) {
        EjecutaYPrueba(sumas("V_ChequesEntregados"));
        return;
    }
    if (!Aviso("89% Completado"))
        return;
    EjecutaYPrueba(sumas("V_ChequesRecibidos"));
}

// Keyless rows used to be claimed here, another workstation's as well. Every
// insert of this builder writes the key itself, so the step keeps its place
// in the sequences and touches nothing.
void ConstruccionMayores::AsignaUsuario() {}

// A row whose account has no additional data keeps its seller.
void ConstruccionMayores::AsignaVendedorCuenta()
{
    if (!Sigue())
        return;
    EjecutaYPrueba("UPDATE AUX_MAYORES SET AUX_MAYORES.IdVendedor = MA_CUENTASADIC.IdVendedor FROM MA_CUENTASADIC "
                   "WHERE MA_CUENTASADIC.CODIGO = AUX_MAYORES.CUENTA AND USUARIO = " +
                   Clave());
}

void ConstruccionMayores::LimpiaVendedor()
{
    if (!Sigue())
        return;
    EjecutaYPrueba("UPDATE AUX_MAYORES SET AUX_MAYORES.IdVendedor = '' WHERE USUARIO = " + Clave());
}

// The notices of the procedure steps show whatever MostrarAvance says: these
// calls may take long on a large database.
void ConstruccionMayores::AgregaRemitosPendientes()
{
    if (!AvisoSiempre("Agregando remitos Pendientes de Facturar", "...", "Por Favor sea Paciente"))
        return;
    EjecutaYPrueba("KVInsertaRemitosSF " + TextoProc(p_.FechaDesde) + "," + TextoProc(p_.FechaHasta) + "," +
                   TextoProc(puesto_) + "," + (EsCompras() ? "1" : "0"));
}

// One update per account that has notes pending invoicing, whatever their date.
void ConstruccionMayores::SumaRemitosPendientes()
{
    if (!Sigue())
        return;
    adodb::Recordset remitos;
    if (!Paso([&] {
            db_.AbrirRecordset("SELECT SUM(IMPORTE) AS IMPORTE, CUENTA FROM " + VistaRemitosPendientes +
                                   " WHERE CUENTA " + p_.CondicionCuenta + " GROUP BY CUENTA",
                               remitos);
        }))
        return;
    if (remitos.state() != adodb::ObjectState::Open)
        return;
    bool fin = false;
    while (Sigue() && Paso([&] { fin = remitos.eof(); }) && !fin) {
        std::string cuenta;
        std::string importe;
        if (!Paso([&] {
                cuenta = fn_.ValorCampo(remitos.fields().item("Cuenta")).toString();
                importe = db_.SQLValue(fn_.ValorCampo(remitos.fields().item("Importe")), "@");
            }))
            return;
        if (!Paso([&] {
                bool cancelado = false;
                ui::noticeDisplay().CartelMostrar(cancelado, rt::Variant(cuenta));
            }))
            return;
        if (!EjecutaYPrueba("UPDATE AUX_MAYORES SET SALDO_ACTUAL = SALDO_ACTUAL + " + importe +
                            " WHERE CUENTA  = " + Texto(cuenta) + " AND USUARIO = " + Clave()))
            return;
        if (!Paso([&] { remitos.moveNext(); }))
            return;
    }
}

void ConstruccionMayores::AgregaDetalleArticulos()
{
    if (!AvisoSiempre("Agregando Detalle de Articulos", "...", "Por Favor sea Paciente"))
        return;
    EjecutaYPrueba("KVInsertaDetalleArticulos " + Clave() + "," + (EsCompras() ? "1" : "0"));
}

void ConstruccionMayores::AgregaDetalleCobranzas()
{
    if (!AvisoSiempre("Agregando Detalle Cobranzas", "...", "Por Favor sea Paciente"))
        return;
    EjecutaYPrueba("KVInsertaDetalleCobranzas " + Clave());
}

bool ConstruccionMayores::FechasLimite(std::string &desde, std::string &hasta)
{
    return Paso([&] {
        desde = Fecha(p_.FechaDesde);
        hasta = Fecha(p_.FechaHasta);
    });
}

bool ConstruccionMayores::CompletaDetalle(bool soloVacios)
{
    return EjecutaYPrueba(
        std::string("UPDATE Aux_Mayores SET DETALLE = MV_ASIENTOS.DETALLE FROM AUX_MAYORES INNER JOIN MV_ASIENTOS "
                    "ON AUX_MAYORES.CUENTA = MV_ASIENTOS.CUENTA AND AUX_MAYORES.TC = MV_ASIENTOS.TC AND "
                    "AUX_MAYORES.SUCURSAL = MV_ASIENTOS.SUCURSAL AND AUX_MAYORES.NUMERO = MV_ASIENTOS.NUMERO AND "
                    "AUX_MAYORES.Letra = MV_ASIENTOS.Letra WHERE ") +
        (soloVacios ? "(AUX_MAYORES.DETALLE ='' OR AUX_MAYORES.DETALLE IS NULL) AND " : "") +
        "AUX_MAYORES.USUARIO =" + Clave());
}

// A tested statement failed: the operator is told once, the workstation's
// rows go, and the build ends. The notice is closed too, so that it does not
// stay on top of the request form after the failure.
void ConstruccionMayores::FinConError()
{
    huboError_ = true;
    const adodb::Errors &errores = db_.gCnn.errors();
    const std::string descripcion = errores.count() > 0 ? errores.item(0).description() : std::string();
    if (!Paso([&] {
            // A view of the program's own that the database lacks will be
            // missing at the next try too: the operator is told what and how
            // it is created.
            if (const auto aviso = data::avisoObjetoFaltante(db_.gCnn, descripcion, db_.gServidor, db_.gDBName))
                ui::dialogs().msgBox(*aviso, vb::Critical, data::TituloObjetosPropios);
            else
                ui::dialogs().msgBox("Se ha detectado un error durante la generacion del reporte...\r\n" + descripcion +
                                         "\r\n\r\nPor favor, vuelva a intentarlo",
                                     vb::Critical, "Aviso al operador");
        }))
        return;
    // On a file that moved under the build nothing reaches the file any
    // more: its box was the one above.
    BorraFilasPuesto(db_.gCnn.workCut() || movida_);
    Paso([] { ui::noticeDisplay().CartelCerrar(); });
    terminada_ = true;
}

} // namespace ledger
