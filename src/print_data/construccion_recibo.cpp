// The frame of the receipt print builder: setting, accounts, the work table,
// the two listings and the row loop that pairs them.
#include "print_data/construccion_recibo.h"

#include "data/db_dll.h"
#include "data/login_values.h"
#include "platform/adodb/constants.h"
#include "platform/adodb/writes_between_boxes.h"
#include "platform/errors/msgbox_codes.h"
#include "platform/runtime/conversions.h"
#include "platform/runtime/strings.h"
#include "platform/runtime/variant.h"
#include "platform/utility/dll_funciones.h"
#include "print_data/cuentas_retencion.h"
#include "services/clave_comprobante.h"
#include "services/config_store.h"
#include "services/maneja_error.h"

#include <algorithm>

namespace IMP_Recibos {

namespace {

constexpr const char *Rutina = "GeneraAuxiliarRecibo_PagoCobranza";

// EjecutaConsultaSQL keeps a statement's failure in the connection's list
// instead of raising it; raised here, it reaches the routine's handler as the
// failure of any other statement does.
void FalloRegistrado(const DB_Dll &db)
{
    const adodb::Errors &errores = db.gCnn.errors();
    if (errores.empty())
        return;
    const adodb::Error &fallo = errores.item(0);
    throw rt::Error(fallo.number(), fallo.description(), fallo.source());
}

} // namespace

// The build's writes are transactions of the shared connection, never open
// while a box waits (adodb::WritesBetweenBoxes): the handler commits what the
// build wrote before it asks (an Abort keeps it, as it always did) and begins
// again when the build goes on.
int ConstruccionRecibo::Maneja(const rt::Error &e)
{
    // Error 401 goes on with the next statement without a word, as the
    // routine always did. Every other failure, a statement the database
    // refused among them, is told, and the operator decides.
    if (e.number() == 401)
        return vb::Ignore;
    const auto caja = [](const rt::Error &fallo) { return ModGlobal::ManejaError(fallo, std::string(Rutina)); };
    if (!escrituras_)
        return caja(e);
    const int respuesta = escrituras_->ask(e, caja);
    if (escrituras_->lost()) {
        // What the build wrote is gone, the deletion of the old rows with
        // it: going on, even past an Ignore, could only leave part of a
        // receipt beside the rows the lost writes replaced. Retry builds it
        // again from its start; any other answer ends it as a failure. A
        // file that moved under the receipt is not opened again before the
        // receipt ends: Retry could only meet the same loss.
        repetir_ = respuesta == vb::Retry && !DB_Dll::shared().gCnn.workCut();
        perdida_ = true;
        return vb::Abort;
    }
    return respuesta;
}

// A row of the work table stored. When the store failed and the operator
// answered Ignore, the row is dropped from the recordset: the next row's
// addNew would store it again (and meet the same failure) before its own.
void ConstruccionRecibo::GuardaFila()
{
    bool guardada = false;
    run_([&] {
        aux_.update();
        guardada = true;
    });
    if (guardada || !run_)
        return;
    try {
        aux_.cancelUpdate();
    } catch (const std::exception &) {
        // No row was pending: nothing to drop.
    }
}

std::string ConstruccionRecibo::Origen::id() const
{
    return ModGlobal::ClaveComprobante::DePartes({}, sucursal, numero, letra).Texto();
}

bool EsUnoDe(const std::string &valor, std::initializer_list<const char *> codigos)
{
    for (const char *c : codigos)
        if (rt::SameText(valor, c))
            return true;
    return false;
}

ConstruccionRecibo::ConstruccionRecibo(const printdata::PedidoRecibo &pedido, std::vector<std::string> &Formulas)
    : pedido_(pedido), Formulas_(Formulas), run_([this](const rt::Error &e) { return Maneja(e); })
{
    tipoSQL_ = Dll_Funciones().NormalizaCodigo(rt::Trim(pedido_.Recibo.TC()), 4);
    idComprobante_ = pedido_.Recibo.Texto();
}

ConstruccionRecibo::ConstruccionRecibo(const std::string &TC, const std::string &Sucursal, const std::string &Numero,
                                       const std::string &Letra, const std::string &Cuenta,
                                       std::vector<std::string> &Formulas, std::int32_t CopiasPorPagina,
                                       std::int32_t ItemsPorPagina)
    : ConstruccionRecibo(printdata::PedidoRecibo{ModGlobal::ClaveComprobante::DePartes(TC, Sucursal, Numero, Letra),
                                                 Cuenta, CopiasPorPagina, ItemsPorPagina},
                         Formulas)
{
}

ConstruccionRecibo::~ConstruccionRecibo()
{
    CierraRecordsets();
}

void ConstruccionRecibo::CierraRecordsets()
{
    DB_Dll &db = DB_Dll::shared();
    for (adodb::Recordset *rs : {&cabecera_, &relacionados_, &consulta_, &asientos_, &aplicados_, &aux_})
        db.CierraRecordset(*rs);
}

bool ConstruccionRecibo::Ejecuta()
{
    adodb::WritesBetweenBoxes escrituras(DB_Dll::shared().gCnn);
    escrituras_ = &escrituras;
    struct Suelta
    {
        adodb::WritesBetweenBoxes *&e;
        ~Suelta() { e = nullptr; }
    } suelta{escrituras_};
    run_([&] { escrituras.begin(); });
    const bool completa = run_ && Secciones();
    CierraRecordsets();
    run_([&] { escrituras.commit(); });
    return completa && run_ && !perdida_;
}

bool ConstruccionRecibo::Secciones()
{
    LeeConfiguracion();
    LeeCuentas();
    BorraFilasPuesto();
    AbreTablaTrabajo();
    AbreListados();
    if (!run_)
        return false;
    if (cantAplicados_ == 0 && cantAsientos_ == 0)
        return true;
    aplicadosGuian_ = cantAplicados_ >= cantAsientos_;
    RecorreFilas();
    AgregaRelacionados();
    if (pedido_.ItemsPorPagina != -1)
        LlenaPagina();
    if (pedido_.CopiasPorPagina > 1)
        AgregaCopias();
    RetencionesCabecera();
    EscribeFormulas();
    return !run_.left();
}

void ConstruccionRecibo::LeeConfiguracion()
{
    run_([&] {
        std::string aux;
        incluirCuitLibrador_ = rt::SameText(ModGlobal::Cfg("IncluirCuitLibrador", aux, "DATOS"), "SI");
    });
}

void ConstruccionRecibo::LeeCuentas()
{
    run_([&] {
        cuentaIVA_.clear();
        cuentaIB_.clear();
        cuentaGanancias_.clear();
        cuentaDescuento_.clear();
        const bool cobranza = EsUnoDe(rt::Trim(pedido_.Recibo.TC()), {"CB", "CBFP", "CBCT"});
        ast::CuentasRetencion(cuentaIVA_, cuentaIB_, cuentaGanancias_, cuentaDescuento_, cobranza ? -1 : 0);
    });
}

void ConstruccionRecibo::BorraFilasPuesto()
{
    run_([&] {
        DB_Dll &db = DB_Dll::shared();
        db.EjecutaConsultaSQL("DELETE AUX_MV_CPTE WHERE USUARIO = " + Texto(data::loginValues().gPuesto));
        FalloRegistrado(db);
    });
}

void ConstruccionRecibo::AbreTablaTrabajo()
{
    run_([&] {
        DB_Dll::shared().AbrirRecordset("SELECT TOP 1 * FROM AUX_MV_CPTE ", aux_, nullptr, adodb::CursorType::Dynamic,
                                        adodb::LockType::Optimistic, -1, true);
    });
}

void ConstruccionRecibo::AbreListados()
{
    DB_Dll &db = DB_Dll::shared();
    run_([&] {
        db.AbrirRecordset("SELECT CUENTA,TCO_ORIGEN, IDCOMPROBANTE_ORIGEN, SUM(IMPORTE) AS IMPORTE, TC_PRINT, "
                          "IDCOMPROBANTE_PRINT, SUCURSAL_ORIGEN, NUMERO_ORIGEN, LETRA_ORIGEN From MV_APLICACION "
                          " WHERE TC_PRINT = " +
                              Texto(tipoSQL_) + " AND IDCOMPROBANTE_PRINT = " + Texto(idComprobante_) +
                              " GROUP BY CUENTA, TCO_ORIGEN, IDCOMPROBANTE_ORIGEN, TC_PRINT, IDCOMPROBANTE_PRINT, "
                              "SUCURSAL_ORIGEN, NUMERO_ORIGEN, LETRA_ORIGEN ORDER BY TCO_ORIGEN, IDCOMPROBANTE_ORIGEN",
                          aplicados_, nullptr, adodb::CursorType::ForwardOnly, adodb::LockType::ReadOnly, -1, true);
    });
    run_([&] { cantAplicados_ = Cuenta(aplicados_); });
    // The receipt's lines in the order they were entered: its means of payment
    // print so, and the payment summary's text is the first line's that has one.
    run_([&] {
        db.AbrirRecordset("SELECT * FROM MV_ASIENTOS WHERE TC = " + Texto(tipoSQL_) + " AND SUCURSAL = " +
                              Texto(pedido_.Recibo.Sucursal()) + " AND NUMERO = " + Texto(pedido_.Recibo.Numero()) +
                              " AND LETRA = " + Texto(pedido_.Recibo.Letra()) + " ORDER BY ID",
                          asientos_, nullptr, adodb::CursorType::ForwardOnly, adodb::LockType::ReadOnly, -1, true);
    });
    run_([&] { cantAsientos_ = Cuenta(asientos_); });
}

long ConstruccionRecibo::Cuenta(adodb::Recordset &rs)
{
    // A listing the data-access object could not open counts as empty.
    if (rs.state() != adodb::ObjectState::Open || (rs.bof() && rs.eof()))
        return 0;
    rs.moveLast();
    const long cantidad = rs.recordCount();
    rs.moveFirst();
    return cantidad;
}

bool ConstruccionRecibo::HayFila(adodb::Recordset &rs) const
{
    return rs.state() == adodb::ObjectState::Open && !rs.eof() && !rs.bof() &&
           std::find(agotados_.begin(), agotados_.end(), &rs) == agotados_.end();
}

void ConstruccionRecibo::MueveSiguiente(adodb::Recordset &rs)
{
    rs.moveNext();
}

void ConstruccionRecibo::Avanza(adodb::Recordset &rs)
{
    bool movido = false;
    run_([&] {
        MueveSiguiente(rs);
        movido = true;
    });
    // A failed move that the operator ignored leaves the listing on the row
    // just written: going on would write that row again for ever. The listing
    // ends there instead, as if it had run out; what was written stays.
    if (!movido && run_)
        agotados_.push_back(&rs);
}

void ConstruccionRecibo::RecorreFilas()
{
    adodb::Recordset &guia = aplicadosGuian_ ? aplicados_ : asientos_;
    while (run_) {
        bool hay = false;
        run_([&] { hay = HayFila(guia); });
        if (!hay || !run_)
            break;
        AgregaFila();
        if (HayFila(aplicados_))
            LlenaAplicado();
        SumaTotales();
        if (HayFila(asientos_))
            PasoMedioPago();
        GuardaFila();
        AvanzaListados();
    }
}

void ConstruccionRecibo::AgregaFila()
{
    run_([&] { aux_.addNew(); });
    Escribe("USUARIO", [&] { return data::loginValues().gPuesto; });
    Escribe("TC", [&] { return pedido_.Recibo.TC(); });
    Escribe("IDCOMPROBANTE", [&] { return idComprobante_; });
    run_([&] { aux_["IDCOMPLEMENTO"] = rt::Variant(std::string("0")); });
    Escribe("TIPO", [] { return std::string("1"); });
}

void ConstruccionRecibo::AvanzaListados()
{
    adodb::Recordset &guia = aplicadosGuian_ ? aplicados_ : asientos_;
    adodb::Recordset &otro = aplicadosGuian_ ? asientos_ : aplicados_;
    if (HayFila(guia))
        Avanza(guia);
    if (HayFila(guia) && HayFila(otro))
        Avanza(otro);
}

void ConstruccionRecibo::Consulta(const std::string &sql)
{
    run_([&] {
        DB_Dll &db = DB_Dll::shared();
        db.CierraRecordset(consulta_);
        consulta_ = db.gCnn.execute(sql, nullptr, -1);
    });
}

void ConstruccionRecibo::Escribe(const char *columna, const std::function<std::string()> &valor)
{
    run_([&] { aux_[columna] = rt::Variant(valor()); });
}

std::string ConstruccionRecibo::Leido(adodb::Recordset &rs, const char *columna)
{
    return rt::CStr(Dll_Funciones().ValorCampo(rs[columna]));
}

std::string ConstruccionRecibo::Texto(const std::string &valor) const
{
    return DB_Dll::shared().SQLValue(rt::Variant(valor), "'");
}

std::string ConstruccionRecibo::FiltroCuenta() const
{
    const std::string cuenta = rt::Trim(pedido_.Cuenta);
    if (cuenta.empty())
        return {};
    return " AND CUENTA = " + Texto(cuenta) + " ";
}

bool GeneraRecibo(const printdata::PedidoRecibo &pedido, std::vector<std::string> &Formulas)
{
    // A receipt looks up each applied voucher's lines and applications here
    // and there in a large file, each page once or twice: read page by page
    // into a small cache (adodb.md).
    const adodb::ScatteredReads lecturas(DB_Dll::shared().gCnn);
    const std::vector<std::string> formulas = Formulas;
    for (;;) {
        ConstruccionRecibo construccion(pedido, Formulas);
        if (construccion.Ejecuta())
            return true;
        if (!construccion.Repetir())
            return false;
        Formulas = formulas;
    }
}

bool GeneraAuxiliarRecibo_PagoCobranza(std::string &TC, std::string &Sucursal, std::string &Numero, std::string &Letra,
                                       std::string &Cuenta, std::vector<std::string> &Formulas,
                                       std::int32_t &CopiasPorPagina, std::int32_t &ItemsPorPagina)
{
    return GeneraRecibo(
        {ModGlobal::ClaveComprobante::DePartes(TC, Sucursal, Numero, Letra), Cuenta, CopiasPorPagina, ItemsPorPagina},
        Formulas);
}

} // namespace IMP_Recibos
