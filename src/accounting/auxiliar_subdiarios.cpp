// The subdiary journal in two columns: for every entry of one subdiary within
// a range of dates, its debit and credit lines side by side in the logged-in
// user's rows of AUX_SUBDIARIOS, one row per pair. The whole build is one
// transaction on the shared connection, with progress and a cancel button in
// the notice window.
#include "accounting/lbc_asiento.h"

#include "accounting/asiento_comun.h"
#include "data/db_dll.h"
#include "data/login_values.h"
#include "platform/adodb/recordset.h"
#include "platform/errors/msgbox_codes.h"
#include "platform/runtime/conversions.h"
#include "platform/runtime/format.h"
#include "platform/runtime/strings.h"
#include "platform/ui/dialog_service.h"
#include "platform/ui/notice_display.h"
#include "platform/utility/dll_funciones.h"

using namespace asiento;

namespace {

const char *const Avance = "Generando el Reporte";

long Lineas(adodb::Recordset &lado)
{
    if (Vacio(lado))
        return 0;
    lado.moveLast();
    const long cuantas = lado.recordCount();
    lado.moveFirst();
    return cuantas;
}

rt::Variant Campo(adodb::Recordset &rs, const char *nombre)
{
    return funciones().ValorCampo(rs[nombre].value());
}

// Account, its description and amount of one side's line into the row's
// columns of that side ("_D" or "_H").
void EscribeLado(adodb::Recordset &aux, adodb::Recordset &linea, const std::string &lado)
{
    const rt::Variant cuenta = Campo(linea, "Cuenta");
    aux["cuenta" + lado] = cuenta;
    aux["descripcion" + lado] = funciones().ValorCampo(db().DatosTabla(
        "MA_CUENTAS", cuenta.toString(), "DESCRIPCION", "CODIGO", rt::Variant(std::int32_t(8)), {}, true, false));
    aux["importe" + lado] = linea["Importe"].value();
}

} // namespace

void Lbc_Asiento::GeneraAuxiliarSubdiarios(std::string &Fecha_Desde, const std::string &Fecha_Hasta,
                                           const std::string &TipoSub, const std::optional<rt::Variant> &EsArchivoLegal)
{
    DB_Dll &d = db();
    ui::NoticeDisplay &aviso = ui::noticeDisplay();
    const std::string titulo = EsArchivoLegal && *EsArchivoLegal == rt::Variant(true)
                                   ? "Archivo Legal de Información"
                                   : "Generando Reporte de Subdiarios";
    const std::string usuario = data::loginValues().gUsuarioLogeado;
    const std::string subdiario = Texto(rt::Trim(TipoSub));

    bool ventana = false;
    bool puntero = false;
    bool abierta = false;
    rt::StepRunner run = Dialogo("GeneraAuxiliarSubdiarios");
    // Leaving after an error gives the build up: the user's earlier rows come
    // back, and nothing of the build stays on screen.
    auto abandona = [&] {
        if (abierta)
            d.gCnn.rollbackTrans();
        if (ventana)
            aviso.CartelCerrar();
        if (puntero)
            funciones().PunteroEspera(false);
    };

    adodb::Recordset asientos;
    adodb::Recordset aux;
    run([&] {
        d.gCnn.beginTrans();
        abierta = true;
    });
    run([&] {
        d.gCnn.execute("DELETE AUX_SUBDIARIOS WHERE RTRIM(LTRIM(USUARIO)) = " + Texto(rt::Trim(usuario)), nullptr, -1);
    });
    if (rt::Trim(Fecha_Desde).empty())
        Fecha_Desde = "01/01/1990";
    run([&] {
        Abrir(asientos,
              "SELECT DISTINCT Periodo,[MES_OPERATIVO],[NUMERO ASIENTO] FROM MV_ASIENTOS WHERE RTRIM(LTRIM(TIPO_REG)) "
              "= " +
                  subdiario + " AND FECHA >= " + funciones().FechaSQL(rt::Variant(Fecha_Desde)) + " AND FECHA <= " +
                  funciones().FechaSQL(rt::Variant(Fecha_Hasta)) + " ORDER BY [MES_OPERATIVO],[NUMERO ASIENTO]",
              adodb::CursorType::Dynamic, adodb::LockType::ReadOnly);
    });
    run([&] { Abrir(aux, "SELECT * FROM AUX_SUBDIARIOS"); });
    bool sinAsientos = false;
    run([&] { sinAsientos = Vacio(asientos); });
    if (!run)
        return abandona();
    if (sinAsientos) {
        run([&] { d.gCnn.commitTrans(); });
        if (!run)
            abandona();
        return;
    }

    run([&] {
        aviso.CartelInicio(titulo, true);
        ventana = true;
    });
    run([&] {
        funciones().PunteroEspera(true);
        puntero = true;
    });

    bool fin = false;
    while (run && !fin) {
        run([&] { fin = asientos.eof(); });
        if (!run || fin)
            break;
        std::string periodo, mes, numero, linea2;
        run([&] {
            periodo = asientos["Periodo"].value().toString();
            mes = asientos["Mes_Operativo"].value().toString();
            numero = asientos["numero asiento"].value().toString();
            linea2 = rt::Format(rt::Variant(mes), "0000") + "-" + rt::Format(rt::Variant(numero), "0000000");
        });
        bool cancelado = false;
        run([&] { aviso.CartelMostrar(cancelado, rt::Variant(Avance), rt::Variant(linea2)); });
        if (run && cancelado) {
            aviso.Siempre_Visible(false);
            if (ui::dialogs().msgBox("¿Realmente desea abortar el proceso?", vb::YesNo + vb::Question, {}) == vb::Yes)
                break;
            // Reopening the window is what clears the pressed cancel button.
            aviso.CartelCerrar();
            aviso.CartelInicio(titulo, true);
            aviso.CartelMostrar(cancelado, rt::Variant(std::string(Avance) + " "), rt::Variant(linea2));
            aviso.Siempre_Visible(true);
        }

        adodb::Recordset debe;
        adodb::Recordset haber;
        std::string lineas;
        run([&] {
            lineas = "SELECT * FROM MV_ASIENTOS WHERE RTRIM(LTRIM(TIPO_REG)) = " + subdiario +
                     " AND [NUMERO ASIENTO] = " + Entero(rt::Variant(numero)) +
                     " AND MES_OPERATIVO = " + Entero(rt::Variant(mes)) +
                     " AND RTRIM(LTRIM(PERIODO)) = " + Entero(rt::Variant(periodo));
        });
        run([&] {
            Abrir(debe, lineas + " AND [DEBE-HABER] = 'D' ORDER BY CUENTA", adodb::CursorType::Dynamic,
                  adodb::LockType::ReadOnly);
        });
        run([&] {
            Abrir(haber, lineas + " AND [DEBE-HABER] = 'H' ORDER BY CUENTA", adodb::CursorType::Dynamic,
                  adodb::LockType::ReadOnly);
        });
        long nDebe = 0, nHaber = 0;
        run([&] { nDebe = Lineas(debe); });
        run([&] { nHaber = Lineas(haber); });
        // The longer side leads and gives the row's header; debit when even.
        const bool guiaDebe = nDebe >= nHaber;
        adodb::Recordset &guia = guiaDebe ? debe : haber;
        adodb::Recordset &otro = guiaDebe ? haber : debe;
        bool quedan = false;
        run([&] { quedan = HayFila(guia); });
        while (run && quedan) {
            run([&] {
                aux.addNew();
                aux["Usuario"] = rt::Variant(usuario);
                aux["Periodo"] = rt::Variant(Numero(Campo(guia, "Periodo")));
                aux["Mes_Operativo"] = rt::Variant(Numero(Campo(guia, "Mes_Operativo")));
                aux["numero asiento"] = guia["numero asiento"].value();
                aux["fecha"] =
                    guiaDebe ? Campo(guia, "fecha") : rt::Variant(rt::Format(guia["fecha"].value(), "dd/mm/yy"));
                aux["TC"] = Campo(guia, "TC");
                aux["Sucursal"] = Campo(guia, "Sucursal");
                aux["Numero"] = Campo(guia, "Numero");
                aux["Letra"] = Campo(guia, "Letra");
                aux["CabImporte"] = guia["CabImporte"].value();
                aux["concepto"] = Campo(guia, "Detalle");
                EscribeLado(aux, guia, guiaDebe ? "_D" : "_H");
                if (HayFila(otro)) {
                    EscribeLado(aux, otro, guiaDebe ? "_H" : "_D");
                    otro.moveNext();
                }
                aux.update();
            });
            // A row whose save was passed over is dropped, so that the next row starts clean.
            if (run && aux.state() == adodb::ObjectState::Open && aux.editMode() != adodb::EditMode::None)
                aux.cancelUpdate();
            run([&] { guia.moveNext(); });
            run([&] { quedan = HayFila(guia); });
        }
        d.CierraRecordset(debe);
        d.CierraRecordset(haber);
        run([&] { asientos.moveNext(); });
    }
    if (!run)
        return abandona();

    run([&] {
        funciones().PunteroEspera(false);
        puntero = false;
    });
    run([&] {
        aviso.CartelCerrar();
        ventana = false;
    });
    run([&] {
        d.gCnn.commitTrans();
        abierta = false;
    });
    if (!run)
        abandona();
    d.CierraRecordset(asientos);
    d.CierraRecordset(aux);
}
