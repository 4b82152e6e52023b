// Our Qt widgets seen as the original controls: one table from widget
// classes to the original type names, the controls of a form in the form's
// order, and the properties the original rules read and set (colours as
// 32-bit values, BackStyle, Appearance, BorderStyle, Style, Cancel, Default),
// kept on the widget as dynamic properties of those names. Setting a colour
// also paints it: it goes to the palette role that shows it for that type.
#pragma once

#include "forms/colores_formulario.h"

#include <string>
#include <string_view>
#include <vector>

class QCheckBox;
class QColor;
class QObject;
class QWidget;

namespace forms {

// "CommandButton" QPushButton, "Label" QLabel, "TextBox" QLineEdit,
// "CheckBox" QCheckBox, "OptionButton" QRadioButton, "ComboBox" QComboBox,
// "ListBox" QListWidget, "Frame" QGroupBox, "SSTab" QTabWidget, "ListView"
// QTreeWidget, "MSFlexGrid" QTableWidget, "UtilKorvel" a command bar. A
// widget may name its own type in the dynamic property "TypeName" (our view
// widgets and bars do); "" for anything else.
std::string NombreTipo(const QObject &control);
bool EsTipo(const QObject &control, std::string_view nombre); // letter case ignored

// The controls of `form`, in the form's order (depth first, as created):
// every named widget below it. Widgets that Qt builds inside its own
// controls (a combo box's list, a tab widget's stack) have no name or a
// "qt_" one, and are not controls of the form.
std::vector<QWidget *> ControlesDe(QWidget &form);
// The control of that name, letter case ignored; nullptr when there is none.
QWidget *BuscarControl(QWidget &form, std::string_view nombre);

// A check box's Value as the original read it: 0 unticked, 1 ticked, 2 greyed;
// setting it changes the box (and raises its click) only when it differs.
int ValorCasilla(const QCheckBox &casilla);
void PonerValorCasilla(QCheckBox &casilla, int valor);

// The Caption (or Text) of a label, button, frame or window.
void PonerCaption(QWidget &control, const std::string &texto);

// "BackColor", "ForeColor", "BackColorFixed", "ForeColorFixed", "GridColor",
// "GridColorFixed". A colour never set reads as the palette shows it.
ModGlobal::Color LeerColor(const QWidget &control, const char *propiedad);
void PonerColor(QWidget &control, const char *propiedad, ModGlobal::Color color);
// A colour as Qt paints it; system colours take the application's palette.
QColor ColorQt(ModGlobal::Color color);

// BackStyle of a label: 1 opaque, 0 transparent (a label that fills no background).
int LeerBackStyle(const QWidget &control);
void PonerBackStyle(QWidget &control, int valor);

// Whole-number properties kept for the rules ("Appearance", "BorderStyle", "Style").
int LeerEntero(const QWidget &control, const char *propiedad, int porDefecto);
void PonerEntero(QWidget &control, const char *propiedad, int valor);
// "Cancel" and "Default" of a command button (Default also from Qt's own default button).
bool LeerBooleano(const QWidget &control, const char *propiedad);

} // namespace forms
