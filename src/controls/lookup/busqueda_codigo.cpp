// The lookup box's handlers, the choice of a code, the date mask, the
// layout and the box's small routines. The connection and the search are in
// busqueda_codigo_busqueda.cpp.
#include "controls/lookup/busqueda_codigo.h"

#include "controls/lookup/rutinas_busqueda.h"
#include "platform/adodb/field.h"
#include "platform/errors/error.h"
#include "platform/errors/msgbox_codes.h"
#include "platform/errors/step_runner.h"
#include "platform/runtime/conversions.h"
#include "platform/runtime/strings.h"
#include "platform/ui/dialog_service.h"
#include "services/estado_fecha.h"

namespace lookup {

namespace {

// Enter, Esc and Backspace are compared as KeyAscii values; 40 is the down-arrow key code seen in
// KeyDown.
constexpr int kEnter = 13;
constexpr int kEsc = 27;
constexpr int kBackspace = 8;
constexpr int kAbajo = 40;
// A list row is the description, this many blanks and the code.
constexpr int kSeparacion = 50;
// The row's code as the original cut it back out of the row's text.
constexpr int kLargoCodigoFila = 15;

// `texto` with character `posicion` (1-based) replaced by `caracter`.
std::string ponerCaracter(const std::string &texto, long posicion, const std::string &caracter)
{
    // Left and Mid are 1-based; ponerCaracter("0103", 3, "/") gives Left 2 = "01", then "/", then
    // Mid from 4 = "3", so "01/3".
    return rt::Left(texto, posicion - 1) + caracter + rt::Mid(texto, posicion + 1);
}

bool esDigito(int keyAscii)
{
    return keyAscii >= '0' && keyAscii <= '9';
}

} // namespace

// Without injected controls the box builds and owns a model through propios_, wiring the text's
// Change to TxtBusqueda_Change and a calendar day click to OptDia_Click; controles_ points at the
// controls in both cases.
BusquedaCodigo::BusquedaCodigo(ControlesBusqueda *controles) : controles_(controles)
{
    if (!controles_) {
        auto propios = std::make_unique<ControlesModelo>();
        propios->Caja().Change = [this] { TxtBusqueda_Change(); };
        propios->Almanaque().Click = [this](int dia) { OptDia_Click(dia); };
        controles_ = propios.get();
        propios_ = std::move(propios);
    }
}

BusquedaCodigo::~BusquedaCodigo() = default;

// Created on first use; ConexionAbierta reports false until then.
adodb::Connection &BusquedaCodigo::Conexion()
{
    if (!conexion_)
        conexion_ = std::make_unique<adodb::Connection>();
    return *conexion_;
}

Dll_Funciones &BusquedaCodigo::Funciones()
{
    if (!funciones_)
        funciones_ = std::make_unique<Dll_Funciones>();
    return *funciones_;
}

// Date mode is not stored: it is read from the calendar's visibility each time.
bool BusquedaCodigo::ModoFecha() const
{
    return controles_->Visible(Control::Calendar);
}

bool BusquedaCodigo::ConexionAbierta() const
{
    // Needs the flag, a created connection object and an Open state all at once.
    return conexionAbierta_ && conexion_ && conexion_->state() == adodb::ObjectState::Open;
}

void BusquedaCodigo::Omitiendo(const std::function<void()> &paso)
{
    rt::StepRunner run(ignorar);
    run(paso);
}

void BusquedaCodigo::ConDialogo(const char *rutina, const std::function<void()> &cuerpo)
{
    // A failure reaches TratamientoErrores with the default buttons and the routine's name, so the
    // dialog title says where it happened.
    rt::StepRunner run([&](const rt::Error &e) { return TratamientoErrores(e, std::nullopt, rutina); });
    run(cuerpo);
}

// ---- The box's own routines ----------------------------------------------

void BusquedaCodigo::ObtieneCodigo(bool &DesdeTxt)
{
    // The code comes from the typed text when DesdeTxt, from the typed date (hiding the calendar)
    // in date mode, or else from the selected list row. Each step runs alone, so
    // CodigoSeleccionado still fires when picking the code fails, with codigo left as it was.
    rt::StepRunner run(ignorar);
    forms::CajaTexto &txt = controles_->TxtBusqueda();
    if (DesdeTxt) {
        run([&] { codigo = rt::Trim(txt.Text()); });
    } else if (ModoFecha()) {
        run([&] { codigo = rt::Trim(txt.Text()); });
        run([&] { controles_->setVisible(Control::Calendar, false); });
    } else {
        run([&] {
            ListaBusqueda &lista = controles_->LstBusqueda();
            const std::string entero = rt::Trim(lista.Codigo(lista.ListIndex()));
            // A code longer than the original's cut comes back whole; any
            // other comes back as the original read it from the row.
            if (rt::Len(entero) > kLargoCodigoFila)
                codigo = entero;
            else
                codigo = rt::Trim(rt::Right(rt::Trim(lista.Text()), kLargoCodigoFila));
        });
    }
    run([&] {
        if (CodigoSeleccionado)
            CodigoSeleccionado();
    });
}

// A zero error number returns 0 with no dialog. Otherwise the message shows number and
// description, the title joins source, routine and a warning, and the pressed button is returned;
// without Botones it is Abort/Retry/Ignore with the critical icon.
int BusquedaCodigo::TratamientoErrores(const rt::Error &CodErr, std::optional<int> Botones, const std::string &Rutina)
{
    if (CodErr.number() == 0)
        return 0;
    const std::string mensaje = "Ha ocurrido el Siguiente Error (" + rt::Trim(std::to_string(CodErr.number())) + ") " +
                                rt::Trim(CodErr.description());
    std::string titulo = CodErr.source();
    if (!Rutina.empty())
        titulo += " - " + Rutina;
    titulo += " Aviso al operador!!! ";
    return ui::dialogs().msgBox(mensaje, Botones.value_or(vb::AbortRetryIgnore + vb::Critical), titulo);
}

// Numeric codes are padded by CompletaIzquierda to Largo when that is positive, else to the code's
// length measured before trimming; non-numeric codes come back only trimmed.
std::string BusquedaCodigo::FmtLeerCodigo(const std::string &codigo, const rt::Variant &Largo)
{
    long ancho = rt::Len(codigo);
    if (!Largo.isEmpty() && rt::CLng(Largo) > 0)
        ancho = rt::CLng(Largo);
    if (!rt::IsNumeric(rt::Variant(codigo)))
        return rt::Trim(codigo);
    return Funciones().CompletaIzquierda(rt::Trim(codigo), static_cast<int>(ancho));
}

rt::Variant BusquedaCodigo::FieldVal(const rt::Variant &recFieldVal)
{
    // Null becomes an empty string; a failed conversion also yields the empty string, since texto
    // starts empty.
    if (recFieldVal.isNull())
        return rt::Variant(std::string());
    std::string texto;
    Omitiendo([&] { texto = rt::CStr(recFieldVal); });
    return rt::Variant(texto);
}

rt::Variant BusquedaCodigo::FieldVal(const adodb::Field &recFieldVal)
{
    rt::Variant valor;
    bool leido = false;
    Omitiendo([&] {
        valor = recFieldVal.value();
        leido = true;
    });
    // A field whose value cannot be read gives the empty string.
    return leido ? FieldVal(valor) : rt::Variant(std::string());
}

// Acts only on boxes whose Tag is FECHA. It edits a 10-character copy with slashes forced at 3 and
// 6, writing a typed digit, or a blank for Backspace, at position p, then blanks every other
// non-digit and sets KeyAscii to 0, so the box itself never receives the key.
void BusquedaCodigo::ClsDatosOk(forms::CajaTexto &Textos, int &KeyAscii)
{
    if (!igual(Textos.Tag(), "FECHA"))
        return;
    std::string t = Funciones().CompletaDerecha(Textos.Text(), 10);
    long p = Textos.SelStart();
    if (p == 0)
        p = 1;
    t = ponerCaracter(ponerCaracter(t, 3, "/"), 6, "/");

    if (esDigito(KeyAscii)) {
        // The slashes are stepped over.
        if (p == 3)
            p = 4;
        else if (p == 6)
            p = 7;
        t = ponerCaracter(t, p, std::string(1, static_cast<char>(KeyAscii)));
        Textos.setText(t);
        // At MaxLength the caret stays where the box has it.
        p = p < Textos.MaxLength() ? p + 1 : Textos.SelStart();
        Textos.setSelStart(static_cast<int>(p));
    } else if (KeyAscii == kBackspace) {
        // At a slash, Backspace blanks the digit before it instead.
        if (p == 3)
            p = 2;
        else if (p == 6)
            p = 5;
        t = ponerCaracter(t, p, " ");
        Textos.setText(t);
        p = p > 1 ? p - 1 : Textos.SelStart();
        Textos.setSelStart(static_cast<int>(p));
    }

    // Whatever was typed, only digits and the two slashes stay.
    for (long i = 1; i <= rt::Len(t); ++i) {
        if (i == 3 || i == 6)
            continue;
        const std::string c = rt::Mid(t, i, 1);
        if (!(c.size() == 1 && esDigito(c[0])))
            t = ponerCaracter(t, i, " ");
    }
    Textos.setText(t);
    Textos.setSelStart(static_cast<int>(p));
    KeyAscii = 0;
}

void BusquedaCodigo::AplicarEstiloPlano()
{
    Omitiendo([&] { controles_->AplicarEstiloPlano(); });
}

// ---- Handlers --------------------------------------------------------------

void BusquedaCodigo::UserControl_Initialize()
{
    ConDialogo("UserControl_Initialize", [&] { AplicarEstiloPlano(); });
}

// Each layout step runs on its own, so one failing control does not stop the rest.
void BusquedaCodigo::UserControl_Resize()
{
    rt::StepRunner run(ignorar);
    ControlesBusqueda &c = *controles_;
    run([&] { AplicarEstiloPlano(); });
    run([&] {
        if (igual(c.TxtBusqueda().Tag(), "FECHA")) {
            const RectTwips calendario = c.Geometria(Control::Calendar);
            c.setTamano(calendario.width, calendario.height + c.Geometria(Control::TxtBusqueda).height);
            c.setVisible(Control::LstBusqueda, false);
        } else {
            c.setVisible(Control::Calendar, false);
            c.setVisible(Control::LstBusqueda, true);
        }
    });
    run([&] {
        RectTwips txt = c.Geometria(Control::TxtBusqueda);
        // The text gets what remains after the three images and 100 twips; with Width 4000 and
        // images 300 wide, 4000 - (900 + 100) = 3000.
        txt.width = c.Width() - (c.Geometria(Control::ImgX).width + c.Geometria(Control::imgMas).width +
                                 c.Geometria(Control::IMGOK).width + 100);
        c.Mover(Control::TxtBusqueda, txt);
    });
    run([&] {
        // The row reads: text, OK, add, close.
        int izquierda = c.Geometria(Control::TxtBusqueda).left + c.Geometria(Control::TxtBusqueda).width;
        for (Control imagen : {Control::IMGOK, Control::imgMas, Control::ImgX}) {
            RectTwips lugar = c.Geometria(imagen);
            // Images sit 10 twips apart, each placed after the previous one's right edge.
            lugar.left = izquierda + 10;
            c.Mover(imagen, lugar);
            izquierda = lugar.left + lugar.width;
        }
    });
    run([&] {
        const RectTwips txt = c.Geometria(Control::TxtBusqueda);
        // The list is inset 20 twips on each side and starts 20 below the text; its height is the
        // control's full Height.
        c.Mover(Control::LstBusqueda, {20, txt.top + txt.height + 20, c.Width() - 40, c.Height()});
    });
}

void BusquedaCodigo::UserControl_KeyDown(int &KeyCode, int)
{
    if (KeyCode != kEsc)
        return;
    rt::StepRunner run(ignorar);
    run([&] { controles_->TxtBusqueda().setText(""); });
    // Buscar is cleared after the text, so anything the text's change stored there is wiped before
    // the empty code is handed on.
    run([&] { Buscar.clear(); });
    run([&] {
        bool desdeTxt = true;
        ObtieneCodigo(desdeTxt);
    });
}

void BusquedaCodigo::TxtBusqueda_Change()
{
    rt::StepRunner run(ignorar);
    // Each change keeps the text both as the search term and as the unconfirmed code before
    // searching.
    run([&] { Buscar = controles_->TxtBusqueda().Text(); });
    run([&] { CodigoNoConfirmado = controles_->TxtBusqueda().Text(); });
    run([&] { Busqueda(); });
}

void BusquedaCodigo::EnterEnTexto()
{
    // A date not finished is no choice: handed on trimmed, " 1/03/2026" or
    // "31/03/20  " would reach the field as another whole date. It stays in
    // the box to be finished, as Enter leaves it in a date field.
    if (ModoFecha() && ModGlobal::EstadoDeFecha(controles_->TxtBusqueda().Text()) == ModGlobal::EstadoFecha::Parcial)
        return;
    bool desdeTxt = true;
    // Adding a record is offered only when the add image is visible, the list is empty and the
    // trimmed text is longer than 4 characters; otherwise the text is taken as the code.
    if (!controles_->Visible(Control::imgMas) || controles_->LstBusqueda().ListCount() > 0 ||
        rt::Len(rt::Trim(controles_->TxtBusqueda().Text())) <= 4) {
        ObtieneCodigo(desdeTxt);
        return;
    }
    std::string nombre = tabla_;
    // Every occurrence of each prefix is removed, case-insensitively; "v_ma_clientes" becomes
    // "clientes" for the question.
    for (const char *prefijo : {"v_ta_", "v_ma_", "ta_", "ma_"})
        nombre = rt::Replace(nombre, prefijo, "", 1, -1, rt::CompareMode::Text);
    // No is the default: an Enter too many, or one meant for the field, adds nothing.
    const int respuesta = ui::dialogs().msgBox(nombre + "\r\n" + "Desea dar de alta un registro nuevo?",
                                               vb::YesNo + vb::DefaultButton2, "Aviso al operador");
    if (respuesta == vb::Yes)
        imgMas_Click();
    else
        ObtieneCodigo(desdeTxt);
}

void BusquedaCodigo::TxtBusqueda_KeyPress(int &KeyAscii)
{
    rt::StepRunner run(ignorar);
    // Enter and Esc are consumed before acting, so the box never receives them.
    if (KeyAscii == kEnter) {
        KeyAscii = 0;
        run([&] { EnterEnTexto(); });
    } else if (KeyAscii == kEsc) {
        KeyAscii = 0;
        run([&] { controles_->TxtBusqueda().setText(""); });
        run([&] {
            bool desdeTxt = true;
            ObtieneCodigo(desdeTxt);
        });
    } else if (ModoFecha()) {
        run([&] { entradaFecha_.Tecla(controles_->TxtBusqueda(), KeyAscii); });
    } else {
        // ClsDatosOk changes nothing unless the box is tagged FECHA, so other keys pass untouched.
        run([&] { ClsDatosOk(controles_->TxtBusqueda(), KeyAscii); });
    }
}

void BusquedaCodigo::TxtBusqueda_KeyDown(int &KeyCode, int)
{
    if (KeyCode != kAbajo || ModoFecha())
        return;
    // The key itself is spent on moving into the list.
    KeyCode = 0;
    rt::StepRunner run(ignorar);
    ListaBusqueda &lista = controles_->LstBusqueda();
    run([&] { controles_->SetFocus(Control::LstBusqueda); });
    run([&] {
        // Selecting row 0 and calling LstBusqueda_Click copies its description into the text; if
        // row 0 is already selected nothing is rewritten.
        if (lista.ListCount() > 0 && lista.ListIndex() != 0) {
            lista.setListIndex(0);
            LstBusqueda_Click();
        }
    });
}

void BusquedaCodigo::TxtBusqueda_GotFocus()
{
    Omitiendo([&] {
        forms::CajaTexto &txt = controles_->TxtBusqueda();
        const int largo = static_cast<int>(rt::Len(txt.Text()));
        // In date mode the caret returns to selStartInicial_ when that fits in the text; otherwise
        // it goes to the end.
        if (ModoFecha() && selStartInicial_ <= largo)
            txt.setSelStart(selStartInicial_);
        else
            txt.setSelStart(largo);
    });
}

void BusquedaCodigo::TxtBusqueda_MouseDown()
{
    ConDialogo("TxtBusqueda_MouseDown", [&] {
        forms::CajaTexto &txt = controles_->TxtBusqueda();
        txt.setSelStart(txt.SelStart());
    });
}

void BusquedaCodigo::LstBusqueda_Click()
{
    Omitiendo([&] {
        const std::string fila = controles_->LstBusqueda().Text();
        // Row = description, 50 blanks, code; dropping the last 50 characters and trimming leaves
        // the description. Example: "ACME" and "00123" make 59 characters, Left 9 is "ACME" plus 5
        // blanks, trimmed to "ACME".
        const std::string descripcion = rt::Trim(rt::Left(fila, rt::Len(fila) - kSeparacion));
        // The skip is armed only when the text changes: an unchanged text
        // raises no change, and the flag would swallow the next typed search.
        if (descripcion == controles_->TxtBusqueda().Text())
            return;
        // Armed before setText so the change that follows already finds it set.
        omitirBusqueda_ = true;
        controles_->TxtBusqueda().setText(descripcion);
    });
}

void BusquedaCodigo::LstBusqueda_DblClick()
{
    ConDialogo("LstBusqueda_DblClick", [&] {
        bool desdeTxt = false;
        ObtieneCodigo(desdeTxt);
    });
}

void BusquedaCodigo::LstBusqueda_KeyPress(int &KeyAscii)
{
    if (KeyAscii != kEnter)
        return;
    Omitiendo([&] {
        bool desdeTxt = false;
        ObtieneCodigo(desdeTxt);
    });
}

void BusquedaCodigo::LstBusqueda_KeyUp(int &KeyCode, int)
{
    if (KeyCode != kBackspace)
        return;
    Omitiendo([&] {
        forms::CajaTexto &txt = controles_->TxtBusqueda();
        // The cut is from the trimmed length: "abc  " has length 3, so the text becomes "ab".
        const long largo = rt::Len(rt::Trim(txt.Text()));
        if (largo > 0)
            txt.setText(rt::Left(txt.Text(), largo - 1));
    });
}

void BusquedaCodigo::IMGOK_Click()
{
    ConDialogo("IMGOK_Click", [&] {
        // With a row showing, OK takes that row's code; with none it acts like Enter in the text.
        if (!rt::Trim(controles_->LstBusqueda().Text()).empty()) {
            bool desdeTxt = false;
            ObtieneCodigo(desdeTxt);
        } else {
            EnterEnTexto();
        }
    });
}

void BusquedaCodigo::ImgX_Click()
{
    ConDialogo("ImgX_Click", [&] {
        // The text is emptied first, so the code handed on is empty.
        controles_->TxtBusqueda().setText("");
        bool desdeTxt = true;
        ObtieneCodigo(desdeTxt);
    });
}

} // namespace lookup
