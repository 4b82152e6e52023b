// The frame of a ledger build: the working values, the account list, the
// dispatch on the builder kind and the failure handling every step shares.
#include "ledger_data/construccion_mayores.h"

#include "data/db_dll.h"
#include "platform/adodb/connection.h"
#include "platform/adodb/recordset.h"
#include "platform/adodb/writes_between_boxes.h"
#include "platform/errors/msgbox_codes.h"
#include "platform/runtime/conversions.h"
#include "platform/runtime/datetime.h"
#include "platform/runtime/strings.h"
#include "platform/runtime/variant.h"
#include "platform/ui/dialog_service.h"
#include "platform/ui/notice_display.h"
#include "services/config_store.h"
#include "services/settings.h"

namespace ledger {

namespace {

constexpr const char *RutinaErrores = "GeneraAuxiliarCtaCte";
// Four characters of code 255: an open upper seller bound that sorts above
// every stored seller code.
constexpr const char *VendedorMaximo = "\u00FF\u00FF\u00FF\u00FF";
constexpr const char *CuentaMaxima = "999999999999999";

ConstruccionMayores::Reloj &reloj()
{
    static ConstruccionMayores::Reloj r = [] { return rt::DateTime::today(); };
    return r;
}

bool vacio(const std::string &texto)
{
    return rt::Trim(texto).empty();
}

} // namespace

ConstruccionMayores::Reloj ConstruccionMayores::setReloj(Reloj nuevo)
{
    Reloj anterior = reloj();
    reloj() = nuevo ? std::move(nuevo) : Reloj([] { return rt::DateTime::today(); });
    return anterior;
}

rt::DateTime ConstruccionMayores::Hoy()
{
    return reloj()();
}

ConstruccionMayores::ConstruccionMayores(const PedidoMayores &pedido, std::string clavePuesto)
    : p_(pedido), puesto_(rt::Trim(clavePuesto)), db_(DB_Dll::shared()),
      run_([this](const rt::Error &e) { return Maneja(e); })
{
}

// A step that keeps writes open in batches commits them before the box and
// begins again after it (adodb::WritesBetweenBoxes). A batch whose commit
// failed is gone: the build cannot be whole, so it ends as a failed one
// whatever the answer. So does a build whose file moved under it: its
// connection is not opened again before the build ends.
int ConstruccionMayores::Maneja(const rt::Error &e)
{
    const auto caja = [this](const rt::Error &fallo) {
        return db_.TratamientoErrores(fallo, std::nullopt, std::string(RutinaErrores));
    };
    const int respuesta = escrituras_ ? escrituras_->ask(e, caja) : caja(e);
    return (escrituras_ && escrituras_->lost()) || db_.gCnn.workCut() ? vb::Abort : respuesta;
}

ConstruccionMayores::~ConstruccionMayores() = default;

ResultadoMayores ConstruccionMayores::Resultado() const
{
    return {huboError_, p_.IncluirProforma, p_.CondicionCuenta, p_.VendedorDesde, p_.VendedorHasta};
}

void ConstruccionMayores::Genera()
{
    PreparaValores();
    if (!Sigue())
        return;
    adodb::ReadsScope lecturas(db_.gCnn,
                               LeeGranParte() ? adodb::ReadPattern::Sequential : adodb::ReadPattern::Scattered);

    // The workstation's rows of the last build go first, whatever the kind.
    if (!EjecutaYPrueba("DELETE AUX_MAYORES WHERE USUARIO = " + Texto(ClaveRecortada())))
        return;
    if (!EjecutaYPrueba("DELETE AUX_TMP WHERE USUARIO = " + Texto(ClaveRecortada())))
        return;
    if (!EjecutaYPrueba("INSERT INTO AUX_TMP(USUARIO,Cuenta) SELECT " + Clave() +
                        ",CODIGO FROM MA_CUENTAS WHERE CODIGO " + condicionLista_))
        return;

    if (p_.MostrarAvance && !Paso([] { ui::noticeDisplay().CartelInicio("Generando Reporte de Saldos", false); }))
        return;

    Despacha();
    if (!Sigue())
        return;
    QuitaConfidenciales();
    if (!Sigue())
        return;
    // The build's log is written into the file as its reads end, which may
    // be where a move is first seen: the build failed with the file all the same.
    movida_ = lecturas.end();

    if (p_.MostrarAvance)
        Paso([] { ui::noticeDisplay().CartelCerrar(); });
    if (!terminada_ && !huboError_ && movida_)
        FinConError();
}

// A build over the whole ledger or a large part of it reads most of the file
// in index order, through the memory map (docs/performance.md). A build over
// a few accounts reads a few pages of each index, most of them once: mapped,
// each costs a fault at its first touch, dearer than the copy of a read into
// the small cache (kind 2 for 50 customers of a 1,000,000-line ledger took
// 2.36 times the shell mapped, 1.44 times not). The range's lines are counted
// through the account index, up to the threshold only; a count that fails
// leaves the map on, as every build had it.
bool ConstruccionMayores::LeeGranParte()
{
    constexpr long LineasMapa = 200000;
    if (!RangoParcial)
        return true;
    try {
        adodb::Recordset rs =
            db_.gCnn.execute("SELECT COUNT(*) AS LINEAS FROM (SELECT TOP " + std::to_string(LineasMapa) +
                             " CUENTA FROM MV_ASIENTOS with(nolock) WHERE CUENTA " + p_.CondicionCuenta + ") RANGO");
        const bool grande = rt::CLng(rs["LINEAS"].value()) >= LineasMapa;
        rs.close();
        return grande;
    } catch (const std::exception &) {
        return true;
    }
}

void ConstruccionMayores::PreparaValores()
{
    Paso([&] {
        if (!ModGlobal::gUsaFacturaProforma)
            p_.IncluirProforma = false;
    });
    Paso([&] {
        const bool compras = EsCompras();
        VistaRemitosPendientes = compras ? "C_RemitosPendientes" : "V_REMITOSPENDIENTES2";
        // A supplier's voucher lands on the credit side.
        ColumnaImporte = compras ? "[IMPORTE-HABER]" : "[IMPORTE-DEBE]";
        ColumnaPago = compras ? "[IMPORTE-DEBE]" : "[IMPORTE-HABER]";
    });
    Paso([&] { RangoVendedores(); });
    Paso([&] {
        RangoParcial = true;
        const std::string desde = rt::Trim(p_.CuentaDesde);
        std::string aux;
        const std::string clientes = rt::Trim(ModGlobal::Cfg("TituloClientes", aux, "DATOS"));
        aux.clear();
        const std::string proveedores = rt::Trim(ModGlobal::Cfg("TituloProveedores", aux, "DATOS"));
        if (rt::StrComp(desde, clientes, rt::CompareMode::Text) == 0 ||
            rt::StrComp(desde, proveedores, rt::CompareMode::Text) == 0)
            RangoParcial = false;
    });
    Paso([&] { CondicionesCuenta(); });
}

// Both bounds empty: no seller range. One of them empty: the range is open on
// that side. The bounds come back to the caller in the stored code form.
void ConstruccionMayores::RangoVendedores()
{
    if (vacio(p_.VendedorHasta + p_.VendedorDesde))
        return;
    if (vacio(p_.VendedorHasta))
        p_.VendedorHasta = VendedorMaximo;
    // Four blanks sort below every stored code; they are already in stored form.
    const bool desdeAbierto = vacio(p_.VendedorDesde);
    p_.VendedorHasta = fn_.NormalizaCodigo(p_.VendedorHasta, 4);
    p_.VendedorDesde = desdeAbierto ? std::string(4, ' ') : fn_.NormalizaCodigo(p_.VendedorDesde, 4);
}

// The bounds enter untrimmed, as typed, and escaped: the condition is
// statement text, one for each column it follows. A condition the caller
// passes is program text already and names the ledger's column; the account
// list reads MA_CUENTAS, where that column is "codigo".
void ConstruccionMayores::CondicionesCuenta()
{
    if (!p_.CondicionCuenta.empty()) {
        CondicionCodigo = p_.CondicionCuenta;
        condicionLista_ = fn_.ReemplazaCampo(p_.CondicionCuenta, "cuenta", "codigo");
        return;
    }
    const std::string desde = " >= " + Texto(p_.CuentaDesde) + " and ";
    const std::string hasta = " <= " + Texto(vacio(p_.CuentaHasta) ? std::string(CuentaMaxima) : p_.CuentaHasta);
    p_.CondicionCuenta = desde + "Cuenta" + hasta;
    CondicionCodigo = desde + "MA_CUENTAS.Codigo" + hasta;
    condicionLista_ = desde + "codigo" + hasta;
}

void ConstruccionMayores::Despacha()
{
    switch (p_.Tipo) {
    case TipoMayores::PartidasResumidas:
    case TipoMayores::PartidasAnaliticas:
    case TipoMayores::ListadoCobranzas:
        PartidasAbiertas();
        PasosOpcionales(p_.ConRemitos);
        break;
    case TipoMayores::Movimientos:
        MovimientosMayor();
        PasosOpcionales(p_.ConRemitos);
        break;
    case TipoMayores::Saldos:
    case TipoMayores::SaldosPorVendedor:
    case TipoMayores::SaldosControlCredito:
        SaldosCuenta();
        break;
    case TipoMayores::EstadoAnalitico:
        EstadoAnalitico();
        if (p_.ConRemitos)
            AgregaRemitosPendientes();
        ActualizaSaldoCheques();
        PasosOpcionales(false);
        break;
    case TipoMayores::ComprobantesIva:
        CargaComprobantesIva();
        break;
    case TipoMayores::CobranzasPagos:
        CargaCobranzasPagos();
        if (p_.ConDetalleCobranzas)
            AgregaDetalleCobranzas();
        break;
    default:
        // Any other kind builds the account list alone.
        break;
    }
}

// The kinds copy from the ledger and run the suite's procedures, which read
// the tables whole; a user who reads the journal through its restricted view
// must not find the confidential accounts in the work table either.
void ConstruccionMayores::QuitaConfidenciales()
{
    if (rt::StrComp(db_.TablaParaLeer("MV_ASIENTOS"), "MV_ASIENTOS", rt::CompareMode::Text) == 0)
        return;
    const std::string ocultas = " IN (SELECT CODIGO FROM @Admin_MA_CUENTAS) AND CUENTA NOT IN (SELECT CODIGO FROM " +
                                db_.TablaParaLeer("MA_CUENTAS") + ")";
    if (!EjecutaYPrueba("DELETE AUX_MAYORES WHERE USUARIO = " + Texto(ClaveRecortada()) + " AND CUENTA" + ocultas))
        return;
    EjecutaYPrueba("DELETE AUX_TMP WHERE USUARIO = " + Texto(ClaveRecortada()) + " AND CUENTA" + ocultas);
}

void ConstruccionMayores::PasosOpcionales(bool conRemitos)
{
    if (conRemitos)
        AgregaRemitosPendientes();
    if (p_.ConDetalleArticulos)
        AgregaDetalleArticulos();
    if (p_.ConDetalleCobranzas)
        AgregaDetalleCobranzas();
}

// ---- Step machinery --------------------------------------------------------

bool ConstruccionMayores::Paso(const std::function<void()> &paso)
{
    if (terminada_)
        return false;
    if (!run_(paso)) {
        Abandona();
        return false;
    }
    // The file moved under the build, told by a lookup's own box or by
    // nobody (a query whose failure is passed over): the build cannot be
    // whole, and it is not opened again before the build ends.
    if (!terminada_ && !huboError_ && db_.gCnn.workCut())
        FinConError();
    return !terminada_;
}

bool ConstruccionMayores::EjecutaYPrueba(const std::string &sql)
{
    bool fallo = false;
    if (!Paso([&] {
            std::string sentencia = sql;
            db_.EjecutaConsultaSQL(sentencia);
            fallo = db_.gCnn.errors().count() > 0;
        }))
        return false;
    if (!fallo)
        return true;
    FinConError();
    return false;
}

bool ConstruccionMayores::Aviso(const std::string &linea)
{
    if (!p_.MostrarAvance)
        return Sigue();
    return AvisoSiempre("Generando Reporte", linea, "Por Favor Espere....");
}

bool ConstruccionMayores::AvisoSiempre(const std::string &l1, const std::string &l2, const std::string &l3)
{
    return Paso([&] {
        bool cancelado = false;
        ui::noticeDisplay().CartelMostrar(cancelado, rt::Variant(l1), rt::Variant(l2), rt::Variant(l3));
    });
}

// The operator ended the build from the error dialog. The rows built so far
// are incomplete, so the build ends as a failed one, without a second box.
void ConstruccionMayores::Abandona()
{
    terminada_ = true;
    huboError_ = true;
    BorraFilasPuesto(true);
    try {
        ui::noticeDisplay().CartelCerrar();
    } catch (const std::exception &) {
        // Nothing is left to ask: the build is over.
    }
}

void ConstruccionMayores::BorraFilasPuesto(bool silencioso)
{
    for (const char *tabla : {"AUX_MAYORES", "AUX_TMP"}) {
        const std::string sql = std::string("DELETE ") + tabla + " WHERE USUARIO = " + Texto(ClaveRecortada());
        if (!silencioso) {
            Paso([&] { db_.gCnn.execute(sql, nullptr, -1); });
            continue;
        }
        try {
            db_.gCnn.execute(sql, nullptr, -1);
        } catch (const std::exception &) {
            // Already leaving after the operator's answer: asking again would loop.
        }
    }
}

// ---- Values as statement text ----------------------------------------------

std::string ConstruccionMayores::Texto(const std::string &valor) const
{
    return db_.SQLValue(rt::Variant(valor), "'");
}

// The suite's procedures take their texts as "'value'": the value between
// apostrophes (doubled inside) and that between double quotes (doubled too).
std::string ConstruccionMayores::TextoProc(const std::string &valor) const
{
    return "\"" + fn_.ReemplazaTexto(Texto(valor), "\"", "\"\"") + "\"";
}

std::string ConstruccionMayores::Fecha(const std::string &fecha) const
{
    return fn_.FechaSQL(rt::Variant(fecha));
}

std::string ConstruccionMayores::ClaveRecortada() const
{
    return rt::Trim(puesto_);
}

bool ConstruccionMayores::EsCompras() const
{
    return rt::StrComp(p_.Origen, "Compras", rt::CompareMode::Text) == 0;
}

bool ConstruccionMayores::HayRangoVendedores() const
{
    return !vacio(p_.VendedorDesde + p_.VendedorHasta);
}

bool ConstruccionMayores::UnVendedor() const
{
    return !p_.VendedorDesde.empty() && rt::StrComp(p_.VendedorDesde, p_.VendedorHasta, rt::CompareMode::Text) == 0;
}

std::string ConstruccionMayores::Unidad() const
{
    return fn_.NormalizaCodigo(p_.UnidadNegocio, 4);
}

} // namespace ledger
