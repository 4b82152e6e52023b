// The text box of a form: a QLineEdit seen through the CajaTexto properties,
// so that the text-field utility drives real fields with the same rules it
// applies to the headless model. DataField, Tag, MaxLength and TabIndex are
// kept on the widget as dynamic properties of those names; elements of a
// control array carry their "Index" as every control array of the program.
#pragma once

#include "forms/caja_texto.h"

#include <QObject>
#include <QPointer>

#include <functional>
#include <initializer_list>

class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QWidget;

namespace forms {

class MatrizTextos;

// A view on the widget; it holds nothing of its own, so any number of views
// on one widget agree. Error 340 once the widget is gone.
class CajaTextoQt : public CajaTexto
{
public:
    explicit CajaTextoQt(QLineEdit &caja);

    QLineEdit *lineEdit() const { return caja_.data(); }

    std::string DataField() const override;
    void setDataField(const std::string &campo) override;
    std::string Tag() const override;
    void setTag(const std::string &tag) override;
    std::string Text() const override;
    void setText(const std::string &texto) override;
    int MaxLength() const override;
    void setMaxLength(int largo) override;
    int SelStart() const override;
    void setSelStart(int posicion) override;
    int SelLength() const override;
    void setSelLength(int largo) override;
    int TabIndex() const override;
    // Also orders the window's tab chain by every widget's TabIndex.
    void setTabIndex(int orden) override;
    // Through the line edit's own editing, which keeps each as a step of its
    // Undo and Redo, as if the user had typed it there.
    void Teclear(const std::string &texto) override;
    void BorrarAtras() override;

private:
    QLineEdit &caja() const;
    QPointer<QLineEdit> caja_;
};

// The multi-line text box (a message body) seen through the same
// properties. MaxLength limits nothing here: it is kept for the rules that
// read it. Positions count characters of the whole text, line breaks
// included.
class CajaTextoMultilinea : public CajaTexto
{
public:
    explicit CajaTextoMultilinea(QPlainTextEdit &caja);

    QPlainTextEdit *plainTextEdit() const;

    std::string DataField() const override;
    void setDataField(const std::string &campo) override;
    std::string Tag() const override;
    void setTag(const std::string &tag) override;
    std::string Text() const override;
    void setText(const std::string &texto) override;
    int MaxLength() const override;
    void setMaxLength(int largo) override;
    int SelStart() const override;
    void setSelStart(int posicion) override;
    int SelLength() const override;
    void setSelLength(int largo) override;
    int TabIndex() const override;
    void setTabIndex(int orden) override;

private:
    QPlainTextEdit &caja() const;
    QPointer<QPlainTextEdit> caja_;
};

// Turns the Qt key events of one text box into the host's handlers, in
// the order the original's events came: KeyDown with the key code (and
// the Shift mask: 1 shift, 2 control, 4 alt), then, for a key that types a
// character, KeyPress with its code by reference. A code that comes back 0
// is dropped; any other is applied as the text box would (AplicarTecla),
// through the line edit's own editing, so that its Undo and Redo go back
// and forth over what was typed step by step, as in a plain line edit.
// A key's release goes to KeyUp, when the host sets one.
// Tab and Shift+Tab only move the focus; keys that type nothing (arrows,
// Delete, Home) and control combinations reach the box as they are, but
// for the keys that delete a word or the line at once (Ctrl+Backspace,
// Ctrl+Delete, Ctrl+K, Ctrl+U, by the desktop's keys for them), which the
// box carries out only where the mask lets their control code through
// (127, or the letter's code); an Alt combination that types a character
// or deletes one goes through KeyPress as the plain key would.
// The box's own edits (Undo, Redo, Cut, Paste) reach it, by any of their
// keys, the context menu, the middle button or a drop, only where the
// field's mask lets their key through (MascaraDeja): a free-text field keeps
// them all, a numeric or date field none (a date field reads a paste and a
// cut by its own rules, CampoFechaQt).
// By default both handlers go to the program-wide Dll_Texto, and errors of
// the masks are ignored as the report request form's handlers do.
class FiltroTeclasTexto : public QObject
{
public:
    // Installs itself on `caja`, which owns it.
    explicit FiltroTeclasTexto(QLineEdit &caja);
    // The filter installed on `caja`, so that its host can put its own
    // handlers in; nullptr when there is none.
    static FiltroTeclasTexto *De(QLineEdit &caja);

    std::function<void(int &keyCode, int shift)> KeyDown;
    std::function<void(CajaTexto &caja, int &keyAscii)> KeyPress;
    // The key's release, Tab included; nothing by default.
    std::function<void(int &keyCode, int shift)> KeyUp;

protected:
    bool eventFilter(QObject *objeto, QEvent *evento) override;
};

// The edits of a text box of its own, each by the character code its
// control key types (Ctrl+Z, Ctrl+Y, Ctrl+X, Ctrl+V): the code a field's
// KeyPress received for them in the original, whose mask dropped it or let
// the box carry it out.
enum class Edicion { Deshacer = 26, Rehacer = 25, Cortar = 24, Pegar = 22 };

// Whether the field's mask lets `edicion`'s key through: Dll_Texto's masks,
// run over a copy of the box, so that the field is left as it is. Free text
// keeps every edit; the numeric rule drops any code but a digit, "-", a
// decimal mark or backspace, and the date mask every key.
bool MascaraDeja(const CajaTexto &caja, Edicion edicion);
// The same for any KeyPress code: whether the mask, run over a copy of the
// box, leaves `codigo` standing.
bool MascaraDejaCodigo(const CajaTexto &caja, int codigo);

// The box's standard context menu without the edits the field's mask drops
// (MascaraDeja); those in `propias` stay, for a caller that carries them out
// by rules of its own. Its entries are named as Qt names them from 6.5 on
// ("edit-undo", "edit-redo", "edit-cut", "edit-copy", "edit-paste",
// "edit-delete", "select-all") on any Qt. The caller owns the menu.
QMenu *MenuDeCampo(QLineEdit &caja, std::initializer_list<Edicion> propias = {});

// Loads element `indice` of a text-box array on `padre`: a QLineEdit named
// `nombre` carrying "Index", with the key filter installed, entered in
// `matriz`. The widget belongs to `padre`.
QLineEdit *CargarCajaTexto(MatrizTextos &matriz, QWidget &padre, int indice, const char *nombre = "txtfields");

// Qt's tab chain of `ventana` in the order of its widgets' "TabIndex"
// (widgets without one keep their place).
void OrdenarTabulacion(QWidget &ventana);

// The key code the original's KeyDown gave for a Qt key (Enter 13, arrows
// 37 to 40, letters and digits their capital's code...); 0 for keys it had
// no code for.
int CodigoTecla(int teclaQt);

} // namespace forms
