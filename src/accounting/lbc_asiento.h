// Lbc_Asiento: the accounting rules an entry-posting form consults before it
// numbers or posts a voucher or an entry: fiscal years and their state,
// operating dates, voucher letters and numbers, duplicates, subdiaries and
// their summary entries, entry-number texts, the subdiary journal work table,
// accounts and fixed assets. A form makes its own instance, asks and drops it;
// the only state kept between calls is the current fiscal year.
//
// Parameters follow one convention: a reference the operation writes is a
// plain reference; one it only reads is a const reference; an optional value
// the operation only reads is a std::optional (absent told apart from any
// value); an optional one it writes is a pointer (nullptr: not passed).
// An optional text left out takes its default.
//
// Errors take one of four ways, each operation its own: none (the rt::Error
// reaches the caller, outputs keep what was written), the common error dialog
// under the operation's name (Retry reruns the step, Ignore goes on, any
// other answer returns what was set), a message box (ValidaComprobante), or
// UltimoDiaMes's own search.
#pragma once

#include "platform/runtime/datetime.h"
#include "platform/runtime/variant.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace adodb {
class Recordset;
}

class Lbc_Asiento
{
public:
    // Reads "PERIODO": a missing, empty or non-numeric setting raises type
    // mismatch; a fraction is rounded half to even.
    Lbc_Asiento();

    // 1
    void UltimoAjuste(std::string &fecha, std::string &Periodo, rt::Variant &NroAsiento);
    // 2
    void EjercicioRango(std::string &FhDesde, std::string &FhHasta,
                        const std::optional<rt::Variant> &Periodo = std::nullopt);
    // 3
    rt::Variant EliminaCarNroAsiento(const std::string &QueAsiento,
                                     const std::optional<rt::Variant> &Tipo = std::nullopt,
                                     const std::optional<rt::Variant> &Char = std::nullopt);
    // 4
    bool ValidaFechaSubdiario(const std::string &fecha, const std::string &Subdiario);
    // 5
    bool ValidaSubdiarioTC(const std::string &Subdiario, const std::string &TC);
    // 6
    void DatosComprobante(const std::string &TC, std::string &Suc, std::string &Nro, std::string &L,
                          const std::string &Uneg = {});
    // 7
    std::string DeterminaLetra(const std::string &COND_IVA_CLIEN);
    // 8
    bool ValidaComprobante(const std::string &TC, const std::string &Sucursal, std::string &Numero,
                           const std::string &Letra, std::string &mensaje, std::string *MesOP = nullptr,
                           std::string *NroAsiento = nullptr, std::string *FechaAsto = nullptr,
                           const std::string &Cuenta = {}, std::string *PeriodoModif = nullptr);
    // 9
    bool ComprobanteEntrada(const std::string &TC);
    // 10
    bool AsientoResumenAnulado(const std::string &Subdiario, const std::string &NroAsiento_ConFomato);
    // 11
    bool ValidaTCRegistraciones(const std::string &Tipo);
    // 12. `lrcsaux` receives the open recordset (a new one when it holds none).
    bool ExisteEnMVAsientos2(const std::string &TC, const std::string &Suc, const std::string &Nro,
                             const std::string &L, const rt::Variant &TipoReg, const std::string &NroAsiento,
                             const std::string &MesOP, const std::string &Periodo,
                             const std::optional<rt::Variant> &Proveedor = std::nullopt,
                             std::unique_ptr<adodb::Recordset> *lrcsaux = nullptr);
    // 13
    bool ExisteEnMVAsientos(const std::string &TC, const std::string &Suc, const std::string &Nro, const std::string &L,
                            const std::optional<rt::Variant> &Proveedor = std::nullopt,
                            std::unique_ptr<adodb::Recordset> *lrcsaux = nullptr);
    // 14. Always Empty: the answer is in `lHayError` and `mensaje`.
    rt::Variant FechaValidada(const std::string &Campo, std::string &mensaje, bool &lHayError);
    // 15
    std::int32_t UltimoNumeroAsiento(const rt::Variant &Mes, const std::optional<rt::Variant> &Tipo_Reg = std::nullopt,
                                     const std::optional<rt::Variant> &Periodo = std::nullopt);
    // 16
    std::string FormatDisplayNroAsiento(const rt::Variant &NroAsiento, const rt::DateTime &fecha);
    // 17
    std::string FormatNroAsiento(const std::string &Nro_Con_Formato);
    // 18
    std::string FMTNroAsiento(const std::string &NroAsiento);
    // 19. A non-empty `Periodo` becomes the current fiscal year for every later call.
    bool ValidaEstadoPeriodoActual(std::string &mensaje, rt::Variant *lCierre = nullptr,
                                   rt::Variant *lCancelacion = nullptr, rt::Variant *lNoCreado = nullptr,
                                   const std::string &Periodo = {});
    // 20
    rt::DateTime FechaHastaUltimoPeriodo();
    // 21
    bool ValidaRangoFechaEjercicio(const std::string &Fecha_Desde, const std::string &Fecha_Hasta,
                                   const std::optional<rt::Variant> &lPeriodo = std::nullopt);
    // 22. nullptr: the default "-1", the year before the current one.
    bool EjercicioAnteriorCerrado(std::string *QueEjercicio = nullptr);
    // 23
    bool ExistenMovFueraPeriodo(const std::string &Periodo, const std::string &NFecha_Desde,
                                const std::string &NFecha_Hasta);
    // 24
    bool CuentaImputable(const std::string &Cuenta);
    // 25
    void GeneraAuxiliarSubdiarios(std::string &Fecha_Desde, const std::string &Fecha_Hasta, const std::string &TipoSub,
                                  const std::optional<rt::Variant> &EsArchivoLegal = std::nullopt);
    // 26
    std::int16_t UltimoDiaMes(const std::string &Mes, const std::string &Anio);
    // 27
    std::int16_t CalculoDV(const rt::Variant &Cuenta);
    // 28
    std::string UltimoIDBienDeUso();
    // 29. `LRsTmp` is left closed.
    bool ExisteDatosAdicionales(const std::string &Valor_Buscado, adodb::Recordset &LRsTmp);
    // 30
    std::string UltimoIDNovedadBienDeUso(const std::string &CodigoBien);
    // 31
    bool ExisteCuentas(const std::string &Valor_Buscado, rt::Variant *Tipo = nullptr,
                       rt::Variant *NombreLeido = nullptr, rt::Variant *BiendeUso = nullptr,
                       rt::Variant *Ajustable = nullptr);

private:
    std::int16_t PeriodoActual = 0;
};
