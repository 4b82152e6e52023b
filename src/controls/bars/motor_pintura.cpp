// Colours of the bar and the look of one item: palettes, effective colours,
// the item's face, caption and badge, the check box and the attention dot.
#include "controls/bars/motor_barra.h"

#include "controls/bars/paso_guardado.h"
#include "platform/runtime/strings.h"

#include <algorithm>

namespace bars {

namespace {

// Badge text for a counter: above 99 it is capped at "99+", 1 to 99 gives the digits (42 gives
// "42"), and zero or a negative count gives no text, so the badge caption is blanked.
std::string textoBadge(std::int32_t contador)
{
    if (contador > 99)
        return "99+";
    if (contador >= 1)
        return std::to_string(contador);
    return "";
}

const char *const kVinieta = "\xE2\x80\xA2"; // the attention bullet

} // namespace

// ---- Palettes.

void MotorBarra::ApplyColorStyle(std::int16_t nStyle)
{
    // The style is normalized once, and that same number is both stored and used for the palette.
    // ColorNormalPaleta and ColorActivoPaleta later look up estilo_, so they read the palette
    // applied here.
    const int estilo = NormalizarEstilo(nStyle);
    estilo_ = static_cast<std::int16_t>(estilo);
    const Paleta p = paletaNumero(estilo);
    normalBackColor_ = p.normal;
    activeBackColor_ = p.activo;
    activeBarColor_ = p.barra;
    // Set after the three colours because ColorNormalEfectivo reads normalBackColor_. The report
    // bar takes the raw normal colour; the other bar may get the palette's colour in caption-only
    // mode.
    fondoSuperficie_ = esReporte() ? normalBackColor_ : ColorNormalEfectivo();
    dibujoSuperficie_.clear();
    AcomodarBotones();
}

// Forces a vertical bar with 42-pixel icons, no item gap and the dark colours; the icon-size
// argument is ignored. estilo_ is left as it was, so the palette lookups still use the previously
// applied style. Item height is 840 or 600 on the report bar and 520 or 600 otherwise, with or
// without captions.
void MotorBarra::AplicarEstiloVSCode(bool MostrarTitulos, std::int16_t /*TamIconoPx: accepted, not used*/)
{
    estiloVSCode_ = true;
    horizontal_ = false;
    showCaptions_ = MostrarTitulos;
    iconPx_ = 42;
    iconSize_ = PixelesATwips(42);
    if (esReporte())
        itemHeight_ = MostrarTitulos ? 840 : 600;
    else
        itemHeight_ = MostrarTitulos ? 520 : 600;
    itemGap_ = 0;
    normalBackColor_ = kEstiloOscuro.normal;
    activeBackColor_ = kEstiloOscuro.activo;
    activeBarColor_ = kEstiloOscuro.barra;
    AcomodarBotones();
}

Color MotorBarra::ColorNormalPaleta() const
{
    return paletaNumero(estilo_).normal;
}

Color MotorBarra::ColorActivoPaleta() const
{
    return paletaNumero(estilo_).activo;
}

// With the caption-only feature off by policy, the stored normal colour is used. Otherwise the
// palette's normal colour replaces it only when caption-only mode is on and the stored colour is
// light; a dark custom colour is kept.
Color MotorBarra::ColorNormalEfectivo() const
{
    if (!politica_.conSoloTitulo)
        return normalBackColor_;
    if (soloTitulo_ && EsColorClaro(normalBackColor_))
        return ColorNormalPaleta();
    return normalBackColor_;
}

// Outside caption-only mode the active colour is the normal one, so active and hovered items are
// not tinted; style 5 is handled separately in AplicarEstiloItem. In caption-only mode, a light
// normal or light active colour makes the palette's active colour win.
Color MotorBarra::ColorActivoEfectivo() const
{
    if (!soloTitulo_)
        return normalBackColor_;
    if (EsColorClaro(normalBackColor_) || EsColorClaro(activeBackColor_))
        return ColorActivoPaleta();
    return activeBackColor_;
}

Color MotorBarra::ColorHover() const
{
    return AjustarColor(esReporte() ? normalBackColor_ : ColorNormalEfectivo(), 28);
}

// Out-of-range indexes have no icon. A loaded PNG counts first; otherwise the item counts only
// when its name maps to a non-negative built-in icon index.
bool MotorBarra::ItemTieneIcono(int Index) const
{
    if (Index < 0 || Index >= cantidadItems_)
        return false;
    if (items_[Index].PngCargado)
        return true;
    return IndiceIconoBase(items_[Index].Nombre) >= 0;
}

Color MotorBarra::ColorIcono(int Index) const
{
    const bool habilitado =
        Index >= 0 && Index < static_cast<int>(items_.size()) && items_[Index].Habilitado && enabled_;
    return habilitado ? RGB(255, 255, 255) : RGB(105, 105, 105);
}

// ---- One item's look.

void MotorBarra::AplicarEstiloItem(int Index)
{
    if (esReporte()) {
        aplicarEstiloItemReporte(Index);
        return;
    }
    if (Index < 0 || Index >= static_cast<int>(items_.size()))
        return;
    const ElementoBarra &it = items_[Index];
    bool activo = Index == indiceActivo_;
    bool hover = Index == indiceHover_;
    const bool habilitado = it.Habilitado && enabled_;
    const bool marcable = ItemCheckableAt(Index);
    const bool conIcono = ItemTieneIcono(Index) && !soloTitulo_;

    const Color normal = ColorNormalEfectivo();
    const Color colorActivo = ColorActivoEfectivo();
    // A checkable item keeps the plain background even when it is active or hovered.
    if (marcable)
        activo = hover = false;

    Color fondo = (activo || hover) ? colorActivo : normal;
    // Style 5 replaces the active colour: the active item is the normal colour darkened by 20, and
    // a hovered one stays normal. A disabled item overrides all of this with the normal colour
    // darkened by 6.
    if (estilo_ == 5) {
        if (activo)
            fondo = AjustarColor(normal, -20);
        else if (hover)
            fondo = normal;
    }
    if (!habilitado)
        fondo = AjustarColor(normal, -6);

    guardado([&] { pic(Index).setBackColor(fondo); });
    guardado([&] {
        Elemento &b = lblBar(Index);
        b.backColor = activeBarColor_;
        b.visible = false; // the active-item strip is never shown
    });
    guardado([&] { pic(Index).toolTip = it.Ayuda; });
    guardado([&] { lblText(Index).toolTip = it.Ayuda; });
    guardado([&] { lblBadge(Index).toolTip = it.Ayuda; });
    guardado([&] {
        Elemento &t = lblText(Index);
        t.opaco = true;
        t.backColor = fondo;
        // The base size is taken once, from item 0's caption. Every call resets the caption to
        // that base before the icon-less case adds 2, so repeated calls do not keep growing the
        // font: a base of 9 gives 11 on every call.
        if (!(tamanoFuenteBase_ > 0))
            tamanoFuenteBase_ = lblText(0).fuente.tamano;
        t.fuente.tamano = tamanoFuenteBase_;
        t.alineacion = alineacionBase_;
    });
    guardado([&] {
        Elemento &t = lblText(Index);
        if (habilitado)
            t.foreColor = activo ? RGB(250, 250, 250) : RGB(255, 255, 255);
        else
            t.foreColor = soloTitulo_ ? RGB(155, 155, 155) : RGB(138, 138, 138);
        t.fuente.negrita = false;
        t.fuente.cursiva = false;
    });
    if (!conIcono) {
        guardado([&] {
            Elemento &t = lblText(Index);
            t.fuente.tamano = tamanoFuenteBase_ + 2;
            t.alineacion = AlinCentro;
        });
    }
    guardado([&] { lblBadge(Index).caption = textoBadge(it.Contador); });
    guardado([&] {
        Elemento &b = lblBadge(Index);
        // Three badge looks. With attention and a count, the badge is filled in the attention
        // colour. With attention but no count, it is a transparent bullet. Otherwise it is the
        // filled blue badge, which is empty when the count is zero.
        if (it.Atencion && it.Contador > 0) {
            b.opaco = true;
            b.backColor = it.ColorAtencion;
            b.width = 240;
            b.height = 225;
        } else if (it.Atencion) {
            b.opaco = false;
            b.foreColor = it.ColorAtencion;
            b.fuente.nombre = "Arial";
            b.fuente.negrita = true;
            b.fuente.tamano = 16;
            b.width = 210;
            b.height = 210;
            b.caption = kVinieta;
        } else {
            b.opaco = true;
            b.backColor = RGB(0, 120, 215);
            b.fuente.nombre = "MS Sans Serif";
            b.fuente.negrita = false;
            b.fuente.tamano = 8.25f;
            b.width = 240;
            b.height = 225;
        }
    });
    guardado([&] {
        Elemento &p = pic(Index);
        p.visible = it.Visible;
        p.enabled = habilitado;
        p.borde = !conIcono;
    });

    Elemento &b = lblBadge(Index);
    b.enabled = habilitado;
    b.foreColor = habilitado ? RGB(255, 255, 255) : RGB(120, 120, 120);
    Elemento &g = img(Index);
    g.setBackColor(fondo);
    g.enabled = habilitado;
    // Caption-only mode hides the picture, the image and the strip. Otherwise the image shows only
    // for a visible item whose PNG is loaded.
    if (soloTitulo_) {
        pic(Index).visible = false;
        g.visible = false;
        lblBar(Index).visible = false;
    } else {
        g.visible = it.Visible && it.PngCargado;
    }
    g.toolTip = it.Ayuda;
}

// Report look: no hover state, no caption-only mode, a fixed font size of 9 and no guarded steps.
// Checkability comes from the two flags for the items named IMPRESORA and COMPARTIR, matched in
// any letter case.
void MotorBarra::aplicarEstiloItemReporte(int Index)
{
    if (Index < 0 || Index >= static_cast<int>(items_.size()))
        return;
    const ElementoBarra &it = items_[Index];
    bool activo = Index == indiceActivo_;
    const bool habilitado = it.Habilitado && enabled_;
    const std::string nombre = rt::UCase(it.Nombre);
    if ((nombre == "IMPRESORA" && impresoraCheckable_) || (nombre == "COMPARTIR" && compartirCheckable_))
        activo = false;

    Color fondo = normalBackColor_;
    if (activo && estilo_ == 5)
        fondo = AjustarColor(normalBackColor_, -20);
    if (!habilitado)
        fondo = AjustarColor(normalBackColor_, -6);

    Elemento &p = pic(Index);
    p.setBackColor(fondo);
    Elemento &barra = lblBar(Index);
    barra.backColor = activeBarColor_;
    barra.visible = false;
    p.toolTip = it.Ayuda;
    Elemento &t = lblText(Index);
    t.toolTip = it.Ayuda;
    Elemento &b = lblBadge(Index);
    b.toolTip = it.Ayuda;
    t.opaco = true;
    t.backColor = fondo;
    t.foreColor = !habilitado ? RGB(138, 138, 138) : (activo ? RGB(250, 250, 250) : RGB(255, 255, 255));
    t.fuente.negrita = false;
    t.fuente.tamano = 9;
    t.fuente.cursiva = false;
    b.caption = textoBadge(it.Contador);
    p.visible = it.Visible;
    p.enabled = habilitado;
    b.enabled = habilitado;
    b.foreColor = habilitado ? RGB(255, 255, 255) : RGB(120, 120, 120);
    Elemento &g = img(Index);
    g.setBackColor(fondo);
    g.enabled = habilitado;
    g.visible = it.PngCargado && it.Visible;
    g.toolTip = it.Ayuda;
}

// ---- Marks.

void MotorBarra::DibujarMarcaCheck(int Index, Color BackColor)
{
    if (Index < 0 || Index >= cantidadItems_)
        return;
    bool marcable;
    bool marcado;
    // In the report bar only IMPRESORA and COMPARTIR take part, using their own flags. A
    // non-checkable one still has its corner repainted before returning, which removes an earlier
    // box; any other item returns untouched.
    if (esReporte()) {
        const std::string nombre = rt::UCase(items_[Index].Nombre);
        if (nombre == "IMPRESORA") {
            marcable = impresoraCheckable_;
            marcado = impresoraChecked_;
        } else if (nombre == "COMPARTIR") {
            marcable = compartirCheckable_;
            marcado = compartirChecked_;
        } else {
            return;
        }
    } else {
        if (!ItemCheckableAt(Index))
            return;
        marcable = true;
        marcado = ItemCheckedAt(Index);
    }

    // The mark goes on the image when a PNG is loaded, on the picture otherwise.
    Elemento &destino = items_[Index].PngCargado ? img(Index) : pic(Index);
    // The box is 230 wide with a right margin of 14, clamped at the left edge. A width of 900 puts
    // it at X 656..886 and Y 14..244, and the cleared area reaches 4 beyond it: 652..890 and
    // 10..248.
    const float X = std::max(0.0f, destino.width - 230 - 14);
    const float Y = 14;
    destino.rellenar(X - 4, 10, X + 234, 248, BackColor);
    if (!marcable)
        return;
    destino.marco(X, Y, X + 230, Y + 230, RGB(238, 238, 238));
    const Color claro = AjustarColor(BackColor, 34);
    const Color oscuro = AjustarColor(BackColor, -55);
    const Color blanco = RGB(255, 255, 255);
    // Checked draws a dark tick with white ticks one unit either side of it, giving a thick white
    // mark with a dark edge. Unchecked draws one faint tick in the lightened colour.
    if (marcado) {
        destino.linea(X + 45, Y + 127, X + 85, Y + 167, oscuro);
        destino.linea(X + 85, Y + 167, X + 179, Y + 61, oscuro);
        destino.linea(X + 44, Y + 126, X + 84, Y + 166, blanco);
        destino.linea(X + 84, Y + 166, X + 178, Y + 60, blanco);
        destino.linea(X + 46, Y + 128, X + 86, Y + 168, blanco);
        destino.linea(X + 86, Y + 168, X + 180, Y + 62, blanco);
    } else {
        destino.linea(X + 44, Y + 126, X + 84, Y + 166, claro);
        destino.linea(X + 84, Y + 166, X + 178, Y + 60, claro);
    }
}

void MotorBarra::DibujarPuntoAtencion(int Index, Color BackColor)
{
    // Drawn only when the policy allows it, the item wants attention and it has no count; with a
    // count, the badge itself carries the attention colour.
    if (!politica_.conAtencionYMarca)
        return;
    if (Index < 0 || Index >= cantidadItems_)
        return;
    const ElementoBarra &it = items_[Index];
    if (!it.Atencion || it.Contador > 0)
        return;
    Elemento &destino = it.PngCargado ? img(Index) : pic(Index);
    // The dot has radius 70, its centre 98 from the right edge and at least 70 from the left, so a
    // width of 900 gives cx=802. The shadow is offset 10 down and right and drawn first, so the
    // coloured dot covers most of it.
    const float cx = std::max(70.0f, destino.width - 70 - 28);
    const float cy = 98;
    const Color sombra = AjustarColor(BackColor, -45);
    destino.circulo(cx + 10, cy + 10, 70, sombra, sombra);
    destino.circulo(cx, cy, 70, it.ColorAtencion, it.ColorAtencion);
}

} // namespace bars
