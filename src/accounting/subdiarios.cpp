// Subdiaries and their summary entries: which voucher types a subdiary
// registers, whether a date is still open in a subdiary (no summary entry in
// force covers it), and whether a summary entry has been reversed.
#include "accounting/lbc_asiento.h"

#include "accounting/asiento_comun.h"
#include "data/db_dll.h"
#include "platform/adodb/recordset.h"
#include "platform/errors/error.h"
#include "platform/errors/msgbox_codes.h"
#include "platform/runtime/conversions.h"
#include "platform/runtime/strings.h"
#include "platform/ui/dialog_service.h"

using namespace asiento;

// Answers true when no row of MV_CONTROL_AS_RES for this subdiary and the current period both
// covers the date and is marked not annulled. Both the stored code and the argument are trimmed,
// so padded codes still match. For example, a row from 1 March to 31 March with Anulado 0 makes 15
// March answer false; the same row with Anulado 1 or Null lets it answer true.
bool Lbc_Asiento::ValidaFechaSubdiario(const std::string &fecha, const std::string &Subdiario)
{
    adodb::Recordset rs;
    Abrir(rs, "SELECT * FROM MV_CONTROL_AS_RES WHERE RTRIM(LTRIM(SUBDIARIO)) = " + Texto(rt::Trim(Subdiario)) +
                  " AND PERIODO = " + std::to_string(PeriodoActual));
    // With no summary entry for the subdiary, every date is open and nothing more is read.
    if (Vacio(rs)) {
        db().CierraRecordset(rs);
        return true;
    }
    // The date is converted once; both bounds of each row count as inside it.
    const rt::DateTime dia = Fecha(rt::Variant(fecha));
    while (!rs.eof()) {
        const rt::Variant anulado = rs["Anulado"].value();
        // Only a summary entry known to be in force closes its dates: a Null mark blocks nothing.
        if (dia >= Fecha(rs["Fecha_Desde"].value()) && dia <= Fecha(rs["Fecha_Hasta"].value()) && !anulado.isNull() &&
            !rt::CBool(anulado)) {
            db().CierraRecordset(rs);
            return false;
        }
        rs.moveNext();
    }
    db().CierraRecordset(rs);
    return true;
}

// Reads the voucher types registered for the subdiary and answers true at the first one whose
// trimmed TC equals the trimmed argument under Igual; with no match or no rows it stays false.
bool Lbc_Asiento::ValidaSubdiarioTC(const std::string &Subdiario, const std::string &TC)
{
    bool resultado = false;
    rt::StepRunner run = Dialogo("ValidaSubdiarioTC");
    adodb::Recordset rs;
    run([&] {
        Abrir(rs,
              "SELECT * FROM MA_SUBDIARIOSCOMPROBANTES WHERE RTRIM(LTRIM(SUBDIARIO)) = " + Texto(rt::Trim(Subdiario)));
    });
    run([&] {
        const std::string tipo = rt::Trim(TC);
        while (!rs.eof()) {
            if (Igual(rt::Trim(funciones().ValorCampo(rs["TC"].value()).toString()), tipo)) {
                resultado = true;
                // Leaves only this step: resultado is already true, and the recordset is closed
                // below.
                return;
            }
            rs.moveNext();
        }
    });
    db().CierraRecordset(rs);
    return resultado;
}

// True when at least one row of MA_SUBDIARIOSCOMPROBANTES, in any subdiary, has this TC. Here the
// stored TC is compared untrimmed.
bool Lbc_Asiento::ValidaTCRegistraciones(const std::string &Tipo)
{
    bool resultado = false;
    rt::StepRunner run = Dialogo("ValidaTCRegistraciones");
    adodb::Recordset rs;
    run([&] { AbrirPropia(rs, "SELECT TC FROM MA_SUBDIARIOSCOMPROBANTES WHERE TC=" + Texto(rt::Trim(Tipo))); });
    run([&] { resultado = !rs.eof(); });
    db().CierraRecordset(rs);
    return resultado;
}

// Takes a formatted entry number: the part before the dash is matched against the month of
// FECHA_DESDE, the part after it against ID. For example, "3-125" looks for ID 125 in month 3 of
// the current period.
bool Lbc_Asiento::AsientoResumenAnulado(const std::string &Subdiario, const std::string &NroAsiento_ConFomato)
{
    bool resultado = false;
    rt::StepRunner run = Dialogo("AsientoResumenAnulado");
    adodb::Recordset rs;
    std::string sql;
    run([&] {
        // "MM-NNNNNNN": without the dash there is no number to look for.
        const std::vector<std::string> partes = rt::Split(NroAsiento_ConFomato, "-");
        // A number with more dashes uses only its first two parts.
        if (partes.size() < 2)
            throw rt::Error::runtime(rt::errnum::SubscriptOutOfRange);
        sql = "SELECT * FROM MV_CONTROL_AS_RES WHERE SUBDIARIO=" + Texto(rt::Trim(Subdiario)) +
              " AND ID=" + Entero(rt::Variant(partes[1])) +
              " AND MONTH(FECHA_DESDE) = " + Entero(rt::Variant(partes[0])) +
              " AND PERIODO = " + std::to_string(PeriodoActual);
    });
    run([&] { Abrir(rs, sql); });
    run([&] {
        // No matching entry answers false, with no message.
        if (rs.eof())
            return;
        // Only an entry marked annulled warns the user and answers true. Unlike
        // ValidaFechaSubdiario, SUBDIARIO is compared here without trimming the stored column.
        if (Verdadero(rs["Anulado"].value())) {
            ui::dialogs().msgBox("Este Asiento Resumen ya fue Contrasentado!!!", vb::OKOnly + vb::Critical, {});
            resultado = true;
        }
    });
    db().CierraRecordset(rs);
    return resultado;
}
