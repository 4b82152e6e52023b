// A date field's typing (forms::EntradaFecha) as the Qt line edit meets it:
// what else a person does there besides typing a key.
//
// - A row of digits ends at any key that types no digit or slash (a
//   modifier alone excepted: a slash may need Shift), at a click and at the
//   focus going or coming, also with the window: only digits typed one after
//   another make a date whole.
// - A double click selects the day, the month or the year it falls on, and
//   nothing in a field that holds no date of ten characters.
// - A paste is read as a date or refused (EntradaFecha::Pegar); the text box
//   would keep "2026-05-31" as it stands. Cut copies and deletes the
//   selection as Delete does, keeping the slashes; nothing is dropped in.
// - Undo and Redo are off, by key and in the context menu, as the date mask
//   drops their keys (MascaraDeja): the mask rewrites the whole text at
//   every key.
// - Delete, by any key the desktop binds to it (Ctrl+D as well on X11),
//   is the date's own (EntradaFecha::Suprimir), in every host.
// - An input method's text is typed as its keys would type it.
// - Whatever else would have the line edit change the text itself (a key
//   bound to an edit by this or a later Qt, an edit called by code) is
//   refused by the field's validator: the text stays one the date rules
//   wrote.
#pragma once

#include <QObject>

#include <functional>

class QLineEdit;

namespace forms {

class EntradaFecha;

class CampoFechaQt : public QObject
{
public:
    // `entrada` gives the field's typing, or null while the field holds no
    // date (a box that serves dates only in one of its modes).
    CampoFechaQt(QLineEdit &caja, std::function<EntradaFecha *()> entrada);
    // Takes the filter off `caja`: a host whose destruction has begun, and
    // whose date entries go with it, does so before its fields' last events.
    static void Quitar(QLineEdit &caja);

protected:
    bool eventFilter(QObject *objeto, QEvent *evento) override;

private:
    void pegar(QLineEdit &caja, EntradaFecha &entrada, const QString &texto);
    void cortar(QLineEdit &caja, EntradaFecha &entrada);
    bool menu(QLineEdit &caja, EntradaFecha &entrada, const QPoint &dondeGlobal);

    std::function<EntradaFecha *()> entrada_;
};

} // namespace forms
