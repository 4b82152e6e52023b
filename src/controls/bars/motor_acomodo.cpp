// Arrangement of the bar: child elements, orientation, item rectangles,
// captions fitted to their width, and the suspension that turns a burst of
// changes into one arrangement.
#include "controls/bars/motor_barra.h"

#include "controls/bars/medidor_texto.h"
#include "controls/bars/paso_guardado.h"
#include "controls/bars/twips.h"
#include "platform/errors/error.h"
#include "platform/runtime/strings.h"

#include <algorithm>

namespace bars {

namespace {

// Blanks become non-breaking blanks, so that a label never breaks a caption.
std::string sinCortes(const std::string &texto)
{
    std::string r;
    r.reserve(texto.size());
    for (char c : texto) {
        if (c == ' ')
            r += "\xC2\xA0";
        else
            r += c;
    }
    return r;
}

constexpr float kOuterHorizontal = 975;
constexpr float kOuterVertical = 1020;

} // namespace

// ---- Child elements.

void MotorBarra::CrearControles(int ultimoIndice)
{
    if (esReporte()) {
        const int ultimo = 18;
        for (int i = 1; i <= ultimo; ++i) {
            for (Arreglo a : {Arreglo::LblBar, Arreglo::LblText, Arreglo::LblBadge, Arreglo::ImgIcon})
                guardado([&] { controles_.crear(a, i); });
        }
        for (int j = 0; j <= ultimo; ++j) {
            guardado([&] {
                Elemento &p = pic(j);
                p.visible = false;
                p.plano = true;
                p.borde = false;
            });
            guardado([&] { lblBar(j).visible = false; });
            guardado([&] {
                Elemento &t = lblText(j);
                t.wordWrap = false;
                t.autoSize = false;
                t.visible = false;
            });
            guardado([&] { lblBadge(j).visible = false; });
            guardado([&] {
                Elemento &g = img(j);
                g.autoRedraw = true;
                g.borde = false;
                g.visible = false;
            });
        }
        pic(0).plano = true;
        pic(0).borde = false;
        return;
    }

    const int ultimo = ultimoIndice < 0 ? 18 : ultimoIndice;
    if (ultimo < ultimoIndiceCreado_)
        return;
    for (int i = 1; i <= ultimo; ++i) {
        for (Arreglo a : {Arreglo::PicItem, Arreglo::LblBar, Arreglo::LblText, Arreglo::LblBadge, Arreglo::ImgIcon})
            guardado([&] { controles_.crear(a, i); });
    }
    for (int j = 0; j <= ultimo; ++j) {
        guardado([&] {
            Elemento &p = pic(j);
            p.visible = false;
            p.plano = true;
            p.borde = false;
        });
        guardado([&] { lblBar(j).visible = false; });
        guardado([&] {
            Elemento &t = lblText(j);
            t.wordWrap = false;
            t.autoSize = false;
            t.visible = false;
        });
        guardado([&] {
            Elemento &b = lblBadge(j);
            b.visible = false;
            b.opaco = true;
            b.alineacion = AlinCentro;
        });
        guardado([&] {
            Elemento &g = img(j);
            g.autoRedraw = true;
            g.borde = false;
            g.visible = false;
        });
    }
    pic(0).plano = true;
    pic(0).borde = false;
    if (!(tamanoFuenteBase_ > 0))
        tamanoFuenteBase_ = lblText(0).fuente.tamano;
    if (alineacionBase_ == 0)
        alineacionBase_ = lblText(0).alineacion;
    ultimoIndiceCreado_ = ultimo;
}

void MotorBarra::ocultarElementos(int i)
{
    guardado([&] { pic(i).visible = false; });
    guardado([&] { lblBar(i).visible = false; });
    guardado([&] { lblText(i).visible = false; });
    guardado([&] { lblBadge(i).visible = false; });
    guardado([&] { img(i).visible = false; });
}

// ---- Suspension.

void MotorBarra::SuspenderAcomodo()
{
    if (contadorSuspension_ >= 32767)
        throw rt::Error::runtime(rt::errnum::Overflow);
    ++contadorSuspension_;
}

void MotorBarra::ReanudarAcomodo()
{
    if (contadorSuspension_ > 0)
        --contadorSuspension_;
    if (contadorSuspension_ == 0 && acomodoPendiente_) {
        acomodoPendiente_ = false;
        AcomodarBotones();
    }
}

// ---- Whole bar.

void MotorBarra::AcomodarBotones()
{
    if (contadorSuspension_ > 0) {
        acomodoPendiente_ = true;
        return;
    }
    acomodarBotonesAhora();
    if (alAcomodar)
        alAcomodar();
    repintar();
}

bool MotorBarra::esHorizontal() const
{
    return ultimoHorizontal_;
}

void MotorBarra::acomodarBotonesAhora()
{
    guardado([&] {
        fondoSuperficie_ = esReporte() ? normalBackColor_ : ColorNormalEfectivo();
        dibujoSuperficie_.clear();
    });

    if (politica_.conSoloTitulo && soloTitulo_) {
        guardado([&] { AcomodarSoloTitulos(); });
        return;
    }

    float W = 540;
    float H = 480;
    guardado([&] {
        const Elemento &p0 = pic(0);
        W = p0.width > 0 ? p0.width : 540;
        if (anchoCaraBase_ > 0 && p0.width == anchoCaraDejado_)
            W = anchoCaraBase_;
        if (!esReporte() && itemHeight_ > 0)
            H = itemHeight_;
        else
            H = p0.height > 0 ? p0.height : 480;
    });

    bool horizontal = autoOrientacion_ ? anchoEscala_ >= altoEscala_ : horizontal_;
    ultimoHorizontal_ = horizontal;

    guardado([&] {
        const Color hover = ColorHover();
        if (horizontal && altoEscala_ > kOuterHorizontal)
            dibujoSuperficie_.push_back(
                {OpDibujo::Tipo::RectanguloRelleno, 0, kOuterHorizontal, anchoEscala_, altoEscala_, hover, hover, {}});
        else if (!horizontal && anchoEscala_ > kOuterVertical)
            dibujoSuperficie_.push_back(
                {OpDibujo::Tipo::RectanguloRelleno, kOuterVertical, 0, anchoEscala_, altoEscala_, hover, hover, {}});
    });

    const float gap = esReporte() ? 0.0f : itemGap_;
    float x = 120;
    float y = topOffset_ + 80;
    float g = 20;
    const bool conTitulos = esReporte() || showCaptions_;
    if (!horizontal && conTitulos) {
        const int n = ContarItemsVisibles();
        if (n > 1) {
            const float s = ((altoEscala_ - 60) - (topOffset_ + 80) - n * H - n * 400.0f) / (n - 1);
            if (s < 20)
                g = s;
            if (g < 0)
                g = 0;
        }
    }
    const std::string corte = rt::UCase(rt::Trim(groupBreakTag_));
    const std::vector<float> anchos = horizontal && !esReporte() ? anchosEnFila(W, gap, corte) : std::vector<float>{};

    const int ultimo = esReporte() ? 18 : ultimoIndiceCreado_;
    for (int i = 0; i <= ultimo; ++i) {
        const bool enUso = i < cantidadItems_ && i < static_cast<int>(items_.size()) && items_[i].Visible;
        if (!enUso) {
            ocultarElementos(i);
            continue;
        }
        const float Wi = i < static_cast<int>(anchos.size()) ? anchos[i] : W;
        guardado([&] {
            if (horizontal)
                pic(i).mover(x, topOffset_ - 60, Wi, H);
            else
                pic(i).mover(120, y, W, H);
        });
        guardado([&] { AplicarEstiloItem(i); });
        guardado([&] { AcomodarItem(i); });
        if (horizontal)
            x += Wi + 120 + gap;
        else if (conTitulos)
            y += H + 400 + g + gap;
        else
            y += H + gap;
        if (groupGap_ > 0 && !corte.empty() && rt::UCase(items_[i].Nombre) == corte) {
            if (horizontal)
                x += groupGap_;
            else
                y += groupGap_;
        }
    }
    guardado([&] {
        anchoCaraBase_ = W;
        anchoCaraDejado_ = pic(0).width;
    });
}

// The width of each item of a command bar laid out in a row. Every item has the
// first face's width W, as wide as a short caption needs; an item whose caption
// is wider grows to show it whole, out of the room the row leaves free at its
// right end. When the row has not room enough for all of them, the free room
// is shared in proportion to what each caption lacks, and only then does the
// caption fitting shorten a caption: the bar has no wider place to show it.
// Slots that hold no shown item keep W (they are hidden).
std::vector<float> MotorBarra::anchosEnFila(float W, float gap, const std::string &corte)
{
    const int ultimo = ultimoIndiceCreado_;
    std::vector<float> anchos(static_cast<std::size_t>(std::max(0, ultimo + 1)), W);
    std::vector<float> falta(anchos.size(), 0);
    float fin = 120; // right end of the row with every item at W
    float faltaTotal = 0;
    for (int i = 0; i <= ultimo; ++i) {
        const bool enUso = i < cantidadItems_ && i < static_cast<int>(items_.size()) && items_[i].Visible;
        if (!enUso)
            continue;
        fin += W + 120 + gap;
        if (groupGap_ > 0 && !corte.empty() && rt::UCase(items_[i].Nombre) == corte)
            fin += groupGap_;
        // The caption shows under a picture only with captions on; without a
        // picture it covers the face whatever the setting.
        if (items_[i].PngCargado && !showCaptions_)
            continue;
        guardado([&] {
            AplicarEstiloItem(i);
            const std::string titulo = rt::Trim(rt::Replace(rt::Replace(items_[i].Titulo, "\r", " "), "\n", " "));
            if (titulo.empty())
                return;
            // The 20 the caption fitting keeps free, and a small margin on
            // each side so that the letters do not touch the next face.
            const float necesario = medidor_->ancho(lblText(i).fuente, titulo) + 20 + 100;
            if (necesario > W) {
                falta[i] = necesario - W;
                faltaTotal += falta[i];
            }
        });
    }
    // The last item's right edge is fin - 120 - gap; the row keeps a right
    // margin as wide as its left one.
    const float libre = anchoEscala_ - (fin - gap);
    if (faltaTotal <= 0 || libre <= 0)
        return anchos;
    const float parte = std::min(1.0f, libre / faltaTotal);
    for (std::size_t i = 0; i < anchos.size(); ++i)
        anchos[i] = W + falta[i] * parte;
    return anchos;
}

// ---- One item.

void MotorBarra::AcomodarItem(int Index)
{
    if (esReporte()) {
        acomodarItemReporte(Index);
        return;
    }
    if (soloTitulo_) {
        AcomodarItemSoloTitulo(Index);
        return;
    }
    if (Index < 0 || Index >= static_cast<int>(items_.size()))
        return;
    const ElementoBarra &it = items_[Index];
    Elemento &cara = pic(Index);
    const float L = cara.left, T = cara.top, Wd = cara.width, Ht = cara.height;
    // A hidden item keeps its labels hidden, also when only its badge or
    // attention changed.
    const bool enUso = Index < cantidadItems_ && it.Visible;

    float lh = 400;
    guardado([&] { lh = std::max(400.0f, medidor_->alto(cara.fuente, "Ag") + 45); });
    guardado([&] {
        Elemento &t = lblText(Index);
        if (!it.PngCargado) {
            t.mover(L, T, Wd, Ht);
            t.wordWrap = true;
            t.alineacion = AlinCentro;
            t.visible = enUso;
        } else {
            t.mover(L, T + Ht + 10, Wd, lh);
            t.wordWrap = false;
            t.visible = enUso && showCaptions_;
        }
    });
    guardado([&] {
        Elemento &t = lblText(Index);
        t.caption = sinCortes(RecortarTitulo(Index, it.Titulo, t.width - 20));
    });

    Elemento &t = lblText(Index);
    lblBar(Index).mover(L - 80, T, 60, (t.top + t.height) - T);

    Elemento &b = lblBadge(Index);
    if (it.Atencion && it.Contador < 1)
        b.mover(L + Wd - 210, T + 60, 180, 180);
    else
        b.mover(L + Wd - 315, T + 75, 240, 225);
    b.caption = it.Contador > 99 ? "99+" : (it.Contador >= 1 ? std::to_string(it.Contador) : "");
    b.visible = enUso && it.Contador > 0;

    img(Index).mover(L, T, Wd, Ht);
    if (it.PngCargado)
        DibujarIconoItem(Index);
    DibujarMarcaCheck(Index, cara.backColor);
    DibujarPuntoAtencion(Index, cara.backColor);

    controles_.alFrente(Arreglo::ImgIcon, Index);
    controles_.alFrente(Arreglo::LblText, Index);
    controles_.alFrente(Arreglo::LblBadge, Index);
    controles_.alFrente(Arreglo::LblBar, Index);
}

void MotorBarra::acomodarItemReporte(int Index)
{
    if (Index < 0 || Index >= static_cast<int>(items_.size()))
        return;
    const ElementoBarra &it = items_[Index];
    Elemento &cara = pic(Index);
    const float L = cara.left, T = cara.top, Wd = cara.width, Ht = cara.height;
    const bool enUso = Index < cantidadItems_ && it.Visible;

    const float lh = std::max(400.0f, medidor_->alto(cara.fuente, "Ag") + 45);
    Elemento &t = lblText(Index);
    t.mover(L, T + Ht - 12, Wd, lh);
    t.wordWrap = false;
    t.caption = sinCortes(RecortarTitulo(Index, it.Titulo, t.width - 20));
    t.visible = enUso && showCaptions_;

    lblBar(Index).mover(L - 80, T, 60, (t.top + t.height) - T);

    Elemento &b = lblBadge(Index);
    b.mover(L + Wd - 315, T + 75, 240, 225);
    b.caption = it.Contador > 99 ? "99+" : (it.Contador >= 1 ? std::to_string(it.Contador) : "");
    b.visible = enUso && it.Contador > 0;

    img(Index).mover(L, T, Wd, Ht);
    if (it.PngCargado)
        DibujarIconoItem(Index);
    DibujarMarcaCheck(Index, cara.backColor);

    controles_.alFrente(Arreglo::ImgIcon, Index);
    controles_.alFrente(Arreglo::LblText, Index);
    controles_.alFrente(Arreglo::LblBadge, Index);
    controles_.alFrente(Arreglo::LblBar, Index);
}

// ---- Caption-only arrangement.

void MotorBarra::AcomodarSoloTitulos()
{
    const float sp = std::max(15.0f, itemGap_ + 90);
    float rh = itemHeight_ / 2;
    if (!(rh > 0))
        rh = 300;
    rh = std::clamp(rh, 255.0f, 420.0f);
    const float R = std::max(690.0f, anchoEscala_ - 90);
    float x = 90;
    float y = 45;

    for (int i = 0; i <= ultimoIndiceCreado_; ++i) {
        const bool enUso = i < cantidadItems_ && i < static_cast<int>(items_.size()) && items_[i].Visible;
        if (!enUso) {
            ocultarElementos(i);
            continue;
        }
        AplicarEstiloItem(i);
        float w = AnchoItemSoloTitulo(i);
        if (w > R - 90)
            w = R - 90;
        if (x > 90 && x + w > R) {
            x = 90;
            y += rh + 30;
        }
        pic(i).mover(x, y, w, rh);
        Elemento &t = lblText(i);
        t.mover(x, y, w, rh);
        t.wordWrap = false;
        t.caption = sinCortes(RecortarTitulo(i, items_[i].Titulo, t.width - 30));
        t.visible = true;
        controles_.alFrente(Arreglo::LblText, i);
        lblBar(i).visible = false;
        lblBadge(i).visible = false;
        pic(i).visible = false;
        img(i).visible = false;
        x += w + sp;
    }
}

float MotorBarra::AnchoItemSoloTitulo(int Index)
{
    guardado([&] { pic(Index).fuente = lblText(Index).fuente; });
    float w = 780;
    guardado([&] { w = medidor_->ancho(pic(Index).fuente, items_.at(Index).Titulo) + 420; });
    return std::max(780.0f, w);
}

void MotorBarra::AcomodarItemSoloTitulo(int Index)
{
    if (Index < 0 || Index >= cantidadItems_)
        return;
    Elemento &t = lblText(Index);
    t.wordWrap = false;
    t.caption = sinCortes(RecortarTitulo(Index, items_[Index].Titulo, t.width - 30));
    t.visible = items_[Index].Visible;
    controles_.alFrente(Arreglo::LblText, Index);
    lblBar(Index).visible = false;
    lblBadge(Index).visible = false;
    pic(Index).visible = false;
    img(Index).visible = false;
}

// ---- Helpers of the arrangement.

int MotorBarra::ContarItemsVisibles() const
{
    int n = 0;
    for (int i = 0; i < cantidadItems_; ++i)
        if (items_[i].Visible)
            ++n;
    return n;
}

std::string MotorBarra::RecortarTitulo(int Index, const std::string &texto, float ancho)
{
    std::string t = rt::Replace(rt::Replace(texto, "\r", " "), "\n", " ");
    t = rt::Trim(t);
    if (t.empty())
        return "";
    guardado([&] {
        const Fuente &f = lblText(Index).fuente;
        pic(Index).fuente = f;
    });
    const Fuente fuente = controles_.existe(Arreglo::PicItem, Index) ? pic(Index).fuente : Fuente{};
    if (medidor_->ancho(fuente, t) <= ancho)
        return t;
    for (long n = rt::Len(t); n >= 1; --n) {
        std::string candidato = rt::Left(t, n) + "...";
        if (medidor_->ancho(fuente, candidato) <= ancho)
            return candidato;
    }
    return "...";
}

float MotorBarra::PixelesATwips(std::int16_t pixeles) const
{
    return bars::PixelesATwips(pixeles, twipsPorPixel_);
}

std::int16_t MotorBarra::TwipsAPixeles(float twips) const
{
    return bars::TwipsAPixeles(twips, twipsPorPixel_);
}

void MotorBarra::ActualizarBotones()
{
    if (esReporte()) {
        Inicializar();
        return;
    }
    guardado([&] { AplicarFuenteTitulos(); });
    guardado([&] { RefreshIcons(); });
    guardado([&] { AcomodarBotones(); });
}

} // namespace bars
