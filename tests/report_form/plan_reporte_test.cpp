// The report request as the report control receives it, for every kind in
// both modes under random option sets (a fixed seed): the report file, the
// main selection, each subreport with its own selection and logon, the
// formula and order slots, the procedure parameters, the window switches, the
// destination and every box shown on the way, on screen and by e-mail. Each
// case is compared byte for byte with the record kept beside this test
// (plan_reporte/esperado.txt), written by the request as it stood before its
// report variants were read from one table. TRELVOX_PLAN_GRABA=1 writes the
// record again instead of comparing (only when the request is meant to change).
#include "solicitud_fixture.h"

#include "data/login_values.h"
#include "platform/errors/msgbox_codes.h"
#include "platform/report/destino_impresion.h"
#include "platform/ui/scripted_dialogs.h"
#include "platform/utility/program_folder.h"
#include "report_form/frm_rt_crystal2.h"
#include "report_form/rt_crystal2.h"
#include "report_form/salida_mail.h"
#include "scratch_folder.h"
#include "services/settings.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <sstream>

namespace solicitudtest {
namespace {

namespace fs = std::filesystem;

// With the fixed seed, this count decides how many cases there are and where in the draw sequence
// every later case starts. Changing it changes the whole record, and the size check then fails
// until the record is written again.
constexpr int SetsPorTipoYModo = 10;

// Set as the program folder for every case; no report files are found under it, which is why the
// driver's box gets Abort.
constexpr const char *CarpetaPrograma = "/trelvox-sin-reportes/";

// Answers the proforma question as the case says, Abort to the driver's box
// (the report files are not there: the control holds what the run was given)
// and OK to every other box; every box is written into the case's record.
class DialogosRegistrados : public ui::ScriptedDialogs
{
public:
    // The answer given to any box whose title holds "Atención"; corre sets it from the case's
    // respondeSi.
    int proforma = vb::No;
    // Boxes are recorded only while this is set; corre points it at a case's stream just around
    // the request, so boxes outside a run stay out of the record.
    std::ostringstream *registro = nullptr;
    int msgBox(const std::string &prompt, int style, const std::string &title) override
    {
        if (registro)
            *registro << "box: " << title << " | " << style << " | " << prompt << "\n";
        // The title is checked before the style, so the proforma question gets the case's answer
        // whatever its buttons.
        if (title.find("Atención") != std::string::npos)
            return proforma;
        // The low four bits of the style hold the button set, as in the MsgBox codes, so a box
        // offering Abort, Retry and Ignore gets Abort.
        if ((style & 0xF) == vb::AbortRetryIgnore)
            return vb::Abort;
        return vb::OK;
    }
};

// One random option set over the snapshot and the log-in values.
struct Opciones
{
    bool compras = false;
    int tipo = 0;
    // Box ticks as 0 or 1, copied one by one into the snapshot by corre.
    int detalle, imputacion, cc, corte, orden, vendedor, porUnegocio, xUnegocio, saldosPorUnegocio, remitos, saldoCero,
        anuladas, resumenPie, incluirNCPE, excluirNCPEConc;
    bool resumenPieHabilitado, usaProforma, respondeSi, porMail;
    // Field texts; an empty one leaves its field blank.
    std::string fechaDesde, fechaHasta, rango, cuentaDesde, cuentaHasta, vendedorDesde, vendedorHasta;
    // One flag per entry of the unit list; azar always draws three, matching the three names corre
    // adds.
    std::vector<bool> unidades;

    // The draws happen in a fixed order from one shared generator, so adding, removing or
    // reordering a draw shifts every later case and its record.
    static Opciones azar(std::mt19937 &g, bool compras, int tipo)
    {
        // Gives 1 with a chance of pct percent; moneda(30), for example, gives 1 when g() % 100
        // falls between 0 and 29.
        auto moneda = [&](int pct = 50) { return int(g() % 100) < pct ? 1 : 0; };
        // Picks one item of the list; listing "" twice leaves the field blank in about two draws
        // of three.
        auto uno = [&](std::initializer_list<const char *> l) { return std::string(*(l.begin() + g() % l.size())); };
        Opciones o;
        o.compras = compras;
        o.tipo = tipo;
        o.detalle = moneda();
        o.imputacion = moneda(30);
        o.cc = moneda(30);
        o.corte = moneda();
        o.orden = moneda();
        o.vendedor = moneda(30);
        o.porUnegocio = moneda(30);
        o.xUnegocio = moneda(30);
        o.saldosPorUnegocio = moneda(30);
        o.remitos = moneda();
        o.saldoCero = moneda();
        o.anuladas = moneda();
        o.resumenPie = moneda(20);
        o.incluirNCPE = moneda();
        o.excluirNCPEConc = moneda();
        o.resumenPieHabilitado = moneda(40) == 1;
        o.usaProforma = moneda() == 1;
        o.respondeSi = moneda() == 1;
        o.porMail = moneda(40) == 1;
        o.fechaDesde = uno({"", "", "01/03/2024"});
        o.fechaHasta = uno({"", "", "31/03/2024"});
        o.rango = uno({"0.01", "", "1.5"});
        o.cuentaDesde = uno({"", "", compras ? "210101001" : "110301001"});
        o.cuentaHasta = uno({"", "", compras ? "210101009" : "110301009"});
        o.vendedorDesde = moneda(15) ? "01" : "";
        o.vendedorHasta = moneda(15) ? "05" : "";
        for (int i = 0; i < 3; ++i)
            o.unidades.push_back(moneda(30) == 1);
        return o;
    }

    // Used by the sweeps to keep the seller filter and the footer summary out of every swept case.
    void sinVendedorNiResumen()
    {
        vendedorDesde.clear();
        vendedorHasta.clear();
        resumenPie = 0;
    }

    // The case's key in the record. Each case needs a distinct key: leeRegistro keeps one body per
    // key, so two equal keys would collapse into one and the size check would fail.
    std::string texto() const
    {
        std::ostringstream s;
        s << (compras ? "compras" : "ventas") << " tipo=" << tipo << " detalle=" << detalle
          << " imputacion=" << imputacion << " cc=" << cc << " corte=" << corte << " orden=" << orden
          << " vendedor=" << vendedor << " porUnegocio=" << porUnegocio << " xUnegocio=" << xUnegocio
          << " saldosPorUnegocio=" << saldosPorUnegocio << " remitos=" << remitos << " saldoCero=" << saldoCero
          << " anuladas=" << anuladas << " resumenPie=" << resumenPie << "/" << resumenPieHabilitado
          << " NCPE=" << incluirNCPE << "/" << excluirNCPEConc << " proforma=" << usaProforma << "/" << respondeSi
          << " mail=" << porMail << " fechas=[" << fechaDesde << "][" << fechaHasta << "] rango=[" << rango
          << "] cuentas=[" << cuentaDesde << "][" << cuentaHasta << "] vendedores=[" << vendedorDesde << "]["
          << vendedorHasta << "] unidades=";
        for (bool u : unidades)
            s << u;
        return s.str();
    }
};

// The options that choose the file of the kinds that have more than one, each
// combination run once (with the other options random, no seller filter and
// no summary at the foot).
using Marca = void (*)(Opciones &, bool);
// A kind and the options swept for it, each option set on or off by one bit.
struct Barrido
{
    int tipo;
    std::vector<Marca> opciones;
};

void detalle(Opciones &o, bool b)
{
    o.detalle = b;
}
void imputacion(Opciones &o, bool b)
{
    o.imputacion = b;
}
void remitos(Opciones &o, bool b)
{
    o.remitos = b;
}
void cc(Opciones &o, bool b)
{
    o.cc = b;
}
void vendedor(Opciones &o, bool b)
{
    o.vendedor = b;
}
void porUnegocio(Opciones &o, bool b)
{
    o.porUnegocio = b;
}
void saldosPorUnegocio(Opciones &o, bool b)
{
    o.saldosPorUnegocio = b;
}
void xUnegocio(Opciones &o, bool b)
{
    o.xUnegocio = b;
}
// A set bit gives a from-date and an unset bit none; the to-date is always left empty.
void fechas(Opciones &o, bool b)
{
    o.fechaDesde = b ? "01/03/2024" : "";
    o.fechaHasta.clear();
}
void mail(Opciones &o, bool b)
{
    o.porMail = b;
}
void proforma(Opciones &o, bool b)
{
    // Proforma is always in use here, and the bit only chooses the answer to its question.
    o.usaProforma = true;
    o.respondeSi = b;
}

// An entry with n options gives 2^n cases per mode; kind 0's six options, for example, give 64
// cases in sales and 64 in purchases.
const Barrido Barridos[] = {
    {0, {detalle, imputacion, remitos, porUnegocio, proforma, mail}},
    {1, {proforma, mail}},
    {2, {fechas, remitos, cc, proforma, saldosPorUnegocio, mail}},
    {4, {xUnegocio, proforma, mail}},
    {6, {vendedor, mail}},
    {7, {vendedor, mail}},
    {10, {vendedor, detalle, mail}},
};

// The control's settings after the request, in a fixed order.
std::string registroControl()
{
    // Reads the control of the form's single instance, as the request left it.
    const report::ReportControl &c = frm_RT_Crystal2::instance().CrystalReport1;
    const report::RunSettings &r = c.settings();
    std::ostringstream s;
    s << "archivo: " << r.reportFile << "\n";
    s << "seleccion: " << r.main.selection << "\n";
    s << "logon: " << r.main.logon.server << " | " << r.main.logon.user << " | " << r.main.logon.connectionText << "\n";
    for (const auto &[nombre, sub] : r.subreports)
        s << "subreporte: " << nombre << " | " << sub.selection << " | " << sub.logon.server << " | " << sub.logon.user
          << "\n";
    for (const auto &[slot, texto] : r.formulas)
        s << "formula " << slot << ": " << texto << "\n";
    for (const auto &[slot, texto] : r.order)
        s << "orden " << slot << ": " << texto << "\n";
    for (const auto &[slot, texto] : r.procedureParameters)
        s << "parametro " << slot << ": " << texto << "\n";
    s << "ventana:";
    // Only these window option numbers go into the record.
    for (int o : {115, 116, 124, 125, 126})
        s << " " << o << "=" << c.OpcionesVentana(o);
    s << "\ndestino: " << c.DestinoSalida() << " estado: " << c.EstadoVentana() << " activo: [" << c.SubreporteActivo()
      << "] impresora: [" << c.NombreImpresora() << "]\n";
    return s.str();
}

class PlanReporte : public SolicitudTest
{
protected:
    void SetUp() override
    {
        SolicitudTest::SetUp();
        driverReal = true;
        auto d = std::make_unique<DialogosRegistrados>();
        dialogos_ = d.get();
        // setDialogs hands back the service it replaces; it is kept so that TearDown can put it
        // back.
        anteriores_ = ui::setDialogs(std::move(d));
        carpetaAntes_ = platform::programFolder();
        platform::setProgramFolder(CarpetaPrograma);
        // The e-mail export's folders go under a folder of this test.
        temporal_ = testsupport::newScratchFolder("trelvox-plan-");
        ASSERT_FALSE(temporal_.empty());
        // Each variable's earlier value, or its absence, is saved before it is pointed at the
        // scratch folder.
        for (const char *v : {"TEMP", "TMP"}) {
            const char *antes = std::getenv(v);
            entorno_.emplace_back(v, antes ? std::optional<std::string>(antes) : std::nullopt);
            setenv(v, temporal_.c_str(), 1);
        }
        RT_Crystal2::setSalidaPorMail(&report_form::SalidaPorMail);
    }
    // Undoes SetUp in reverse order.
    void TearDown() override
    {
        RT_Crystal2::setSalidaPorMail(nullptr);
        platform::setProgramFolder(carpetaAntes_);
        for (const auto &[v, antes] : entorno_)
            antes ? setenv(v, antes->c_str(), 1) : unsetenv(v);
        std::error_code ec;
        // The error_code overload reports a failed removal through ec instead of throwing from
        // TearDown.
        fs::remove_all(temporal_, ec);
        ui::setDialogs(std::move(anteriores_));
        SolicitudTest::TearDown();
    }

    // Fills the snapshot from the mode's design defaults and the case's options, runs the request
    // through acepta, and returns the boxes it raised followed by the control's settings.
    std::string corre(const Opciones &o)
    {
        foto = report_form::FotoFormulario::Diseno(o.compras);
        foto.EjecutandoReporte = true;
        tipo(o.tipo);
        data::loginValues().gModo = o.compras ? "C" : "V";
        foto.ChkDetalle = o.detalle;
        foto.ChkImputacion = o.imputacion;
        foto.ChkCC = o.cc;
        foto.ChkCorte = o.corte;
        foto.ChkOrden = o.orden;
        foto.chkVendedor = o.vendedor;
        foto.chkPorUnegocio = o.porUnegocio;
        foto.chkXUnegocio = o.xUnegocio;
        foto.chkSaldosPorUnegocio = o.saldosPorUnegocio;
        foto.ChkTipo0 = o.remitos;
        foto.ChkSaldoCero = o.saldoCero;
        foto.ChkNoMostrarAnuladas = o.anuladas;
        foto.ChkResumenPie = o.resumenPie;
        foto.ChkResumenPieEnabled = o.resumenPieHabilitado;
        foto.chkIncluirNCPE = o.incluirNCPE;
        foto.chkExcluirNCPEConc = o.excluirNCPEConc;
        // -1 marks the send-by-message option as ticked and 0 as clear.
        foto.EnviarPorMensaje = o.porMail ? -1 : 0;
        campo("FECHA_DESDE", o.fechaDesde);
        campo("FECHA_HASTA", o.fechaHasta);
        campo("Rango", o.rango);
        campo("CUENTA_DESDE", o.cuentaDesde);
        campo("CUENTA_HASTA", o.cuentaHasta);
        campo("VENDEDOR_DESDE", o.vendedorDesde);
        campo("VENDEDOR_HASTA", o.vendedorHasta);
        // The names are paired with o.unidades by index, so the list has exactly three entries, as
        // many as azar draws.
        const char *unidades[] = {"0001  - Casa Central", "0002  - Sucursal Norte", "0003  - Sucursal Sur"};
        for (std::size_t i = 0; i < o.unidades.size(); ++i)
            foto.LstUneg.push_back({unidades[i], o.unidades[i]});
        ModGlobal::gUsaFacturaProforma = o.usaProforma;
        // The destination is reset to the printer code for every case, so no case inherits an
        // earlier case's destination.
        KorvelPrint2::DestinoImpresion::instance().Destino = KorvelPrint2::DestinoImpresion::CodigoImpresora();

        // Unloading the form before each run keeps an earlier case's control settings out of this
        // case's record.
        frm_RT_Crystal2::unload();
        std::ostringstream registro;
        dialogos_->registro = &registro;
        dialogos_->proforma = o.respondeSi ? vb::Yes : vb::No;
        acepta();
        dialogos_->registro = nullptr;
        registro << registroControl();
        return registro.str();
    }

    DialogosRegistrados *dialogos_ = nullptr;

private:
    std::unique_ptr<ui::DialogService> anteriores_;
    std::string carpetaAntes_;
    std::string temporal_;
    std::vector<std::pair<const char *, std::optional<std::string>>> entorno_;
};

// A line starting "== " opens a case, and the rest of that line is its key; the lines after it, up
// to the next header, are its body, with their newlines put back. Lines before the first header
// belong to no key and are dropped.
std::map<std::string, std::string> leeRegistro(const std::string &ruta, std::vector<std::string> &orden)
{
    std::map<std::string, std::string> casos;
    std::ifstream in(ruta);
    std::string linea, clave, cuerpo;
    auto cierra = [&] {
        if (!clave.empty()) {
            casos[clave] = cuerpo;
            orden.push_back(clave);
        }
        cuerpo.clear();
    };
    while (std::getline(in, linea)) {
        if (linea.rfind("== ", 0) == 0) {
            cierra();
            clave = linea.substr(3);
        } else {
            cuerpo += linea + "\n";
        }
    }
    // Stores the last case, which no following header closes.
    cierra();
    return casos;
}

TEST_F(PlanReporte, EveryKindBothModesRandomOptionsAsRecorded)
{
    // An empty to-date takes the fiscal year's end: the demo must have one.
    ASSERT_FALSE(sql().rows("SELECT PERIODO FROM MV_EJERCICIOS").empty());
    // The random sets draw first and the sweeps continue from the same generator, so the order of
    // the two loops is part of the record.
    std::mt19937 g(96);
    std::vector<std::pair<std::string, std::string>> obtenidos;
    for (bool compras : {false, true})
        for (int k = 0; k < report_form::CantidadTipos; ++k)
            for (int n = 0; n < SetsPorTipoYModo; ++n) {
                const Opciones o = Opciones::azar(g, compras, k);
                obtenidos.emplace_back(o.texto(), corre(o));
            }
    for (bool compras : {false, true})
        for (const Barrido &b : Barridos)
            for (unsigned bits = 0; bits < (1u << b.opciones.size()); ++bits) {
                Opciones o = Opciones::azar(g, compras, b.tipo);
                o.sinVendedorNiResumen();
                for (std::size_t i = 0; i < b.opciones.size(); ++i)
                    b.opciones[i](o, (bits >> i) & 1u);
                obtenidos.emplace_back("barrido " + o.texto(), corre(o));
            }

    const std::string ruta = TRELVOX_PLAN_ESPERADO;
    if (const char *graba = std::getenv("TRELVOX_PLAN_GRABA"); graba && std::string(graba) == "1") {
        // Opened in binary, so the record holds exactly the bytes compared later on any platform.
        std::ofstream out(ruta, std::ios::binary);
        for (const auto &[clave, cuerpo] : obtenidos)
            out << "== " << clave << "\n" << cuerpo;
        // Skips the test, so a run that writes the record is not reported as a passing comparison.
        GTEST_SKIP() << "record written to " << ruta;
    }

    std::vector<std::string> orden;
    const auto esperados = leeRegistro(ruta, orden);
    ASSERT_EQ(esperados.size(), obtenidos.size()) << "the record at " << ruta << " holds other cases";
    int distintos = 0;
    for (const auto &[clave, cuerpo] : obtenidos) {
        const auto it = esperados.find(clave);
        // An unknown key stops the test at once, since the record then describes other cases.
        ASSERT_NE(it, esperados.end()) << "case not in the record: " << clave;
        if (it->second == cuerpo)
            continue;
        ++distintos;
        // Every differing case is counted, but only the first five are printed in full, to keep
        // the failure output readable.
        if (distintos <= 5)
            ADD_FAILURE() << "case: " << clave << "\n--- recorded\n" << it->second << "--- now\n" << cuerpo;
    }
    EXPECT_EQ(distintos, 0) << "cases that differ from the record";
}

} // namespace
} // namespace solicitudtest
