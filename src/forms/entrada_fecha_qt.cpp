#include "forms/entrada_fecha_qt.h"

#include "forms/caja_texto_qt.h"
#include "forms/entrada_fecha.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QValidator>

#include <memory>

namespace forms {

namespace {

constexpr int kLargoFecha = 10;

bool esModificador(int tecla)
{
    return tecla == Qt::Key_Shift || tecla == Qt::Key_Control || tecla == Qt::Key_Alt || tecla == Qt::Key_Meta ||
           tecla == Qt::Key_AltGr;
}

// A key that goes on with a row of digits: a digit, or the slash between them.
bool siguelaFila(const QKeyEvent &tecla)
{
    if (esModificador(tecla.key()))
        return true;
    if (tecla.modifiers() & (Qt::ControlModifier | Qt::AltModifier))
        return false;
    const QString texto = tecla.text();
    return texto.size() == 1 && (texto.at(0).isDigit() || texto.at(0) == '/');
}

// Day (before the first slash), month or year by where the pointer falls.
void seleccionarParte(QLineEdit &caja, int posicion)
{
    const int desde = posicion <= 2 ? 0 : posicion <= 5 ? 3 : 6;
    const int largo = desde == 6 ? 4 : 2;
    caja.setSelection(desde, largo);
}

// The line edit's own editing taken back in a date field, whatever asked
// for it: a key the desktop binds to an edit (today's or a later Qt's), an
// input method, a drop, an edit called by code. The line edit marks a text
// it changed itself as modified before it asks its validator; the date
// rules write theirs through setText, which clears the mark, and so stand.
// Refused, the line edit goes back to the text, caret and selection it had,
// and tells no one of a change.
class SoloLaFecha : public QValidator
{
public:
    SoloLaFecha(QLineEdit &caja, std::function<EntradaFecha *()> entrada, QObject *duenio)
        : QValidator(duenio), caja_(caja), entrada_(std::move(entrada))
    {
    }

    State validate(QString &, int &) const override
    {
        return caja_.isModified() && entrada_ && entrada_() ? Invalid : Acceptable;
    }

private:
    QLineEdit &caja_;
    std::function<EntradaFecha *()> entrada_;
};

} // namespace

CampoFechaQt::CampoFechaQt(QLineEdit &caja, std::function<EntradaFecha *()> entrada)
    : QObject(&caja), entrada_(std::move(entrada))
{
    caja.setAcceptDrops(false);
    caja.setValidator(new SoloLaFecha(caja, entrada_, this));
    caja.installEventFilter(this);
}

void CampoFechaQt::Quitar(QLineEdit &caja)
{
    // No meta-object of its own: qobject_cast would take any child.
    for (QObject *hijo : caja.children())
        if (auto *filtro = dynamic_cast<CampoFechaQt *>(hijo)) {
            caja.setValidator(nullptr);
            delete filtro; // the list of children changes: one filter a box
            return;
        }
}

void CampoFechaQt::pegar(QLineEdit &caja, EntradaFecha &entrada, const QString &texto)
{
    CajaTextoQt vista(caja);
    entrada.Pegar(vista, texto.toStdString());
}

void CampoFechaQt::cortar(QLineEdit &caja, EntradaFecha &entrada)
{
    if (!caja.hasSelectedText())
        return;
    QApplication::clipboard()->setText(caja.selectedText());
    CajaTextoQt vista(caja);
    entrada.Suprimir(vista);
}

bool CampoFechaQt::menu(QLineEdit &caja, EntradaFecha &entrada, const QPoint &dondeGlobal)
{
    std::unique_ptr<QMenu> menu(MenuDeCampo(caja, {Edicion::Pegar, Edicion::Cortar}));
    for (QAction *accion : menu->actions()) {
        const QString nombre = accion->objectName();
        if (nombre != "edit-paste" && nombre != "edit-cut" && nombre != "edit-delete")
            continue;
        accion->disconnect();
        connect(accion, &QAction::triggered, this, [this, &caja, &entrada, nombre] {
            if (nombre == "edit-paste") {
                pegar(caja, entrada, QApplication::clipboard()->text());
            } else if (nombre == "edit-cut") {
                cortar(caja, entrada);
            } else {
                CajaTextoQt vista(caja);
                entrada.Suprimir(vista);
            }
        });
    }
    menu->exec(dondeGlobal);
    return true;
}

bool CampoFechaQt::eventFilter(QObject *objeto, QEvent *evento)
{
    auto *caja = qobject_cast<QLineEdit *>(objeto);
    EntradaFecha *entrada = entrada_ ? entrada_() : nullptr;
    if (!caja || !entrada)
        return false;
    switch (evento->type()) {
    case QEvent::FocusIn:
    case QEvent::FocusOut:
    case QEvent::MouseButtonPress:
        entrada->NuevaFila();
        return false;
    case QEvent::MouseButtonDblClick: {
        entrada->NuevaFila();
        // Taken whole, also on a field with no date to select: the box's own
        // handling would make the next click there a triple click selecting all.
        const auto &clic = static_cast<const QMouseEvent &>(*evento);
        if (clic.button() != Qt::LeftButton)
            return false;
        if (caja->text().size() == kLargoFecha)
            seleccionarParte(*caja, caja->cursorPositionAt(clic.position().toPoint()));
        return true;
    }
    case QEvent::MouseButtonRelease: {
        // The X11 selection pasted by the middle button is a paste too.
        const auto &clic = static_cast<const QMouseEvent &>(*evento);
        if (clic.button() != Qt::MiddleButton)
            return false;
        if (QApplication::clipboard()->supportsSelection())
            pegar(*caja, *entrada, QApplication::clipboard()->text(QClipboard::Selection));
        return true;
    }
    case QEvent::ContextMenu:
        entrada->NuevaFila();
        return menu(*caja, *entrada, static_cast<const QContextMenuEvent &>(*evento).globalPos());
    case QEvent::KeyPress: {
        const auto &tecla = static_cast<const QKeyEvent &>(*evento);
        if (!siguelaFila(tecla))
            entrada->NuevaFila();
        if (tecla.matches(QKeySequence::Paste)) {
            pegar(*caja, *entrada, QApplication::clipboard()->text());
            return true;
        }
        if (tecla.matches(QKeySequence::Cut)) {
            cortar(*caja, *entrada);
            return true;
        }
        // Delete, by every key the desktop binds to it (Ctrl+D on X11 too).
        if (tecla.matches(QKeySequence::Delete)) {
            CajaTextoQt vista(*caja);
            entrada->Suprimir(vista);
            return true;
        }
        return false;
    }
    case QEvent::InputMethod: {
        // What an input method commits is typed, a character at a time, as
        // the keys that type it: through the field's handlers and the mask.
        // Nothing else of it (a text being composed, a replacement) reaches
        // the field.
        const QString texto = static_cast<const QInputMethodEvent &>(*evento).commitString();
        for (const QChar c : texto) {
            QKeyEvent tecla(QEvent::KeyPress, static_cast<int>(c.toUpper().unicode()), Qt::NoModifier, QString(c));
            QCoreApplication::sendEvent(caja, &tecla);
        }
        return true;
    }
    default:
        return false;
    }
}

} // namespace forms
