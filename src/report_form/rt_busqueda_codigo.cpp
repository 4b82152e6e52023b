#include "report_form/rt_busqueda_codigo.h"

#include "controls/lookup/busqueda_codigo_qt.h"
#include "controls/lookup/rutinas_busqueda.h"
#include "forms/twips.h"
#include "platform/errors/error.h"
#include "platform/errors/msgbox_codes.h"
#include "platform/errors/step_runner.h"
#include "platform/runtime/strings.h"

#include <QLineEdit>

namespace Rt_BusquedaCodigo {

namespace {

using lookup::igual;

constexpr int kTwipsPorPixel = 15;
constexpr int kTeclaF5 = 116;
// The box stands this much above the field's top.
constexpr int kSobreElCampo = 20;
constexpr int kAnchoCaja = 3900;
constexpr int kAnchoFecha = 2295;

// Tags whose fields have an explicit lookup only.
bool excluido(const std::string &tag)
{
    if (igual(rt::Trim(tag), "TA_CODIGOSPOSTALES") || igual(rt::Trim(tag), "ZONA"))
        return true;
    for (const char *otro : {"V_MA_PRECIOSCAB", "CLASEPR", "VT_MAPINFO_CALLES", "MAPINFO_LOCALIDADES",
                             "MAPINFO_LOCALIDADESCP", "AP_COMPROBANTES", "NROPRCOSTO", "REC", "OT_E", "MA_CUENTASSUC"})
        if (igual(tag, otro))
            return true;
    return false;
}

// Keys that type something or ask for the lookup: F5, blank, digits,
// letters, the keypad and F1 to F11, Delete and Backspace.
bool abreOActualiza(int keyCode)
{
    return keyCode == kTeclaF5 || keyCode == 32 || (keyCode >= 48 && keyCode <= 57) ||
           (keyCode >= 65 && keyCode <= 90) || (keyCode >= 96 && keyCode <= 122) || keyCode == 46 || keyCode == 8;
}

void mostrar(Caja &caja, Campo &campo, const std::string &modo)
{
    rt::StepRunner run(lookup::ignorar);
    forms::CajaTexto &texto = campo.Texto();
    int left = 0;
    int top = 0;
    run([&] {
        if (modo == "0") {
            if (!campo.EnFormulario(left, top)) {
                left = campo.Left();
                top = campo.Top();
            }
            top -= kSobreElCampo;
        } else if (modo == "1") {
            left = campo.Left();
            top = campo.Top() - kSobreElCampo;
        }
    });
    run([&] { caja.setSelStartInicial(texto.SelStart()); });
    run([&] { caja.Move(left, top); });
    run([&] {
        const int ancho = campo.Width() > kAnchoCaja    ? campo.Width()
                          : igual(texto.Tag(), "FECHA") ? kAnchoFecha
                                                        : kAnchoCaja;
        caja.setWidth(ancho);
    });
    run([&] {
        caja.setCodigoAnt(texto.Text());
        caja.setCodigoNoConfirmado(texto.Text());
    });
    run([&] { caja.setHeight(10 * campo.Height()); });
    // The field keeps the focus: the keys typed next are the field's, and
    // the box follows them. The user moves into the box himself (a click,
    // Down from the field, a letter that a code field refuses).
    run([&] { caja.setVisible(true); });
    run([&] {
        if (!caja.Tabla().empty())
            return;
        const std::string tag = texto.Tag();
        caja.setTabla(rt::InStr(tag, "FIS_") > 0 ? rt::Mid(tag, 5) : tag);
    });
    run([&] {
        caja.setBuscar(texto.Text());
        caja.Busqueda();
    });
    run([&] {
        // A date field keeps what the user typed. Writing a text puts the
        // caret back at its start, so the field is written only when the
        // text changed: the caret stays where the next key goes.
        if (rt::UCase(texto.Tag()) != "FECHA" && texto.Text() != caja.CodigoAnt())
            texto.setText(caja.CodigoAnt());
    });
    run([&] { caja.setVisible(true); });
}

} // namespace

void MostrarBusquedaCodigo(Caja &caja, Campo &campo, int KeyCode, const std::string &modo)
{
    rt::StepRunner run(lookup::ignorar);
    forms::CajaTexto &texto = campo.Texto();
    std::string tag;
    run([&] { tag = texto.Tag(); });
    if (excluido(tag))
        return;
    run([&] {
        if (igual(tag, "Vt_TA_Cpte"))
            texto.setTag("V_TA_Cpte");
    });
    if (abreOActualiza(KeyCode)) {
        run([&] {
            std::string tabla = texto.Tag();
            if (!caja.BusquedaDisponible(tabla))
                return;
            if (KeyCode == kTeclaF5 || !caja.Visible()) {
                mostrar(caja, campo, modo);
                return;
            }
            caja.setBuscar(texto.Text());
            caja.Busqueda();
        });
    }
    run([&] { texto.setTag(tag); });
}

// ---- Qt ----------------------------------------------------------------

void CajaQt::setBuscar(const std::string &texto)
{
    caja_.Caja().Buscar = texto;
}
std::string CajaQt::CodigoAnt() const
{
    return caja_.Caja().CodigoAnt;
}
void CajaQt::setCodigoAnt(const std::string &texto)
{
    caja_.Caja().CodigoAnt = texto;
}
void CajaQt::setCodigoNoConfirmado(const std::string &texto)
{
    caja_.Caja().CodigoNoConfirmado = texto;
}
void CajaQt::setSelStartInicial(int posicion)
{
    caja_.Caja().setSelStartInicial(posicion);
}
std::string CajaQt::Tabla() const
{
    return caja_.Caja().Tabla();
}
void CajaQt::setTabla(const std::string &tabla)
{
    caja_.Caja().setTabla(tabla);
}
bool CajaQt::BusquedaDisponible(std::string &tabla)
{
    return caja_.Caja().BusquedaDisponible(tabla);
}
void CajaQt::Busqueda()
{
    caja_.Caja().Busqueda();
}
// The box's own Visible property, whether its window is on the screen or not.
bool CajaQt::Visible() const
{
    return !caja_.isHidden();
}
void CajaQt::setVisible(bool visible)
{
    caja_.setVisible(visible);
    if (visible)
        caja_.raise();
}
void CajaQt::Move(int left, int top)
{
    caja_.move(forms::Px(left), forms::Px(top));
}
void CajaQt::setWidth(int width)
{
    caja_.resize(forms::Px(width), caja_.height());
}
void CajaQt::setHeight(int height)
{
    caja_.resize(caja_.width(), forms::Px(height));
}

int CampoQt::Left() const
{
    return campo_.x() * kTwipsPorPixel;
}
int CampoQt::Top() const
{
    return campo_.y() * kTwipsPorPixel;
}
int CampoQt::Width() const
{
    return campo_.width() * kTwipsPorPixel;
}
int CampoQt::Height() const
{
    return campo_.height() * kTwipsPorPixel;
}
bool CampoQt::EnFormulario(int &left, int &top) const
{
    QWidget *formulario = campo_.window();
    if (!formulario || formulario == &campo_)
        return false;
    const QPoint p = campo_.mapTo(formulario, QPoint(0, 0));
    left = p.x() * kTwipsPorPixel;
    top = p.y() * kTwipsPorPixel;
    return true;
}

} // namespace Rt_BusquedaCodigo
