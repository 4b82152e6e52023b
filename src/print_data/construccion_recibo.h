// ConstruccionRecibo: one run of the receipt print builder. The run state
// (listings, counts, flags, accounts, totals) lives here for one receipt;
// each section is a method and each statement a step of one StepRunner, so
// that Retry, Ignore and Abort act on the statement that failed.
#pragma once

#include "platform/adodb/recordset.h"
#include "platform/errors/step_runner.h"
#include "platform/runtime/currency.h"
#include "print_data/pedido_recibo.h"

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <map>
#include <string>
#include <vector>

namespace adodb {
class WritesBetweenBoxes;
}

namespace IMP_Recibos {

// `valor` equal, ignoring case, to one of `codigos`; nothing is trimmed.
bool EsUnoDe(const std::string &valor, std::initializer_list<const char *> codigos);

class ConstruccionRecibo
{
public:
    // `Formulas` receives the receipt report's formula texts (element 0 is
    // never written).
    ConstruccionRecibo(const printdata::PedidoRecibo &pedido, std::vector<std::string> &Formulas);
    // The receipt from its parts kept apart, as the routine's long form takes it.
    ConstruccionRecibo(const std::string &TC, const std::string &Sucursal, const std::string &Numero,
                       const std::string &Letra, const std::string &Cuenta, std::vector<std::string> &Formulas,
                       std::int32_t CopiasPorPagina, std::int32_t ItemsPorPagina);
    virtual ~ConstruccionRecibo();

    // True when the run reached its end: every step ran or the operator
    // answered Ignore to its box. False when another answer ended it or a
    // failed commit dropped its writes. The run's writes are one
    // transaction, committed before any box (adodb::WritesBetweenBoxes).
    bool Ejecuta();
    // The run's writes were dropped with a failed commit and the operator
    // answered Retry: the receipt is to be built again from its start.
    bool Repetir() const { return repetir_; }

    // Running totals of the applied vouchers.
    rt::Currency TotalImporteCpte() const { return totalImporteCpte_; }
    rt::Currency TotalAplicado() const { return totalAplicado_; }
    rt::Currency TotalSaldo() const { return totalSaldo_; }
    // Running totals of the means-of-payment step, and its concept.
    rt::Currency TotalMediosPago() const { return totalMediosPago_; }
    rt::Currency TotalRetSUSS() const { return totalRetSUSS_; }
    rt::Currency TotalRetOtras() const { return totalRetOtras_; }
    rt::Currency TotalRetIVA() const { return totalRetIVA_; }
    rt::Currency TotalRetIBrutos() const { return totalRetIBrutos_; }
    rt::Currency TotalRetGanancias() const { return totalRetGanancias_; }
    rt::Currency TotalDescuentos() const { return totalDescuentos_; }
    const std::string &Concepto() const { return concepto_; }
    // What the receipt's payments leave over after the applied vouchers.
    rt::Currency Anticipo() const;

protected:
    // Moves a listing to its next row; every loop over a listing moves through here.
    virtual void MueveSiguiente(adodb::Recordset &rs);

private:
    int Maneja(const rt::Error &e);
    void GuardaFila();

    // Sections, in the order they run; true when the run reached its end.
    bool Secciones();
    void CierraRecordsets();
    void LeeConfiguracion();
    void LeeCuentas();
    void BorraFilasPuesto();
    void AbreTablaTrabajo();
    void AbreListados();
    void RecorreFilas();

    // One row of the loop and its parts.
    void AgregaFila();
    // The origin voucher's parts as the applied listing stores them.
    struct Origen
    {
        std::string sucursal, numero, letra;
        std::string id() const;
    };
    void LlenaAplicado();
    void MetodoA(const std::string &tipo, const Origen &origen);
    void MetodoB(const std::string &tipo, const Origen &origen);
    void LeeSaldo(const std::string &tipo, const Origen &origen, const std::string &cierre);
    void SumaTotales();
    void PasoMedioPago();
    enum class Clase { Ninguna, RO, RI, RB, RG, Descuento, Efectivo, ChequeBanco, Tarjeta, DC };
    Clase ClaseDeLinea(const std::string &cuentaLinea, bool propia, std::string &descripcion);
    void SumaRetencion(Clase clase, const std::string &cuentaLinea);
    void ImporteMoneda();
    void ImportesSimples();
    void LineaChequeBanco(const std::string &descripcion);
    void LineaTarjeta(const std::string &descripcion);
    void AvanzaListados();

    // Sections after the row loop.
    void AgregaRelacionados();
    void LlenaPagina();
    void AgregaCopias();
    void RetencionesCabecera();
    bool AbreCabecera();
    void EscribeFormulas();

    // Helpers over the current look-up and the row being written.
    void Consulta(const std::string &sql);
    void Escribe(const char *columna, const std::function<std::string()> &valor);
    std::string Leido(adodb::Recordset &rs, const char *columna);
    std::string FiltroCuenta() const;
    std::string FilasDelRecibo() const;
    std::string Texto(const std::string &valor) const;
    long Cuenta(adodb::Recordset &rs);
    bool HayFila(adodb::Recordset &rs) const;
    void Avanza(adodb::Recordset &rs);

    // The request, and where the formula texts go.
    const printdata::PedidoRecibo pedido_;
    std::vector<std::string> &Formulas_;

    // Run state.
    rt::StepRunner run_;
    // The run's writes, while it runs; a failed commit dropped some of them.
    adodb::WritesBetweenBoxes *escrituras_ = nullptr;
    bool perdida_ = false;
    bool repetir_ = false;
    std::string tipoSQL_;       // the receipt's type code as it enters statements
    std::string idComprobante_; // the receipt id's text, as the request holds it
    bool incluirCuitLibrador_ = false;
    std::string cuentaIVA_, cuentaIB_, cuentaGanancias_, cuentaDescuento_;
    adodb::Recordset aux_;                           // the work table, rows added through it
    adodb::Recordset aplicados_;                     // the applied-voucher listing
    adodb::Recordset asientos_;                      // the entry listing
    adodb::Recordset consulta_;                      // the last look-up
    adodb::Recordset relacionados_;                  // the related-voucher listing
    adodb::Recordset cabecera_;                      // the receipt's own header
    std::vector<const adodb::Recordset *> agotados_; // listings ended by an ignored failed move
    long cantAplicados_ = 0;
    long cantAsientos_ = 0;
    bool aplicadosGuian_ = true; // which listing drives the row loop
    // Each applied voucher type's SISTEMA, as read.
    std::map<std::string, std::string> sistemas_;
    rt::Currency totalImporteCpte_;
    rt::Currency totalAplicado_;
    rt::Currency totalSaldo_;
    std::string concepto_;
    rt::Currency totalMediosPago_;
    rt::Currency totalRetSUSS_;
    rt::Currency totalRetOtras_;
    rt::Currency totalRetIVA_;
    rt::Currency totalRetIBrutos_;
    rt::Currency totalRetGanancias_;
    rt::Currency totalDescuentos_;
};

} // namespace IMP_Recibos
