// ConstruccionMayores: one run of the ledger builder. It holds its own copy
// of the request (the frame normalises the sellers and the account
// condition in it) and the working values the frame prepares; its methods
// are the build's steps: the frame (construccion_mayores.cpp), the shared
// completion steps (pasos_comunes.cpp) and the bodies of the report kinds
// (one file each).
//
// Every statement is one step of a rt::StepRunner. A tested statement that
// leaves the shared connection's error list non-empty ends the build through
// FinConError; an rt::Error thrown by a step goes to the data-access object's
// error dialog under "GeneraAuxiliarCtaCte", where Retry runs that step again
// and Ignore goes on with the next one. Any other answer ends the build as a
// failure: the workstation's partial rows would otherwise reach the report as
// if they were complete.
#pragma once

#include "ledger_data/pedido_mayores.h"
#include "platform/errors/step_runner.h"
#include "platform/utility/dll_funciones.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

class DB_Dll;
namespace adodb {
class Command;
class Recordset;
class WritesBetweenBoxes;
} // namespace adodb
namespace rt {
class DateTime;
}

namespace ledger {

class ConstruccionMayores
{
public:
    ConstruccionMayores(const PedidoMayores &pedido, std::string clavePuesto);
    ~ConstruccionMayores();
    ConstruccionMayores(const ConstruccionMayores &) = delete;
    ConstruccionMayores &operator=(const ConstruccionMayores &) = delete;

    // Runs the whole build: frame, dispatch on Tipo, close.
    void Genera();
    // What the build leaves for its caller, at whatever step it stopped.
    ResultadoMayores Resultado() const;

    // Working values, set by the frame and read by the kind steps.
    std::string VistaRemitosPendientes;
    std::string ColumnaImporte;
    std::string ColumnaPago;
    std::string CondicionCodigo;
    bool RangoParcial = true;

    // The date ActualizaSaldoCheques takes as today (the computer's date unless
    // a test pins it). Returns the previous clock.
    using Reloj = std::function<rt::DateTime()>;
    static Reloj setReloj(Reloj reloj);

    // Rows of payment delays committed together (500 unless a test sets
    // another count). Returns the previous count.
    static int setFilasPorLote(int filas);

private:
    static rt::DateTime Hoy();

    // Frame.
    void PreparaValores();
    void RangoVendedores();
    void CondicionesCuenta();
    void Despacha();
    void PasosOpcionales(bool conRemitos);
    void QuitaConfidenciales();

    // Kinds.
    void PartidasAbiertas();
    void MovimientosMayor();
    void SaldosCuenta();
    void EstadoAnalitico();
    void CargaComprobantesIva();
    void CargaCobranzasPagos();

    // Steps of the VAT-column statement and of the collections detail.
    void AgregaRemitosIva();
    void CalculaAtrasosCobranzas();
    bool EjecutaComandoYPrueba(adodb::Command &comando);

    // Account balances.
    void ActualizaSaldoActual();
    bool HayAsientosPosteriores();
    std::string SumasPorCuenta(const std::string &fecha, const std::string &cuentas, const std::string &lineas,
                               const char *columnaCuenta) const;
    std::string SaldosPorCuenta(const std::string &fecha, const std::string &lineas, const std::string &filas) const;
    bool SaldosPorLibro(bool &sigue);
    bool SinProformas() const;
    std::string ClausulaProformas() const;

    // A statement over the lines an account statement counts, each by the
    // side, amount and date it counts by (an opening entry by what it adds
    // beyond the closing it re-opens, a closing never re-opened at its day's
    // last second), named MV_ASIENTOS: `cabeza` up to FROM, `uniones` what follows
    // the lines' name, `condicion` the WHERE condition, `cola` what follows it
    // (GROUP BY), of the account as a whole or of one business unit: the
    // ledger's other lines and the opening and closing lines, each part on
    // its own or both; and each account's balance before the period by them
    // on its balance row.
    static std::string LineasDelLibro(const std::string &cabeza, const std::string &uniones,
                                      const std::string &condicion, const std::string &cola);
    static std::string AperturasDelEstado(const std::string &cabeza, const std::string &uniones,
                                          const std::string &condicion, const std::string &cola, bool porUnidad);
    static std::string SobreLineasDelEstado(const std::string &cabeza, const std::string &uniones,
                                            const std::string &condicion, const std::string &cola, bool porUnidad);
    bool AperturasAntes(const std::string &desde);
    std::string SumasAnteriores(const std::string &desde, bool conAperturas) const;
    bool SaldosAnteriores(const std::string &desde);

    // Shared completion steps.
    // The date literals of the request's bounds, as one step; false when the build ends.
    bool FechasLimite(std::string &desde, std::string &hasta);
    // The ledger line's own DETALLE into the workstation's rows (only those
    // without one when `soloVacios`).
    bool CompletaDetalle(bool soloVacios);
    void ActualizaSaldoCheques();
    void AsignaUsuario();
    void AsignaVendedorCuenta();
    void LimpiaVendedor();
    void AgregaRemitosPendientes();
    void SumaRemitosPendientes();
    void AgregaDetalleArticulos();
    void AgregaDetalleCobranzas();
    void FinConError();
    bool LeeGranParte();

    // Step machinery.
    // The writes a step keeps open in batches, while it runs: the error
    // handler asks its box through them (nothing open while a box waits).
    class EscriturasDelPaso
    {
    public:
        EscriturasDelPaso(adodb::WritesBetweenBoxes *&destino, adodb::WritesBetweenBoxes &escrituras)
            : destino_(destino)
        {
            destino_ = &escrituras;
        }
        ~EscriturasDelPaso() { destino_ = nullptr; }
        EscriturasDelPaso(const EscriturasDelPaso &) = delete;
        EscriturasDelPaso &operator=(const EscriturasDelPaso &) = delete;

    private:
        adodb::WritesBetweenBoxes *&destino_;
    };
    int Maneja(const rt::Error &e);
    bool Paso(const std::function<void()> &paso);
    bool EjecutaYPrueba(const std::string &sql);
    bool Aviso(const std::string &linea);
    bool AvisoSiempre(const std::string &l1, const std::string &l2, const std::string &l3);
    void Abandona();
    void BorraFilasPuesto(bool silencioso);
    bool Sigue() const { return !terminada_; }

    // Values as statement text.
    std::string Texto(const std::string &valor) const;     // 'valor', apostrophes doubled
    std::string TextoProc(const std::string &valor) const; // "'valor'" for procedure arguments
    std::string Fecha(const std::string &fecha) const;     // the date literal of a typed date
    std::string Clave() const { return Texto(puesto_); }
    std::string ClaveRecortada() const;
    bool EsCompras() const;
    bool HayRangoVendedores() const;
    bool UnVendedor() const;
    std::string Unidad() const;

    PedidoMayores p_;
    // The account condition after "CODIGO" in the statement that lists the
    // build's accounts from MA_CUENTAS.
    std::string condicionLista_;
    bool huboError_ = false;
    std::string puesto_;
    DB_Dll &db_;
    Dll_Funciones fn_;
    adodb::WritesBetweenBoxes *escrituras_ = nullptr;
    rt::StepRunner run_;
    bool terminada_ = false;
    // The file moved under the build, seen as its reads ended: nothing reaches
    // the file any more, so the leaving deletes ask nothing.
    bool movida_ = false;
    // The balance probe stays open until the build ends.
    std::unique_ptr<adodb::Recordset> sondeo_;
    std::optional<bool> porLibro_; // the balances' source, once decided
    // The rows listed from the ledger took their balance as they went in: on
    // the ledger path only the per-account rows are left to the balance step,
    // on the current-balance view's path none.
    bool saldosEnFilas_ = false;
};

} // namespace ledger
