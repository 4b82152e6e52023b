// Dll_Texto: emptying a form's fields, filling the array from a row,
// numbering its tab order and taking lengths and date masks from the
// table's columns.
#include "forms/dll_texto.h"

#include "forms/caja_texto.h"
#include "forms/caja_texto_qt.h"
#include "forms/controles.h"
#include "forms/matriz_textos.h"
#include "platform/adodb/recordset.h"
#include "platform/errors/error.h"
#include "platform/errors/msgbox_codes.h"
#include "platform/runtime/format.h"
#include "platform/runtime/strings.h"
#include "platform/ui/dialog_service.h"
#include "platform/utility/dll_funciones.h"
#include "services/fmt_moneda.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QCheckBox>
#include <QLineEdit>
#include <QVariant>
#include <QWidget>

#include <algorithm>
#include <initializer_list>

namespace {

constexpr int kNoEncontrado = 3265; // an item the collection does not have
constexpr int kSinFilaActual = 3021;
constexpr int kLargoMaximo = 50000;

bool unoDe(const std::string &nombre, std::initializer_list<const char *> nombres)
{
    return std::any_of(nombres.begin(), nombres.end(), [&](const char *n) { return rt::SameText(nombre, n); });
}

void vaciarTexto(QWidget &control)
{
    if (auto *caja = qobject_cast<QLineEdit *>(&control))
        forms::CajaTextoQt(*caja).setText("");
    else
        control.setProperty("text", QString());
}

// A text box of a control array whose index is below `desde` keeps its
// text; one that is no element of an array is emptied as well (its Index
// cannot be read, and the original went on into the emptying).
bool indiceDesde(const QWidget &control, int desde)
{
    const QVariant indice = control.property("Index");
    return !indice.isValid() || indice.toInt() >= desde;
}

// An option button is unchecked even in an exclusive group, which Qt
// would otherwise refuse.
void desmarcar(QWidget &control)
{
    auto *boton = qobject_cast<QAbstractButton *>(&control);
    if (!boton)
        return;
    if (auto *casilla = qobject_cast<QCheckBox *>(boton)) {
        casilla->setCheckState(Qt::Unchecked);
        return;
    }
    QButtonGroup *grupo = boton->group();
    const bool grupoExclusivo = grupo && grupo->exclusive();
    const bool autoExclusivo = boton->autoExclusive();
    if (grupo)
        grupo->setExclusive(false);
    boton->setAutoExclusive(false);
    boton->setChecked(false);
    boton->setAutoExclusive(autoExclusivo);
    if (grupo)
        grupo->setExclusive(grupoExclusivo);
}

// The length a column gives its field, by ADO type code: dates 10, texts
// their size (long texts 50000 at most), everything else 0 (a number).
int largoDeColumna(int tipo, const rt::Variant &tamano)
{
    switch (tipo) {
    case 7:
    case 133:
    case 134:
    case 135:
        return 10;
    case 203:
        return kLargoMaximo;
    case 129:
    case 130:
    case 200:
    case 201:
    case 202: {
        const long long definido = tamano.isNull() || tamano.isEmpty() ? 0 : tamano.toLongLong();
        return static_cast<int>(std::clamp<long long>(definido, 0, kLargoMaximo));
    }
    default:
        return 0;
    }
}

bool esFecha(int tipo)
{
    return tipo == 7 || tipo == 133 || tipo == 134 || tipo == 135;
}

} // namespace

void Dll_Texto::ClsInicializa(QWidget &Formular, std::optional<int> Desde, std::optional<std::string> NombreLabel,
                              std::optional<std::string> SoloObjeto)
{
    const int desde = Desde.value_or(0);
    // ".." is a name no control carries.
    const std::string etiqueta = NombreLabel.value_or("..");

    for (QWidget *control : forms::ControlesDe(Formular)) {
        campo_ = control->objectName().toStdString();
        const bool caja = forms::EsTipo(*control, "TEXTBOX");
        const bool rotulo = forms::EsTipo(*control, "LABEL");

        if (!SoloObjeto) {
            if (caja && rt::SameText(campo_, "txtfields")) {
                if (indiceDesde(*control, desde))
                    vaciarTexto(*control);
            } else if (caja && unoDe(campo_, {"BrwTxt", "BrwtxtAux", "TxtTotal", "TxtFieldsAux"})) {
                vaciarTexto(*control);
            } else if (rotulo &&
                       (unoDe(campo_, {"lblDesc", "lblDetalle", "lblDescripcion"}) || rt::SameText(campo_, etiqueta))) {
                forms::PonerCaption(*control, "");
            }
            continue;
        }

        if (!rt::SameText(campo_, *SoloObjeto))
            continue;
        if (caja) {
            if (indiceDesde(*control, desde))
                vaciarTexto(*control);
        } else if (rotulo) {
            forms::PonerCaption(*control, "");
        } else if (forms::EsTipo(*control, "OPTIONBUTTON") || forms::EsTipo(*control, "CHECKBOX")) {
            desmarcar(*control);
        }
    }
}

void Dll_Texto::ClsAsignarDatos(forms::MatrizTextos &texto, adodb::Recordset &Registro)
{
    try {
        if (Registro.bof())
            return;
        for (indice_ = texto.LBound(); indice_ <= texto.UBound(); ++indice_) {
            if (!texto.Existe(indice_))
                continue;
            forms::CajaTexto &caja = texto(indice_);
            campo_ = rt::Trim(caja.DataField());
            if (campo_.empty())
                continue;

            std::string valor;
            try {
                valor = rt::Trim(Funciones().ValorCampo(Registro.fields()[campo_].value()).toString());
            } catch (const rt::Error &e) {
                if (e.number() == kNoEncontrado)
                    continue; // the row has no such column: the field keeps its text
                throw;
            }

            if (unoDe(campo_, {"PeriodoDesde", "PeriodoHasta"}))
                caja.setText(rt::Format(rt::Variant(valor), "dd/mm/yyyy"));
            else if (unoDe(campo_, {"Importe1", "Importe2", "Importe3"}))
                caja.setText(ModGlobal::FmtMoneda(valor, 2, true));
            else
                caja.setText(valor);
        }
    } catch (const rt::Error &e) {
        if (e.number() == kSinFilaActual)
            return;
        ui::dialogs().msgBox("Error en AsignarDatos", vb::Critical, "Aviso al programador");
    }
}

void Dll_Texto::ClsTabindex(forms::MatrizTextos &texto, std::optional<int> Desde, std::optional<int> Hasta,
                            std::optional<int> PrimerTab)
{
    int contador = PrimerTab.value_or(0);
    const int desde = Desde.value_or(texto.LBound());
    const int hasta = Hasta.value_or(texto.UBound());
    // Outside the loaded elements every index is a gap, which takes no
    // number: the loop need not walk them.
    const int primero = std::max(desde, texto.LBound());
    const int ultimo = std::min(hasta, texto.UBound());
    try {
        for (indice_ = primero; indice_ <= ultimo; ++indice_) {
            if (!texto.Existe(indice_))
                continue;
            texto(indice_).setTabIndex(contador);
            ++contador;
        }
    } catch (const rt::Error &) {
        // The elements numbered so far keep their numbers.
    }
}

void Dll_Texto::ClsLimitaTextos(forms::MatrizTextos &texto, const std::string &NombreTabla,
                                const std::string &ConexionTabla)
{
    adodb::Connection catalogo;
    try {
        catalogo.open(ConexionTabla);
        // The columns of the table, in the catalogue's order; a table that
        // does not exist has none, and every field stays as it was.
        adodb::Recordset columnas =
            catalogo.openSchema(adodb::SchemaEnum::Columns, {rt::Variant(), rt::Variant(), rt::Variant(NombreTabla)});
        for (; !columnas.eof(); columnas.moveNext()) {
            campo_ = rt::Trim(columnas["COLUMN_NAME"].value().toString());
            const int tipo = columnas["DATA_TYPE"].value().toLong();
            const int largo = largoDeColumna(tipo, columnas["CHARACTER_MAXIMUM_LENGTH"].value());
            for (indice_ = texto.LBound(); indice_ <= texto.UBound(); ++indice_) {
                forms::CajaTexto &caja = texto(indice_);
                if (!rt::SameText(rt::Trim(caja.DataField()), campo_))
                    continue;
                caja.setMaxLength(largo);
                if (esFecha(tipo))
                    caja.setTag("FECHA");
            }
        }
    } catch (const rt::Error &e) {
        if (e.number() == forms::errnum::NoExisteElemento)
            ui::dialogs().msgBox("Error en ClsLimitaTextos, falta un elemento de la matriz de controles", vb::Critical,
                                 "Aviso al operador");
        else
            ui::dialogs().msgBox("Error en ClsLimitaTextos\r\n" + e.description(), vb::Critical, "Aviso al operador");
    }
    try {
        if (catalogo.state() != adodb::ObjectState::Closed)
            catalogo.close();
    } catch (const rt::Error &) {
        // Nothing more to release.
    }
}
