/*
 * Styles a form and its controls. It reads the style configuration for the current user and open
 * database, settles one style number, derives the form palette and the command-bar palette from
 * it, then walks the form's controls setting font and colours by each control's type name, and
 * finally themes the command bars. Every per-control step runs through a step runner whose handler
 * answers Ignore, so an error in one step only skips that step. The style number lives in a
 * file-level variable shared by all calls and is fed back as the default of the next read.
 */
#include "forms/estilo_formulario.h"

#include "forms/colores_formulario.h"
#include "forms/config_estilo.h"
#include "forms/contexto_formularios.h"
#include "forms/controles.h"
#include "forms/estado_inicio.h"
#include "platform/errors/msgbox_codes.h"
#include "platform/errors/step_runner.h"
#include "platform/ui/command_bar_style.h"
#include "platform/utility/dll_equipo.h"

#include <QAbstractButton>
#include <QPointer>
#include <QWidget>

#include <array>
#include <string_view>

namespace ModGlobal {
namespace {

// The style read last; each call overwrites it, and a style that cannot be
// read leaves the one of the previous call.
std::int16_t gEstiloFormulario = 0;

// The main frame gets its own palette, and its controls are not restyled: only its command bars
// are themed.
bool esFormularioMdi(const QWidget &form)
{
    return form.objectName().compare(QLatin1String("FRMMDI"), Qt::CaseInsensitive) == 0;
}

bool llevaFuenteComun(const QWidget &control)
{
    // Matched case-sensitively, unlike the case-insensitive type matching in aplicarColores.
    static constexpr std::array<std::string_view, 11> tipos = {"CommandButton", "Label",      "TextBox", "CheckBox",
                                                               "OptionButton",  "ComboBox",   "ListBox", "SSTab",
                                                               "ListView",      "MSFlexGrid", "Frame"};
    const std::string tipo = forms::NombreTipo(control);
    for (auto t : tipos)
        if (tipo == t)
            return true;
    return false;
}

void aplicarFuente(QWidget &control, const ConfigEstilo &config)
{
    if (!llevaFuenteComun(control))
        return;
    // The control's own font is the base, so weight, italics and the other attributes stay; only
    // family and size may change.
    QFont fuente = control.font();
    // Symbol fonts and fonts chosen larger than 12 points were design decisions.
    if (fuente.family().compare(QLatin1String("Marlett"), Qt::CaseInsensitive) == 0 || fuente.pointSizeF() > 12)
        return;
    // An empty name or a size of 0 is refused, as the control refused it.
    if (!config.fuente.empty())
        fuente.setFamily(QString::fromStdString(config.fuente));
    if (config.tamanoFuente > 0)
        fuente.setPointSizeF(config.tamanoFuente);
    control.setFont(fuente);
}

Color fondoSuperficie(const QWidget &control, const PaletaFormulario &p)
{
    // Inside a tab control the surface takes the button-face colour, the same back colour the tab
    // control itself is given.
    return EstaEnSSTab(control) ? vbButtonFace : p.fondoFormulario;
}

void colorEntrada(QWidget &control, const PaletaFormulario &p)
{
    forms::PonerColor(control, "BackColor", p.fondoEntrada);
    forms::PonerColor(control, "ForeColor", p.texto);
}

void colorEtiqueta(QWidget &control, const PaletaFormulario &p)
{
    // A label on the keep list is left untouched, fore colour included.
    if (EtiquetaConservaColores(control.objectName().toStdString()))
        return;
    const ColoresEtiqueta antes{forms::LeerColor(control, "ForeColor"), forms::LeerColor(control, "BackColor"),
                                forms::LeerBackStyle(control)};
    // Back colour and back style are written only when the rule changes them; the fore colour is
    // written every time.
    const ColoresEtiqueta despues = ReglaEtiqueta(antes, p.texto);
    if (despues.back != antes.back)
        forms::PonerColor(control, "BackColor", despues.back);
    if (despues.backStyle != antes.backStyle)
        forms::PonerBackStyle(control, despues.backStyle);
    forms::PonerColor(control, "ForeColor", despues.fore);
}

void colorBoton(QWidget &control, const PaletaFormulario &p, bool flat)
{
    if (!flat) {
        forms::PonerColor(control, "ForeColor", p.textoBoton);
        return;
    }
    // Style 1 is the graphical button, the one that shows its back colour.
    forms::PonerEntero(control, "Style", 1);
    forms::PonerEntero(control, "Appearance", 0);
    // The colour comes from the button's class (cancel, default or by caption, see TipoBoton), and
    // the text goes white on a dark colour and black on a light one.
    const Color color = ColorDeBoton(TipoBoton(control), p.boton);
    forms::PonerColor(control, "BackColor", color);
    forms::PonerColor(control, "ForeColor", EsColorOscuro(color) ? vbWhite : vbBlack);
}

void aplicarColores(QWidget &control, const PaletaFormulario &p, bool flat)
{
    // A type name not handled below gets no colours at all.
    const QString tipo = QString::fromStdString(forms::NombreTipo(control));
    auto es = [&tipo](const char *nombre) { return tipo.compare(QLatin1String(nombre), Qt::CaseInsensitive) == 0; };
    if (es("Label")) {
        colorEtiqueta(control, p);
    } else if (es("Frame")) {
        forms::PonerColor(control, "BackColor", fondoSuperficie(control, p));
        forms::PonerColor(control, "ForeColor", p.tituloMarco);
    } else if (es("TextBox")) {
        // A white box was made white on purpose (a read-only total, a key field).
        if (forms::LeerColor(control, "BackColor") != vbWhite)
            colorEntrada(control, p);
        if (flat) {
            forms::PonerEntero(control, "BorderStyle", 1);
            forms::PonerEntero(control, "Appearance", 0);
        }
    } else if (es("ComboBox")) {
        colorEntrada(control, p);
        if (flat)
            forms::PonerEntero(control, "Appearance", 0);
    } else if (es("ListBox") || es("ListView")) {
        colorEntrada(control, p);
    } else if (es("CheckBox") || es("OptionButton")) {
        forms::PonerColor(control, "BackColor", fondoSuperficie(control, p));
        forms::PonerColor(control, "ForeColor", p.texto);
    } else if (es("CommandButton")) {
        colorBoton(control, p, flat);
    } else if (es("SSTab")) {
        forms::PonerColor(control, "BackColor", vbButtonFace);
        forms::PonerColor(control, "ForeColor", p.texto);
    } else if (es("MSFlexGrid")) {
        forms::PonerColor(control, "BackColor", p.fondoEntrada);
        forms::PonerColor(control, "BackColorFixed", p.fondoCabeceraGrilla);
        forms::PonerColor(control, "ForeColor", p.texto);
        forms::PonerColor(control, "ForeColorFixed", p.texto);
        forms::PonerColor(control, "GridColor", p.lineasGrilla);
        forms::PonerColor(control, "GridColorFixed", p.lineasCabeceraGrilla);
    }
}

} // namespace

bool EstaEnSSTab(const QWidget &control)
{
    const QWidget *contenedor = control.parentWidget();
    // At most 15 levels up. It stops with false at the enclosing window or at a missing parent.
    // Example: a text box in a frame on a tab control finds the frame at level 0 and the tab
    // control at level 1, and returns true.
    for (int nivel = 0; nivel < 15; ++nivel) {
        if (!contenedor || contenedor->isWindow())
            return false;
        if (forms::EsTipo(*contenedor, "SSTab"))
            return true;
        contenedor = contenedor->parentWidget();
    }
    return false;
}

std::int16_t TipoBoton(const QWidget &boton)
{
    const auto *b = qobject_cast<const QAbstractButton *>(&boton);
    // A widget that is not a button passes an empty caption.
    return ModGlobal::TipoBoton(forms::LeerBooleano(boton, "Cancel"), forms::LeerBooleano(boton, "Default"),
                                b ? b->text().toStdString() : std::string());
}

void AplicarEstiloFormulario(QWidget &form, bool flat, std::int16_t estilo)
{
    // Each paso call that throws is given up and the next one runs.
    rt::StepRunner paso([](const rt::Error &) { return vb::Ignore; });

    // The last style read is passed as the default, so an unreadable configuration keeps it.
    const ConfigEstilo config = LeerConfigEstilo(Dll_Equipo().NombreUsuario(), NombreBaseAbierta(), gEstiloFormulario);
    gEstiloFormulario = config.estilo;
    // Example: configuration 3 and estilo -1 keep 3; estilo 5 gives 5, and 5 is the default the
    // next call passes.
    if (estilo >= 0)
        gEstiloFormulario = estilo;
    const std::int16_t paletaBarras = EstiloAPaleta(gEstiloFormulario);
    const bool mdi = esFormularioMdi(form);
    const PaletaFormulario paleta = PaletaDeEstilo(gEstiloFormulario, mdi);

    // Other forms' timers may run here and may even close this form.
    QPointer<QWidget> vivo(&form);
    MostrarEstadoInicio("Aplicando estilo liviano...", true);
    // The guarded pointer goes null if the form was destroyed while events were served, and
    // styling stops before it touches the form.
    if (!vivo)
        return;

    forms::PonerColor(form, "BackColor", paleta.fondoFormulario);

    // Fonts stay as they are when the running executable has one particular name, compared without
    // regard to case.
    const bool cambiaFuentes =
        QString::fromStdString(NombreEjecutable()).compare(QLatin1String("r_iz_udodud"), Qt::CaseInsensitive) != 0;
    // Taken once; both loops below walk the same list.
    const std::vector<QWidget *> controles = forms::ControlesDe(form);
    if (!mdi) {
        for (QWidget *control : controles) {
            if (cambiaFuentes)
                paso([&] { aplicarFuente(*control, config); });
            paso([&] { aplicarColores(*control, paleta, flat); });
        }
    }
    for (QWidget *control : controles) {
        // A widget must carry one of the two command-bar type names and also implement
        // CommandBarStyle; any other is skipped without error.
        if (!forms::EsTipo(*control, "UtilKorvelBar") && !forms::EsTipo(*control, "UtilKorvel"))
            continue;
        auto *barra = dynamic_cast<ui::CommandBarStyle *>(control);
        if (!barra)
            continue;
        // Theme and colour style are separate steps, so a failure in the first still lets the
        // second run.
        paso([&] { barra->SetTheme(paletaBarras); });
        paso([&] { barra->ApplyColorStyle(paletaBarras); });
    }
}

} // namespace ModGlobal
