// The frame of the receipt print builder: setting, accounts, the work table,
// the two listings and the row loop that pairs them.
#include "print_data/construccion_recibo.h"

#include "data/db_dll.h"
#include "data/login_values.h"
#include "platform/adodb/constants.h"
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

int Manejador(const rt::Error &e)
{
    // A refused statement and error 401 are passed over without a word, as
    // the routine always did; everything else is the operator's to decide.
    if (e.number() == 401 || e.number() == adodb::errnum::ErrorsInCommand)
        return vb::Ignore;
    return ModGlobal::ManejaError(e, std::string(Rutina));
}

// The build's writes as one transaction of the shared connection: the
// workstation's rows go to the file in one commit instead of one per row, and
// a build cut off before its end (the program ending on a lost connection, an
// error no step handles, a failed commit) leaves the work table as it found
// it. When a transaction is open on the connection already, the build's
// writes are part of it, as each statement of the build always was.
class TransaccionPropia
{
public:
    explicit TransaccionPropia(adodb::Connection cnn) : cnn_(std::move(cnn))
    {
        try {
            cnn_.beginTrans();
            abierta_ = true;
        } catch (const std::exception &) {
            // Without one of its own each row commits by itself.
        }
    }
    ~TransaccionPropia()
    {
        if (!abierta_)
            return;
        try {
            cnn_.rollbackTrans();
        } catch (const std::exception &) {
            // A connection that cannot roll back has lost the transaction already.
        }
    }
    TransaccionPropia(const TransaccionPropia &) = delete;
    TransaccionPropia &operator=(const TransaccionPropia &) = delete;

    // Commits; a failure goes to the routine's handler, whose Retry commits
    // again and whose other answers drop the build's writes.
    void confirma()
    {
        while (abierta_) {
            try {
                cnn_.commitTrans();
                abierta_ = false;
            } catch (const rt::Error &e) {
                if (Manejador(e) != vb::Retry)
                    return;
            }
        }
    }

private:
    adodb::Connection cnn_;
    bool abierta_ = false;
};

} // namespace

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
    : pedido_(pedido), Formulas_(Formulas), run_(Manejador)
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
    // A run ended by the operator's answer keeps the rows it stored, as a run
    // always has; a row still being written is dropped when the work table's
    // recordset closes.
    TransaccionPropia propia(DB_Dll::shared().gCnn);
    const bool completa = Secciones();
    CierraRecordsets();
    propia.confirma();
    return completa;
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
        incluirCuitLibrador_ =
            rt::SameText(ModGlobal::Cfg("IncluirCuitLibrador", aux, "DATOS"), "SI");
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
        DB_Dll::shared().EjecutaConsultaSQL("DELETE AUX_MV_CPTE WHERE USUARIO = " +
                                            Texto(data::loginValues().gPuesto));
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
        run_([&] { aux_.update(); });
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
    ConstruccionRecibo construccion(pedido, Formulas);
    return construccion.Ejecuta();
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
