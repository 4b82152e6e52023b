// The constituent controls of the lookup box as its logic sees them: the text
// box, the list, the three images and the calendar frame, with their
// visibility, their places in twips and the focus. The logic (busqueda_codigo.h)
// runs over this interface, so that tests drive it headless (ControlesModelo)
// and the widget (busqueda_codigo_qt.h) shows the same box over Qt controls.
#pragma once

#include "forms/caja_texto.h"

#include <functional>
#include <string>
#include <vector>

namespace lookup {

enum class Control { TxtBusqueda, LstBusqueda, IMGOK, imgMas, ImgX, Calendar };

struct RectTwips
{
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    bool operator==(const RectTwips &) const = default;
};

// The list box. Each row keeps, besides its text, the code and description
// it was made of, so that a code is never cut back out of the text.
class ListaBusqueda
{
public:
    virtual ~ListaBusqueda() = default;
    virtual void Clear() = 0;
    virtual void AddItem(const std::string &texto, const std::string &codigo, const std::string &descripcion) = 0;
    virtual int ListCount() const = 0;
    virtual std::string List(int indice) const = 0; // "" outside the rows
    virtual std::string Codigo(int indice) const = 0;
    virtual std::string Descripcion(int indice) const = 0;
    // -1: no row selected. Writing it never runs the box's click handler:
    // the logic runs it itself where the original's click followed.
    virtual int ListIndex() const = 0;
    virtual void setListIndex(int indice) = 0;
    // The text of the selected row, "" when none is.
    std::string Text() const { return List(ListIndex()); }
};

// The month calendar inside the frame: the month and year combos (editable,
// so their text may be anything), the seven weekday labels and the 42 day
// cells of one option group. Writing True into a cell's Value raises its
// Click, as the original's option buttons did; the box turns such clicks away.
class CalendarioBusqueda
{
public:
    enum class Combo { CmbMes, CmbAnio };
    static constexpr int Celdas = 42;

    virtual ~CalendarioBusqueda() = default;
    virtual void AddItem(Combo combo, const std::string &texto) = 0;
    virtual int ListCount(Combo combo) const = 0;
    virtual std::string List(Combo combo, int indice) const = 0;
    virtual std::string Text(Combo combo) const = 0;
    virtual void setText(Combo combo, const std::string &texto) = 0;

    virtual std::string Caption(int dia) const = 0;
    virtual void setCaption(int dia, const std::string &texto) = 0;
    virtual bool Enabled(int dia) const = 0;
    virtual void setEnabled(int dia, bool habilitado) = 0;
    // A Windows colour number: red in the low byte, blue in the high one.
    virtual long ForeColor(int dia) const = 0;
    virtual void setForeColor(int dia, long color) = 0;
    virtual bool Bold(int dia) const = 0;
    virtual void setBold(int dia, bool negrita) = 0;
    virtual bool Value(int dia) const = 0;
    virtual void setValue(int dia, bool valor) = 0;

    // The weekday headings: "D" over the leftmost column, then "L" to "S".
    static const char *LblDesc(int indice);
};

class ControlesBusqueda
{
public:
    virtual ~ControlesBusqueda() = default;
    virtual forms::CajaTexto &TxtBusqueda() = 0;
    virtual ListaBusqueda &LstBusqueda() = 0;
    virtual CalendarioBusqueda &Calendario() = 0;
    virtual bool Visible(Control control) const = 0;
    virtual void setVisible(Control control, bool visible) = 0;
    virtual RectTwips Geometria(Control control) const = 0;
    virtual void Mover(Control control, const RectTwips &lugar) = 0;
    // The box itself (the user control): its width and height in twips.
    virtual int Width() const = 0;
    virtual int Height() const = 0;
    virtual void setTamano(int width, int height) = 0;
    virtual void SetFocus(Control control) = 0;
    // White control, flat borderless black-on-white text box.
    virtual void AplicarEstiloPlano() = 0;
};

// Design-time sizes, in twips.
namespace diseno {
constexpr int LadoImagen = 240; // 16 pixels
constexpr int AltoTexto = 285;
constexpr int AnchoCalendario = 2775;
constexpr int AltoCalendario = 3240;
} // namespace diseno

class ListaModelo : public ListaBusqueda
{
public:
    void Clear() override;
    void AddItem(const std::string &texto, const std::string &codigo, const std::string &descripcion) override;
    int ListCount() const override { return static_cast<int>(filas_.size()); }
    std::string List(int indice) const override;
    std::string Codigo(int indice) const override;
    std::string Descripcion(int indice) const override;
    int ListIndex() const override { return indice_; }
    void setListIndex(int indice) override;

private:
    struct Fila
    {
        std::string texto, codigo, descripcion;
    };
    std::vector<Fila> filas_;
    int indice_ = -1;
};

// The text box of the headless box: writing a different text raises the
// change event, as the original's text box did.
class CajaBusquedaModelo : public forms::CajaTextoModelo
{
public:
    void setText(const std::string &texto) override;
    std::function<void()> Change;
};

class CalendarioModelo : public CalendarioBusqueda
{
public:
    CalendarioModelo();
    void AddItem(Combo combo, const std::string &texto) override;
    int ListCount(Combo combo) const override;
    std::string List(Combo combo, int indice) const override;
    std::string Text(Combo combo) const override;
    void setText(Combo combo, const std::string &texto) override;
    std::string Caption(int dia) const override { return celdas_.at(dia).caption; }
    void setCaption(int dia, const std::string &texto) override { celdas_.at(dia).caption = texto; }
    bool Enabled(int dia) const override { return celdas_.at(dia).enabled; }
    void setEnabled(int dia, bool habilitado) override { celdas_.at(dia).enabled = habilitado; }
    long ForeColor(int dia) const override { return celdas_.at(dia).color; }
    void setForeColor(int dia, long color) override { celdas_.at(dia).color = color; }
    bool Bold(int dia) const override { return celdas_.at(dia).negrita; }
    void setBold(int dia, bool negrita) override { celdas_.at(dia).negrita = negrita; }
    bool Value(int dia) const override { return celdas_.at(dia).valor; }
    // One cell of the group holds the value; a cell that takes it raises its Click.
    void setValue(int dia, bool valor) override;

    std::function<void(int dia)> Click;

private:
    struct Celda
    {
        std::string caption = ".";
        bool enabled = true;
        long color = 0;
        bool negrita = false;
        bool valor = false;
    };
    std::vector<Celda> celdas_;
    std::vector<std::string> items_[2];
    std::string texto_[2];
};

// Headless controls for the logic's tests: places, visibility and the
// focus are plain values.
class ControlesModelo : public ControlesBusqueda
{
public:
    ControlesModelo();
    forms::CajaTexto &TxtBusqueda() override { return caja_; }
    CajaBusquedaModelo &Caja() { return caja_; }
    ListaBusqueda &LstBusqueda() override { return lista_; }
    CalendarioBusqueda &Calendario() override { return calendario_; }
    CalendarioModelo &Almanaque() { return calendario_; }
    bool Visible(Control control) const override;
    void setVisible(Control control, bool visible) override;
    RectTwips Geometria(Control control) const override;
    void Mover(Control control, const RectTwips &lugar) override;
    int Width() const override { return ancho_; }
    int Height() const override { return alto_; }
    void setTamano(int width, int height) override;
    void SetFocus(Control control) override { foco_ = control; }
    void AplicarEstiloPlano() override { ++estilosAplicados_; }

    Control Foco() const { return foco_; }
    int EstilosAplicados() const { return estilosAplicados_; }

private:
    CajaBusquedaModelo caja_;
    ListaModelo lista_;
    CalendarioModelo calendario_;
    bool visible_[6];
    RectTwips lugar_[6];
    int ancho_ = 3900;
    int alto_ = 2850;
    Control foco_ = Control::TxtBusqueda;
    int estilosAplicados_ = 0;
};

} // namespace lookup
