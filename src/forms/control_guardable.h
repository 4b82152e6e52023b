// A form and its controls as the saved-values routines see them: the few
// properties those routines read and write, whatever toolkit draws the
// controls. The original reached these properties by name and a control
// lacking one raised error 438; here every property a kind of control does
// not have raises the same error, so the routines keep their rule of skipping
// what a control cannot give. formulario_guardable_qt.h shows our Qt forms
// this way; tests build plain models.
#pragma once

#include "platform/runtime/variant.h"

#include <optional>
#include <string>
#include <vector>

class QObject;

namespace forms {

class ControlGuardable
{
public:
    virtual ~ControlGuardable() = default;

    // The type name of the form-styling table ("TextBox", "CheckBox", ...).
    virtual std::string TypeName() const = 0;
    // For a member of a control array, the array's shared name.
    virtual std::string Name() const = 0;
    // The Index of a member of a control array; nullopt for a single control.
    virtual std::optional<int> Index() const { return std::nullopt; }

    virtual std::string DataField() const;

    // Text boxes and combo boxes.
    virtual std::string Text() const;
    virtual void setText(const std::string &texto);

    // A check box's number (0 clear, 1 ticked, 2 grey) or an option button's Boolean.
    virtual rt::Variant Value() const;
    virtual void setValue(const rt::Variant &valor);

    // Combo boxes and list boxes: -1 when nothing is chosen; items from 0.
    virtual int ListIndex() const;
    virtual void setListIndex(int indice);
    virtual int ListCount() const;
    virtual std::string List(int indice) const;
    virtual bool Selected(int indice) const;
    virtual void Clear();
    virtual void AddItem(const std::string &item);

    // List views: column headers numbered from 1, widths in twips, Position
    // the place (from 1) where the column shows.
    virtual bool CheckBoxes() const;
    virtual int ColumnHeadersCount() const;
    virtual std::string ColumnHeaderText(int columna) const;
    virtual long ColumnHeaderWidth(int columna) const;
    virtual void setColumnHeaderWidth(int columna, long ancho);
    virtual int ColumnHeaderPosition(int columna) const;
    virtual void setColumnHeaderPosition(int columna, int posicion);

    // The data grid ("KVDBGRID"): its page size, the chosen fields, and the
    // column widths (twips) of its inner grid `MsFlexGrid`, columns from 0.
    virtual long PageSize() const;
    virtual void setPageSize(long filas);
    virtual std::string CamposSel() const;
    virtual void setCamposSel(const std::string &campos);
    virtual int Cols() const;
    virtual long ColWidth(int columna) const;
    virtual void setColWidth(int columna, long ancho);
};

class FormularioGuardable
{
public:
    virtual ~FormularioGuardable() = default;

    virtual std::string Name() const = 0;
    // Every control, in the form's order.
    virtual std::vector<ControlGuardable *> Controles() = 0;

    // Position and size in twips.
    virtual long Top() const = 0;
    virtual long Left() const = 0;
    virtual long Width() const = 0;
    virtual long Height() const = 0;
    virtual void setTop(long valor) = 0;
    virtual void setLeft(long valor) = 0;
    virtual void setWidth(long valor) = 0;
    virtual void setHeight(long valor) = 0;
    // 0 none, 1 fixed single, 2 sizable, 3 fixed dialog, 4 fixed tool window, 5 sizable tool window.
    virtual int BorderStyle() const = 0;
    // The screen the form is on, in twips.
    virtual long AnchoPantalla() const = 0;
    virtual long AltoPantalla() const = 0;

    // The window behind the form, for hooks that take one; nullptr when there is none.
    virtual QObject *Objeto() { return nullptr; }

    // The control of that name (letter case ignored); error 438 when the form has none.
    ControlGuardable &Control(const std::string &nombre);
};

} // namespace forms
