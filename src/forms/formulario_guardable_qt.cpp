/*
 * Adapts Qt widgets to the control and form interfaces that the last-values and template code
 * reads and writes, so that code can treat a form as a set of classic controls. Each control
 * wrapper holds a guarded pointer to its widget and answers each property by casting the widget to
 * the Qt class that carries it: line edits and combo boxes for Text, check and radio buttons for
 * Value, combo boxes and list widgets for lists, tree widgets for column headers, and one grid
 * type with an inner table for grid properties. A property the widget cannot carry raises the
 * not-supported error; refused values and indexes raise errors 380 and 381. Sizes and positions
 * pass between pixels and twips at a fixed 15 twips a pixel. The ModGlobal functions at the end
 * wrap a QWidget in a FormularioQt for the length of one call and hand it to the form-level
 * function of the same name.
 */
#include "forms/formulario_guardable_qt.h"

#include "forms/controles.h"
#include "forms/plantillas.h"
#include "forms/twips.h"
#include "forms/ultimos_valores.h"

#include "platform/errors/error.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QRadioButton>
#include <QScreen>
#include <QTableWidget>
#include <QTreeWidget>

namespace forms {
namespace {

// A fixed ratio, not read from the screen: a 100-pixel width reports as 1500 twips.
constexpr long TwipsPorPixel = 15;

// The errors the classic controls raised for a value or an index they refuse.
[[noreturn]] void valorInvalido()
{
    throw rt::Error(380, "Invalid property value", "trelvox");
}
[[noreturn]] void indiceInvalido()
{
    throw rt::Error(381, "Invalid property array index", "trelvox");
}
[[noreturn]] void sinPropiedad()
{
    throw rt::Error::runtime(rt::errnum::NotSupported);
}

QString qs(const std::string &texto)
{
    return QString::fromStdString(texto);
}

class ControlQtImpl : public ControlGuardable
{
public:
    // The type name is read once here and kept, so TypeName still answers after the widget is
    // gone.
    explicit ControlQtImpl(QWidget &w) : w_(&w), tipo_(NombreTipo(w)) {}

    std::string TypeName() const override { return tipo_; }
    std::string Name() const override { return widget().objectName().toStdString(); }
    std::optional<int> Index() const override
    {
        // A widget without that property gives no index.
        const QVariant indice = widget().property("Index");
        return indice.isValid() ? std::optional<int>(indice.toInt()) : std::nullopt;
    }
    std::string DataField() const override { return widget().property("DataField").toString().toStdString(); }

    std::string Text() const override
    {
        if (auto *caja = como<QLineEdit>())
            return caja->text().toStdString();
        if (auto *combo = como<QComboBox>())
            return combo->currentText().toStdString();
        sinPropiedad();
    }
    void setText(const std::string &texto) override
    {
        if (auto *caja = como<QLineEdit>())
            return caja->setText(qs(texto));
        auto *combo = como<QComboBox>();
        if (!combo)
            sinPropiedad();
        // An editable combo box takes any text.
        if (combo->isEditable())
            return combo->setEditText(qs(texto));
        // A drop-down list shows only its own items.
        const int i = combo->findText(qs(texto), Qt::MatchFixedString);
        if (i < 0)
            throw rt::Error(383, "'Text' property is read-only", "trelvox");
        combo->setCurrentIndex(i);
    }

    rt::Variant Value() const override
    {
        if (auto *check = como<QCheckBox>()) {
            // Qt numbers the grey state 1 and the ticked one 2; the classic box the other way round.
            switch (check->checkState()) {
            case Qt::Unchecked:
                return rt::Variant(std::int32_t(0));
            case Qt::Checked:
                return rt::Variant(std::int32_t(1));
            case Qt::PartiallyChecked:
                return rt::Variant(std::int32_t(2));
            }
        }
        // A radio button answers a boolean, not a number.
        if (auto *opcion = como<QRadioButton>())
            return rt::Variant(opcion->isChecked());
        sinPropiedad();
    }
    void setValue(const rt::Variant &valor) override
    {
        if (auto *check = como<QCheckBox>()) {
            const std::int32_t estado = valor.toLong();
            // Only 0 to 2 are accepted; 2 turns on the tri-state mode before the grey state is
            // set.
            if (estado < 0 || estado > 2)
                valorInvalido();
            if (estado == 2)
                check->setTristate(true);
            return check->setCheckState(estado == 0 ? Qt::Unchecked : estado == 1 ? Qt::Checked : Qt::PartiallyChecked);
        }
        auto *opcion = como<QRadioButton>();
        if (!opcion)
            sinPropiedad();
        const bool marcada = valor.toBool();
        // Qt keeps one button of an exclusive group checked; the classic
        // option button could be cleared by the program.
        const bool exclusiva = opcion->autoExclusive();
        // Exclusivity is off only while a button is being cleared, and is put back as it was in
        // every case.
        if (!marcada)
            opcion->setAutoExclusive(false);
        opcion->setChecked(marcada);
        opcion->setAutoExclusive(exclusiva);
    }

    int ListIndex() const override
    {
        if (auto *combo = como<QComboBox>())
            return combo->currentIndex();
        if (auto *lista = como<QListWidget>())
            return lista->currentRow();
        sinPropiedad();
    }
    void setListIndex(int indice) override
    {
        // -1 clears the selection, so 3 items accept -1 to 2. ListCount raises not-supported
        // unless the widget is a combo box or a list widget, so past this check one of the two
        // casts holds.
        if (indice < -1 || indice >= ListCount())
            valorInvalido();
        if (auto *combo = como<QComboBox>())
            return combo->setCurrentIndex(indice);
        como<QListWidget>()->setCurrentRow(indice);
    }
    int ListCount() const override
    {
        if (auto *combo = como<QComboBox>())
            return combo->count();
        if (auto *lista = como<QListWidget>())
            return lista->count();
        sinPropiedad();
    }
    std::string List(int indice) const override
    {
        // The same range check makes the list-widget cast below hold when the widget is not a
        // combo box.
        if (indice < 0 || indice >= ListCount())
            indiceInvalido();
        if (auto *combo = como<QComboBox>())
            return combo->itemText(indice).toStdString();
        return como<QListWidget>()->item(indice)->text().toStdString();
    }
    bool Selected(int indice) const override
    {
        auto *lista = como<QListWidget>();
        if (!lista)
            sinPropiedad();
        if (indice < 0 || indice >= lista->count())
            indiceInvalido();
        return lista->item(indice)->isSelected();
    }
    void Clear() override
    {
        if (auto *combo = como<QComboBox>())
            return combo->clear();
        if (auto *lista = como<QListWidget>())
            return lista->clear();
        sinPropiedad();
    }
    void AddItem(const std::string &item) override
    {
        if (auto *combo = como<QComboBox>())
            return combo->addItem(qs(item));
        if (auto *lista = como<QListWidget>())
            return lista->addItem(qs(item));
        sinPropiedad();
    }

    bool CheckBoxes() const override
    {
        // Called only for its check, which raises not-supported unless the widget is a tree; the
        // value itself comes from a dynamic property.
        arbol();
        return widget().property("CheckBoxes").toBool();
    }
    int ColumnHeadersCount() const override { return arbol().columnCount(); }
    std::string ColumnHeaderText(int columna) const override
    {
        // Header columns are numbered from 1 here and from 0 in Qt.
        return arbol().headerItem()->text(columnaArbol(columna)).toStdString();
    }
    long ColumnHeaderWidth(int columna) const override
    {
        // Pixels times 15: a 120-pixel column reports 1800 twips.
        return arbol().columnWidth(columnaArbol(columna)) * TwipsPorPixel;
    }
    void setColumnHeaderWidth(int columna, long ancho) override
    {
        if (ancho < 0)
            valorInvalido();
        arbol().setColumnWidth(columnaArbol(columna), Px(static_cast<int>(ancho)));
    }
    int ColumnHeaderPosition(int columna) const override
    {
        // Positions are 1-based: a column shown first reports 1.
        return arbol().header()->visualIndex(columnaArbol(columna)) + 1;
    }
    void setColumnHeaderPosition(int columna, int posicion) override
    {
        QHeaderView *cabecera = arbol().header();
        if (posicion < 1 || posicion > cabecera->count())
            valorInvalido();
        // Moves the column from its current visual slot to posicion - 1, so posicion 1 puts it
        // first.
        cabecera->moveSection(cabecera->visualIndex(columnaArbol(columna)), posicion - 1);
    }

    long PageSize() const override { return propiedadGrilla("PageSize").toLongLong(); }
    void setPageSize(long filas) override
    {
        // The read only raises not-supported when the widget is not the grid type; the value is
        // then stored as a dynamic property.
        propiedadGrilla("PageSize");
        w_->setProperty("PageSize", static_cast<qlonglong>(filas));
    }
    std::string CamposSel() const override { return propiedadGrilla("CamposSel").toString().toStdString(); }
    void setCamposSel(const std::string &campos) override
    {
        propiedadGrilla("CamposSel");
        w_->setProperty("CamposSel", qs(campos));
    }
    int Cols() const override { return grillaInterna().columnCount(); }
    long ColWidth(int columna) const override
    {
        // Grid columns count from 0, unlike the tree's columns, which count from 1.
        return grillaInterna().columnWidth(columnaGrilla(columna)) * TwipsPorPixel;
    }
    void setColWidth(int columna, long ancho) override
    {
        if (ancho < 0)
            valorInvalido();
        grillaInterna().setColumnWidth(columnaGrilla(columna), Px(static_cast<int>(ancho)));
    }

private:
    QWidget &widget() const
    {
        // The guarded pointer is null once the widget has been destroyed, and every access then
        // raises ObjectRequired.
        if (!w_)
            throw rt::Error::runtime(rt::errnum::ObjectRequired);
        return *w_;
    }
    template <class T> T *como() const { return qobject_cast<T *>(&widget()); }

    QTreeWidget &arbol() const
    {
        auto *a = como<QTreeWidget>();
        if (!a)
            sinPropiedad();
        return *a;
    }
    int columnaArbol(int columna) const
    {
        if (columna < 1 || columna > arbol().columnCount())
            indiceInvalido();
        return columna - 1;
    }

    bool esGrilla() const { return EsTipo(widget(), "KVDBGRID"); }
    QVariant propiedadGrilla(const char *nombre) const
    {
        if (!esGrilla())
            sinPropiedad();
        return widget().property(nombre);
    }
    QTableWidget &grillaInterna() const
    {
        // The grid's first QTableWidget descendant holds its columns.
        QTableWidget *g = esGrilla() ? widget().findChild<QTableWidget *>() : nullptr;
        if (!g)
            sinPropiedad();
        return *g;
    }
    int columnaGrilla(int columna) const
    {
        // Accepts 0 to the column count less one.
        if (columna < 0 || columna >= grillaInterna().columnCount())
            indiceInvalido();
        return columna;
    }

    QPointer<QWidget> w_;
    std::string tipo_;
};

// A size in whole pixels, rounded up so that a minimum in twips stays met.
int pixelesEnteros(long twips)
{
    // Example: 100 twips give (100 + 14) / 15 = 7 pixels, where plain division would give 6; 90
    // twips give exactly 6.
    return static_cast<int>((twips + TwipsPorPixel - 1) / TwipsPorPixel);
}

QScreen *pantallaDe(const QWidget &form)
{
    QScreen *s = form.screen();
    // Falls back to the primary screen, which may itself be null; the screen sizes below then
    // report 0.
    return s ? s : QGuiApplication::primaryScreen();
}

} // namespace

std::unique_ptr<ControlGuardable> ControlQt(QWidget &control)
{
    // A widget with no type name gets no wrapper, and Controles leaves it out.
    if (NombreTipo(control).empty())
        return nullptr;
    return std::make_unique<ControlQtImpl>(control);
}

FormularioQt::FormularioQt(QWidget &form) : form_(form) {}
FormularioQt::~FormularioQt() = default;

std::string FormularioQt::Name() const
{
    return form_.objectName().toStdString();
}

std::vector<ControlGuardable *> FormularioQt::Controles()
{
    // Wrappers are built on the first call and kept, so a control added to the form afterwards is
    // not listed.
    if (!leidos_) {
        for (QWidget *w : ControlesDe(form_))
            if (auto c = ControlQt(*w))
                controles_.push_back(std::move(c));
        leidos_ = true;
    }
    std::vector<ControlGuardable *> lista;
    for (const auto &c : controles_)
        lista.push_back(c.get());
    return lista;
}

long FormularioQt::Top() const
{
    return form_.y() * TwipsPorPixel;
}
long FormularioQt::Left() const
{
    return form_.x() * TwipsPorPixel;
}
long FormularioQt::Width() const
{
    return form_.width() * TwipsPorPixel;
}
long FormularioQt::Height() const
{
    return form_.height() * TwipsPorPixel;
}
void FormularioQt::setTop(long valor)
{
    form_.move(form_.x(), Px(static_cast<int>(valor)));
}
void FormularioQt::setLeft(long valor)
{
    form_.move(Px(static_cast<int>(valor)), form_.y());
}
void FormularioQt::setWidth(long valor)
{
    // Sizes are rounded up to whole pixels, so the form is never smaller than the twips asked for.
    form_.resize(pixelesEnteros(valor), form_.height());
}
void FormularioQt::setHeight(long valor)
{
    form_.resize(form_.width(), pixelesEnteros(valor));
}
int FormularioQt::BorderStyle() const
{
    return LeerEntero(form_, "BorderStyle", 2);
}

long FormularioQt::AnchoPantalla() const
{
    QScreen *s = pantallaDe(form_);
    // The available geometry leaves out the areas the desktop reserves, such as task bars.
    return s ? s->availableGeometry().width() * TwipsPorPixel : 0;
}

long FormularioQt::AltoPantalla() const
{
    QScreen *s = pantallaDe(form_);
    return s ? s->availableGeometry().height() * TwipsPorPixel : 0;
}

QObject *FormularioQt::Objeto()
{
    return &form_;
}

} // namespace forms

namespace ModGlobal {

void GrabaUltimosValoresDB(QWidget &Form, const std::string &OtrosParametros, const std::string &OnlyObjectName,
                           bool GrabarListas)
{
    // The wrapper lives only for this call, so its controls are read again on every call.
    forms::FormularioQt f(Form);
    GrabaUltimosValoresDB(f, OtrosParametros, OnlyObjectName, GrabarListas);
}

void RecuperaUltimosValoresDB(QWidget &Form, const std::string &OtrosParametros, const std::string &OnlyObjectName)
{
    forms::FormularioQt f(Form);
    RecuperaUltimosValoresDB(f, OtrosParametros, OnlyObjectName);
}

long LargoMaximoPlantilla(const std::string &Prefijo, QWidget &Form)
{
    // Const, as only reading is needed here.
    const forms::FormularioQt f(Form);
    return LargoMaximoPlantilla(Prefijo, f);
}

std::string GrabarPlantilla(const std::string &Prefijo, QWidget &Form)
{
    forms::FormularioQt f(Form);
    return GrabarPlantilla(Prefijo, f);
}

void RecuperarPlantilla(const std::string &Prefijo, QWidget &Form)
{
    forms::FormularioQt f(Form);
    RecuperarPlantilla(Prefijo, f);
}

PlantillaEliminada EliminarPlantilla(const std::string &Prefijo, QWidget &Form)
{
    forms::FormularioQt f(Form);
    return EliminarPlantilla(Prefijo, f);
}

void CargarPlantillas(const std::string &Prefijo, QWidget &Form)
{
    forms::FormularioQt f(Form);
    CargarPlantillas(Prefijo, f);
}

} // namespace ModGlobal
