/*
 * Maps Qt widgets onto the control type names and properties that the form rules expect.
 * NombreTipo is the single type table, and familiaDe and rolDe build on it to pick the palette
 * role where BackColor or ForeColor shows. Property values are kept as dynamic properties on the
 * widget, so each Leer call returns exactly what the matching Poner call stored. It falls back to
 * the palette or a Qt state only for properties never set.
 */
#include "forms/controles.h"

#include "platform/runtime/strings.h"
#include "platform/ui/command_bar_style.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTreeWidget>

namespace forms {
namespace {

// Where a colour of each kind of control shows.
enum class Familia { Superficie, Entrada, Boton };

// Groups types by where their colours show; a widget whose NombreTipo is empty falls into
// Superficie.
Familia familiaDe(const QWidget &control)
{
    const std::string tipo = NombreTipo(control);
    if (tipo == "TextBox" || tipo == "ComboBox" || tipo == "ListBox" || tipo == "ListView" || tipo == "MSFlexGrid")
        return Familia::Entrada;
    if (tipo == "CommandButton")
        return Familia::Boton;
    return Familia::Superficie;
}

// Any property other than "BackColor" is taken as a foreground colour. For example, a QLineEdit
// ("TextBox") gives Base for BackColor and Text for ForeColor.
QPalette::ColorRole rolDe(const QWidget &control, std::string_view propiedad)
{
    const bool fondo = propiedad == "BackColor";
    switch (familiaDe(control)) {
    case Familia::Entrada:
        return fondo ? QPalette::Base : QPalette::Text;
    case Familia::Boton:
        return fondo ? QPalette::Button : QPalette::ButtonText;
    default:
        return fondo ? QPalette::Window : QPalette::WindowText;
    }
}

ModGlobal::Color desdeQt(const QColor &c)
{
    return ModGlobal::RGB(c.red(), c.green(), c.blue());
}

// Changes one role on a copy of the palette and sets the copy back, so the other roles keep their
// colours.
void pintarRol(QWidget &w, QPalette::ColorRole rol, ModGlobal::Color color)
{
    QPalette p = w.palette();
    p.setColor(rol, ColorQt(color));
    w.setPalette(p);
}

// Only table views have headers, so any other widget is left as it is. Each of the two headers
// gets both its button role and its window role painted.
void pintarCabeceras(QWidget &control, ModGlobal::Color color, bool fondo)
{
    auto *tabla = qobject_cast<QTableView *>(&control);
    if (!tabla)
        return;
    for (QHeaderView *cabecera : {tabla->horizontalHeader(), tabla->verticalHeader()}) {
        pintarRol(*cabecera, fondo ? QPalette::Button : QPalette::ButtonText, color);
        pintarRol(*cabecera, fondo ? QPalette::Window : QPalette::WindowText, color);
    }
}

} // namespace

std::string NombreTipo(const QObject &control)
{
    // A TypeName set on the widget itself takes precedence over the class table below.
    const QVariant propio = control.property("TypeName");
    if (propio.isValid())
        return propio.toString().toStdString();
    // Order matters where one class derives from another (a radio button is
    // an abstract button as a push button is): each test names one class.
    if (qobject_cast<const QPushButton *>(&control))
        return "CommandButton";
    if (qobject_cast<const QLabel *>(&control))
        return "Label";
    if (qobject_cast<const QLineEdit *>(&control))
        return "TextBox";
    if (qobject_cast<const QCheckBox *>(&control))
        return "CheckBox";
    if (qobject_cast<const QRadioButton *>(&control))
        return "OptionButton";
    if (qobject_cast<const QComboBox *>(&control))
        return "ComboBox";
    if (qobject_cast<const QListWidget *>(&control))
        return "ListBox";
    if (qobject_cast<const QGroupBox *>(&control))
        return "Frame";
    if (qobject_cast<const QTabWidget *>(&control))
        return "SSTab";
    if (qobject_cast<const QTreeWidget *>(&control))
        return "ListView";
    if (qobject_cast<const QTableWidget *>(&control))
        return "MSFlexGrid";
    if (dynamic_cast<const ui::CommandBarStyle *>(&control))
        return "UtilKorvel";
    // Empty for any class not listed, which familiaDe then treats as a surface.
    return {};
}

bool EsTipo(const QObject &control, std::string_view nombre)
{
    return rt::SameText(NombreTipo(control), nombre);
}

// findChildren searches recursively, so controls nested inside frames and tabs are included.
std::vector<QWidget *> ControlesDe(QWidget &form)
{
    std::vector<QWidget *> controles;
    for (QWidget *w : form.findChildren<QWidget *>()) {
        const QString nombre = w->objectName();
        if (nombre.isEmpty() || nombre.startsWith(QLatin1String("qt_")))
            continue;
        controles.push_back(w);
    }
    return controles;
}

QWidget *BuscarControl(QWidget &form, std::string_view nombre)
{
    for (QWidget *w : ControlesDe(form))
        if (rt::SameText(w->objectName().toStdString(), nombre))
            return w;
    return nullptr;
}

// QAbstractButton covers push buttons, check boxes and radio buttons alike. A widget of no listed
// class gets the text as its window title.
void PonerCaption(QWidget &control, const std::string &texto)
{
    const QString t = QString::fromStdString(texto);
    if (auto *etiqueta = qobject_cast<QLabel *>(&control))
        etiqueta->setText(t);
    else if (auto *boton = qobject_cast<QAbstractButton *>(&control))
        boton->setText(t);
    else if (auto *marco = qobject_cast<QGroupBox *>(&control))
        marco->setTitle(t);
    else
        control.setWindowTitle(t);
}

QColor ColorQt(ModGlobal::Color color)
{
    if (ModGlobal::EsColorDeSistema(color)) {
        const QPalette p = QApplication::palette();
        // For a system colour, only the low byte picks the palette role. For example, a low byte
        // of 0x0F gives the application palette's Button colour, and any byte not listed gives
        // Window.
        switch (color & 0xFF) {
        case 0x05:
            return p.color(QPalette::Base); // window
        case 0x08:
            return p.color(QPalette::Text); // window text
        case 0x0D:
            return p.color(QPalette::Highlight);
        case 0x0E:
            return p.color(QPalette::HighlightedText);
        case 0x0F:
            return p.color(QPalette::Button); // button face
        case 0x12:
            return p.color(QPalette::ButtonText);
        default:
            return p.color(QPalette::Window);
        }
    }
    // Any colour that is not a system colour is split into its red, green and blue channels.
    const ModGlobal::Canales c = ModGlobal::SepararColor(color);
    return QColor(c.rojo, c.verde, c.azul);
}

ModGlobal::Color LeerColor(const QWidget &control, const char *propiedad)
{
    const QVariant guardado = control.property(propiedad);
    // A colour set through PonerColor reads back as stored, whatever the palette shows now.
    if (guardado.isValid())
        return static_cast<ModGlobal::Color>(guardado.toLongLong());
    const std::string_view nombre(propiedad);
    if (nombre == "BackColor" || nombre == "ForeColor")
        return desdeQt(control.palette().color(rolDe(control, nombre)));
    // The remaining names read the button roles. A name starting with "Back", such as
    // "BackColorFixed", gives Button; any other, "GridColor" included, gives ButtonText.
    return desdeQt(control.palette().color(nombre.find("Back") == 0 ? QPalette::Button : QPalette::ButtonText));
}

void PonerColor(QWidget &control, const char *propiedad, ModGlobal::Color color)
{
    // Stored first for every name, so LeerColor returns this value even for "GridColorFixed",
    // which is painted nowhere.
    control.setProperty(propiedad, QVariant::fromValue<qlonglong>(color));
    const std::string_view nombre(propiedad);
    if (nombre == "BackColor" || nombre == "ForeColor") {
        pintarRol(control, rolDe(control, nombre), color);
        // Surfaces other than labels are opaque; a label fills its back only
        // when its BackStyle says so.
        if (nombre == "BackColor" && familiaDe(control) == Familia::Superficie && !EsTipo(control, "Label"))
            control.setAutoFillBackground(true);
        return;
    }
    if (nombre == "GridColor") {
        if (auto *tabla = qobject_cast<QTableView *>(&control))
            tabla->setStyleSheet(QStringLiteral("QTableView { gridline-color: %1; }").arg(ColorQt(color).name()));
        return;
    }
    if (nombre == "BackColorFixed" || nombre == "ForeColorFixed")
        pintarCabeceras(control, color, nombre == "BackColorFixed");
    // GridColorFixed has no place to show in Qt's headers: it is kept only.
}

int LeerBackStyle(const QWidget &control)
{
    const QVariant guardado = control.property("BackStyle");
    if (guardado.isValid())
        return guardado.toInt();
    // With no stored BackStyle, a widget that fills its background reads as 1 (opaque), and
    // otherwise 0.
    return control.autoFillBackground() ? 1 : 0;
}

// Only 1 turns background filling on; any other value is stored as given and leaves the background
// unfilled.
void PonerBackStyle(QWidget &control, int valor)
{
    control.setProperty("BackStyle", valor);
    control.setAutoFillBackground(valor == 1);
}

int LeerEntero(const QWidget &control, const char *propiedad, int porDefecto)
{
    const QVariant guardado = control.property(propiedad);
    return guardado.isValid() ? guardado.toInt() : porDefecto;
}

void PonerEntero(QWidget &control, const char *propiedad, int valor)
{
    control.setProperty(propiedad, valor);
}

bool LeerBooleano(const QWidget &control, const char *propiedad)
{
    const QVariant guardado = control.property(propiedad);
    if (guardado.isValid())
        return guardado.toBool();
    // Only "Default" on a QPushButton falls back to a Qt state. "Cancel", or any other name never
    // set, reads false.
    if (std::string_view(propiedad) == "Default")
        if (auto *boton = qobject_cast<const QPushButton *>(&control))
            return boton->isDefault();
    return false;
}

// Maps Qt's check states to 0, 1 and 2; anything other than checked or partly checked reads 0.
int ValorCasilla(const QCheckBox &casilla)
{
    switch (casilla.checkState()) {
    case Qt::Checked:
        return 1;
    case Qt::PartiallyChecked:
        return 2;
    default:
        return 0;
    }
}

// Values other than 1 and 2 untick the box. For example, valor 5 never equals the 0, 1 or 2 that
// ValorCasilla gives, so the box is always set to unchecked.
void PonerValorCasilla(QCheckBox &casilla, int valor)
{
    if (ValorCasilla(casilla) != valor)
        casilla.setCheckState(valor == 1 ? Qt::Checked : valor == 2 ? Qt::PartiallyChecked : Qt::Unchecked);
}

} // namespace forms
