#include "forms/caja_texto_qt.h"

#include "forms/dll_texto.h"
#include "forms/matriz_textos.h"
#include "platform/errors/error.h"
#include "platform/runtime/strings.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QTextCursor>
#include <QVariant>

#include <algorithm>
#include <memory>
#include <optional>
#include <vector>

namespace forms {

namespace {

// What a QLineEdit takes when the box has no limit of its own.
constexpr int kSinLimite = 32767;

QString q(const std::string &texto)
{
    return QString::fromStdString(texto);
}

int entero(const QLineEdit &caja, const char *propiedad)
{
    const QVariant v = caja.property(propiedad);
    return v.isValid() ? v.toInt() : 0;
}

// A limit set by the program never cuts what is already written (the
// original's MaxLength limited typing only), while Qt cuts a longer text:
// the widget's own limit is never below the text's length.
void aplicarLimite(QLineEdit &caja, int maxLength, qsizetype largoTexto)
{
    const int limite = maxLength > 0 ? maxLength : kSinLimite;
    caja.setMaxLength(std::max<qsizetype>(limite, largoTexto));
}

// The KeyPress code of a key event: 0 for a key that types nothing.
int CodigoCaracter(const QKeyEvent &evento)
{
    switch (evento.key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return 13;
    case Qt::Key_Backspace:
        return 8;
    case Qt::Key_Escape:
        return 27;
    default:
        break;
    }
    const QString texto = evento.text();
    if (texto.isEmpty() || texto.at(0).unicode() < 32 || texto.at(0).unicode() == 127)
        return 0;
    return static_cast<int>(rt::Asc(texto.toStdString()));
}

int mascaraShift(Qt::KeyboardModifiers m)
{
    return (m & Qt::ShiftModifier ? 1 : 0) | (m & Qt::ControlModifier ? 2 : 0) | (m & Qt::AltModifier ? 4 : 0);
}

// Ctrl+Y, which Qt binds to Redo on some desktops only (Ctrl+Shift+Z on the
// others).
bool esCtrlY(const QKeyEvent &tecla)
{
    return tecla.key() == Qt::Key_Y && (tecla.modifiers() & ~Qt::KeypadModifier) == Qt::ControlModifier;
}

// The box's own edit a key asks for, by any of the platform's keys for it
// (Shift+Insert pastes, Shift+Delete cuts, as Ctrl+V and Ctrl+X), and Ctrl+Y
// for Redo on every desktop.
std::optional<Edicion> edicionDeTecla(const QKeyEvent &tecla)
{
    if (tecla.matches(QKeySequence::Undo))
        return Edicion::Deshacer;
    if (tecla.matches(QKeySequence::Redo) || esCtrlY(tecla))
        return Edicion::Rehacer;
    if (tecla.matches(QKeySequence::Cut))
        return Edicion::Cortar;
    if (tecla.matches(QKeySequence::Paste))
        return Edicion::Pegar;
    return std::nullopt;
}

// The desktop's deletes of a word or the line, whatever keys it binds to them.
constexpr QKeySequence::StandardKey kBorradosDelEscritorio[] = {
    QKeySequence::DeleteStartOfWord, QKeySequence::DeleteEndOfWord, QKeySequence::DeleteEndOfLine,
    QKeySequence::DeleteCompleteLine};

// The KeyPress code by which the mask judges a key that deletes more than a
// character (a word or the line, by the desktop's keys for them, and
// Ctrl+Backspace, which the line edit takes on every desktop): the control
// code its key types (Ctrl+K 11, Ctrl+U 21), and DEL (127), what
// Ctrl+Backspace typed on the original's platform, for the others. No mask
// but free text's lets either through. Nothing for any other key.
std::optional<int> codigoDeBorrado(const QKeyEvent &tecla)
{
    const bool borra = std::any_of(std::begin(kBorradosDelEscritorio), std::end(kBorradosDelEscritorio),
                                   [&](QKeySequence::StandardKey clave) { return tecla.matches(clave); }) ||
                       (tecla.key() == Qt::Key_Backspace && (tecla.modifiers() & Qt::ControlModifier));
    if (!borra)
        return std::nullopt;
    if (tecla.key() >= Qt::Key_A && tecla.key() <= Qt::Key_Z && (tecla.modifiers() & Qt::ControlModifier))
        return tecla.key() - Qt::Key_A + 1;
    return 127;
}

// The entries of a line edit's standard context menu by the names Qt gives
// them from 6.5 on, and the texts it shows them with (its own, translated,
// before the shortcut), by which they are known on the Qt of this program.
struct EntradaMenu
{
    const char *nombre;
    const char *texto;
};
constexpr EntradaMenu kEntradas[] = {
    {"edit-undo", "&Undo"},   {"edit-redo", "&Redo"},    {"edit-cut", "Cu&t"},         {"edit-copy", "&Copy"},
    {"edit-paste", "&Paste"}, {"edit-delete", "Delete"}, {"select-all", "Select All"},
};

void nombrarEntradas(QMenu &menu)
{
    for (QAction *accion : menu.actions()) {
        if (!accion->objectName().isEmpty() || accion->isSeparator())
            continue;
        const QString texto = accion->text().section(QLatin1Char('\t'), 0, 0);
        for (const EntradaMenu &e : kEntradas)
            if (texto == QCoreApplication::translate("QLineEdit", e.texto))
                accion->setObjectName(QString::fromLatin1(e.nombre));
    }
}

// The entry of the standard context menu that carries out an edit.
const char *accionDe(Edicion edicion)
{
    switch (edicion) {
    case Edicion::Deshacer:
        return "edit-undo";
    case Edicion::Rehacer:
        return "edit-redo";
    case Edicion::Cortar:
        return "edit-cut";
    case Edicion::Pegar:
        return "edit-paste";
    }
    return "";
}

bool dejaPegar(QLineEdit &caja)
{
    return MascaraDeja(CajaTextoQt(caja), Edicion::Pegar);
}

} // namespace

CajaTextoQt::CajaTextoQt(QLineEdit &caja) : caja_(&caja) {}

QLineEdit &CajaTextoQt::caja() const
{
    if (!caja_)
        throw rt::Error(errnum::NoExisteElemento, "Control array element doesn't exist");
    return *caja_;
}

std::string CajaTextoQt::DataField() const
{
    return caja().property("DataField").toString().toStdString();
}
void CajaTextoQt::setDataField(const std::string &campo)
{
    caja().setProperty("DataField", q(campo));
}
std::string CajaTextoQt::Tag() const
{
    return caja().property("Tag").toString().toStdString();
}
void CajaTextoQt::setTag(const std::string &tag)
{
    caja().setProperty("Tag", q(tag));
}
std::string CajaTextoQt::Text() const
{
    return caja().text().toStdString();
}

void CajaTextoQt::setText(const std::string &texto)
{
    QLineEdit &c = caja();
    const QString nuevo = q(texto);
    aplicarLimite(c, MaxLength(), nuevo.size());
    c.setText(nuevo);
    c.setCursorPosition(0);
}

int CajaTextoQt::MaxLength() const
{
    return entero(caja(), "MaxLength");
}

void CajaTextoQt::setMaxLength(int largo)
{
    if (largo < 0)
        throw rt::Error(380, "Invalid property value");
    QLineEdit &c = caja();
    c.setProperty("MaxLength", largo);
    aplicarLimite(c, largo, c.text().size());
}

// Qt's Redo can leave a selection that starts before the text (-1); the
// box's rules count from 0.
int CajaTextoQt::SelStart() const
{
    const QLineEdit &c = caja();
    return std::max(0, c.hasSelectedText() ? c.selectionStart() : c.cursorPosition());
}

void CajaTextoQt::setSelStart(int posicion)
{
    if (posicion < 0)
        throw rt::Error(380, "Invalid property value");
    QLineEdit &c = caja();
    c.deselect();
    c.setCursorPosition(std::min<int>(posicion, static_cast<int>(c.text().size())));
}

int CajaTextoQt::SelLength() const
{
    const QLineEdit &c = caja();
    return c.hasSelectedText() ? std::max(0, c.selectionEnd() - SelStart()) : 0;
}

void CajaTextoQt::setSelLength(int largo)
{
    if (largo < 0)
        throw rt::Error(380, "Invalid property value");
    QLineEdit &c = caja();
    const int inicio = SelStart();
    const int largoSel = std::min<int>(largo, static_cast<int>(c.text().size()) - inicio);
    if (largoSel <= 0) {
        c.setCursorPosition(inicio);
        return;
    }
    c.setSelection(inicio, largoSel);
}

int CajaTextoQt::TabIndex() const
{
    return entero(caja(), "TabIndex");
}

void CajaTextoQt::setTabIndex(int orden)
{
    QLineEdit &c = caja();
    c.setProperty("TabIndex", orden);
    OrdenarTabulacion(*c.window());
}

void CajaTextoQt::Teclear(const std::string &texto)
{
    caja().insert(q(texto));
}

void CajaTextoQt::BorrarAtras()
{
    caja().backspace();
}

CajaTextoMultilinea::CajaTextoMultilinea(QPlainTextEdit &caja) : caja_(&caja) {}

QPlainTextEdit *CajaTextoMultilinea::plainTextEdit() const
{
    return caja_.data();
}

QPlainTextEdit &CajaTextoMultilinea::caja() const
{
    if (!caja_)
        throw rt::Error(errnum::NoExisteElemento, "Control array element doesn't exist");
    return *caja_;
}

std::string CajaTextoMultilinea::DataField() const
{
    return caja().property("DataField").toString().toStdString();
}
void CajaTextoMultilinea::setDataField(const std::string &campo)
{
    caja().setProperty("DataField", q(campo));
}
std::string CajaTextoMultilinea::Tag() const
{
    return caja().property("Tag").toString().toStdString();
}
void CajaTextoMultilinea::setTag(const std::string &tag)
{
    caja().setProperty("Tag", q(tag));
}

// The box keeps CR LF as the program writes it: Qt's plain text holds line
// feeds only, so the carriage returns are put back on reading.
std::string CajaTextoMultilinea::Text() const
{
    QString texto = caja().toPlainText();
    texto.replace(QChar(0x2029), QChar('\n'));
    return texto.replace(QStringLiteral("\n"), QStringLiteral("\r\n")).toStdString();
}

void CajaTextoMultilinea::setText(const std::string &texto)
{
    QString t = q(texto);
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    t.replace(QChar('\r'), QChar('\n'));
    caja().setPlainText(t);
    setSelStart(0);
}

int CajaTextoMultilinea::MaxLength() const
{
    const QVariant v = caja().property("MaxLength");
    return v.isValid() ? v.toInt() : 0;
}

void CajaTextoMultilinea::setMaxLength(int largo)
{
    if (largo < 0)
        throw rt::Error(380, "Invalid property value");
    caja().setProperty("MaxLength", largo);
}

int CajaTextoMultilinea::SelStart() const
{
    return caja().textCursor().selectionStart();
}

void CajaTextoMultilinea::setSelStart(int posicion)
{
    if (posicion < 0)
        throw rt::Error(380, "Invalid property value");
    QPlainTextEdit &c = caja();
    QTextCursor cursor = c.textCursor();
    cursor.setPosition(std::min<int>(posicion, static_cast<int>(c.toPlainText().size())));
    c.setTextCursor(cursor);
}

int CajaTextoMultilinea::SelLength() const
{
    const QTextCursor cursor = caja().textCursor();
    return cursor.selectionEnd() - cursor.selectionStart();
}

void CajaTextoMultilinea::setSelLength(int largo)
{
    if (largo < 0)
        throw rt::Error(380, "Invalid property value");
    QPlainTextEdit &c = caja();
    QTextCursor cursor = c.textCursor();
    const int inicio = cursor.selectionStart();
    const int fin = std::min<int>(inicio + largo, static_cast<int>(c.toPlainText().size()));
    cursor.setPosition(inicio);
    cursor.setPosition(fin, QTextCursor::KeepAnchor);
    c.setTextCursor(cursor);
}

int CajaTextoMultilinea::TabIndex() const
{
    const QVariant v = caja().property("TabIndex");
    return v.isValid() ? v.toInt() : 0;
}

void CajaTextoMultilinea::setTabIndex(int orden)
{
    QPlainTextEdit &c = caja();
    c.setProperty("TabIndex", orden);
    OrdenarTabulacion(*c.window());
}

FiltroTeclasTexto::FiltroTeclasTexto(QLineEdit &caja) : QObject(&caja)
{
    KeyDown = [](int &keyCode, int) { Dll_Texto::shared().ClsKeyDown(keyCode); };
    KeyPress = [](CajaTexto &c, int &keyAscii) {
        try {
            Dll_Texto::shared().ClsDatosOk(c, keyAscii);
        } catch (const rt::Error &) {
            // The code stays as the mask left it when it failed.
        }
    };
    caja.installEventFilter(this);
}

FiltroTeclasTexto *FiltroTeclasTexto::De(QLineEdit &caja)
{
    // No meta-object of its own: qobject_cast would take any child.
    for (QObject *hijo : caja.children())
        if (auto *filtro = dynamic_cast<FiltroTeclasTexto *>(hijo))
            return filtro;
    return nullptr;
}

bool MascaraDeja(const CajaTexto &caja, Edicion edicion)
{
    return MascaraDejaCodigo(caja, static_cast<int>(edicion));
}

bool MascaraDejaCodigo(const CajaTexto &caja, int codigo)
{
    CajaTextoModelo copia;
    copia.setDataField(caja.DataField());
    copia.setTag(caja.Tag());
    copia.setMaxLength(caja.MaxLength());
    copia.setText(caja.Text());
    copia.setSelStart(caja.SelStart());
    copia.setSelLength(caja.SelLength());
    try {
        Dll_Texto::shared().ClsDatosOk(copia, codigo);
    } catch (const rt::Error &) {
        // The code stays as the mask left it, as for a typed key.
    }
    return codigo != 0;
}

QMenu *MenuDeCampo(QLineEdit &caja, std::initializer_list<Edicion> propias)
{
    QMenu *menu = caja.createStandardContextMenu();
    nombrarEntradas(*menu);
    const CajaTextoQt vista(caja);
    for (Edicion edicion : {Edicion::Deshacer, Edicion::Rehacer, Edicion::Cortar, Edicion::Pegar}) {
        if (std::find(propias.begin(), propias.end(), edicion) != propias.end() || MascaraDeja(vista, edicion))
            continue;
        for (QAction *accion : menu->actions())
            if (accion->objectName() == accionDe(edicion))
                menu->removeAction(accion);
    }
    return menu;
}

bool FiltroTeclasTexto::eventFilter(QObject *objeto, QEvent *evento)
{
    auto *caja = qobject_cast<QLineEdit *>(objeto);
    if (!caja)
        return false;
    switch (evento->type()) {
    case QEvent::ContextMenu: {
        const std::unique_ptr<QMenu> menu(MenuDeCampo(*caja));
        menu->exec(static_cast<const QContextMenuEvent &>(*evento).globalPos());
        return true;
    }
    case QEvent::MouseButtonRelease:
        // The X11 selection that the middle button pastes is a paste too.
        return static_cast<const QMouseEvent &>(*evento).button() == Qt::MiddleButton && !dejaPegar(*caja);
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop:
        if (dejaPegar(*caja))
            return false;
        evento->ignore();
        return true;
    case QEvent::KeyRelease: {
        const auto &suelta = static_cast<const QKeyEvent &>(*evento);
        if (KeyUp && !suelta.isAutoRepeat()) {
            int keyCode = CodigoTecla(suelta.key());
            KeyUp(keyCode, mascaraShift(suelta.modifiers()));
        }
        return false;
    }
    case QEvent::KeyPress:
        break;
    default:
        return false;
    }
    const auto &tecla = static_cast<const QKeyEvent &>(*evento);
    // The original's tab stops took Tab before any handler saw it.
    if (tecla.key() == Qt::Key_Tab || tecla.key() == Qt::Key_Backtab)
        return false;

    const int codigo = CodigoTecla(tecla.key());
    int keyCode = codigo;
    if (KeyDown)
        KeyDown(keyCode, mascaraShift(tecla.modifiers()));
    // KeyDown takes a key by zeroing its code.
    const bool tomada = codigo != 0 && keyCode == 0;

    if (const std::optional<Edicion> edicion = edicionDeTecla(tecla)) {
        if (tomada || !MascaraDeja(CajaTextoQt(*caja), *edicion))
            return true;
        // Where Qt leaves Ctrl+Y unbound, the box would do nothing with it.
        if (*edicion == Edicion::Rehacer && !tecla.matches(QKeySequence::Redo)) {
            caja->redo();
            return true;
        }
        return false;
    }

    // A word or line deleted at once goes through the mask as the control
    // code its key types; the box carries it out where the mask lets it.
    if (const std::optional<int> borrado = codigoDeBorrado(tecla))
        return tomada || !MascaraDejaCodigo(CajaTextoQt(*caja), *borrado);

    int keyAscii = CodigoCaracter(tecla);
    // A key that types nothing goes on to the box, unless KeyDown took it.
    // With Control a key types nothing here either (its character is a
    // control code, which the box ignores). With Alt alone, the box would
    // still type the key's character, or delete one for Alt+Backspace: the
    // mask sees those as typed.
    if (keyAscii == 0 || (tecla.modifiers() & Qt::ControlModifier))
        return tomada;
    if ((tecla.modifiers() & Qt::AltModifier) && keyAscii != 8 && keyAscii < 32)
        return tomada;

    CajaTextoQt vista(*caja);
    if (KeyPress)
        KeyPress(vista, keyAscii);
    if (keyAscii != 0)
        AplicarTecla(vista, keyAscii);
    return true;
}

QLineEdit *CargarCajaTexto(MatrizTextos &matriz, QWidget &padre, int indice, const char *nombre)
{
    auto *caja = new QLineEdit(&padre);
    caja->setObjectName(QString::fromUtf8(nombre));
    caja->setProperty("Index", indice);
    new FiltroTeclasTexto(*caja);
    matriz.Poner(indice, std::make_unique<CajaTextoQt>(*caja));
    return caja;
}

void OrdenarTabulacion(QWidget &ventana)
{
    std::vector<QWidget *> numerados;
    for (QWidget *w : ventana.findChildren<QWidget *>())
        if (w->property("TabIndex").isValid())
            numerados.push_back(w);
    std::stable_sort(numerados.begin(), numerados.end(), [](QWidget *a, QWidget *b) {
        return a->property("TabIndex").toInt() < b->property("TabIndex").toInt();
    });
    for (std::size_t i = 1; i < numerados.size(); ++i)
        QWidget::setTabOrder(numerados[i - 1], numerados[i]);
}

int CodigoTecla(int teclaQt)
{
    if ((teclaQt >= Qt::Key_A && teclaQt <= Qt::Key_Z) || (teclaQt >= Qt::Key_0 && teclaQt <= Qt::Key_9))
        return teclaQt; // Qt's codes for them are the capital's character code, as the original's
    if (teclaQt >= Qt::Key_F1 && teclaQt <= Qt::Key_F12)
        return 112 + (teclaQt - Qt::Key_F1);
    switch (teclaQt) {
    case Qt::Key_Backspace:
        return 8;
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        return 9;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return 13;
    case Qt::Key_Shift:
        return 16;
    case Qt::Key_Control:
        return 17;
    case Qt::Key_Alt:
        return 18;
    case Qt::Key_Escape:
        return 27;
    case Qt::Key_Space:
        return 32;
    case Qt::Key_PageUp:
        return 33;
    case Qt::Key_PageDown:
        return 34;
    case Qt::Key_End:
        return 35;
    case Qt::Key_Home:
        return 36;
    case Qt::Key_Left:
        return 37;
    case Qt::Key_Up:
        return 38;
    case Qt::Key_Right:
        return 39;
    case Qt::Key_Down:
        return 40;
    case Qt::Key_Insert:
        return 45;
    case Qt::Key_Delete:
        return 46;
    default:
        return 0;
    }
}

} // namespace forms
