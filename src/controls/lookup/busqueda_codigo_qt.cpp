/*
 * Hosts the lookup box as a Qt widget. It builds a line edit, a list, three clickable image labels
 * and a hidden calendar frame with month and year combos, seven day headers and 42 day buttons.
 * The Controles class, with the ListaQt and CalendarioQt adapters, exposes these widgets to the
 * BusquedaCodigo logic through ControlesBusqueda. Qt signals and filtered events are relayed to
 * that logic's handlers, and a mask keeps only the text row plus the visible list or calendar on
 * screen. The widgets must exist before controles_, controles_ before caja_, and caja_ is
 * destroyed only after every relay to it is cut.
 */
#include "controls/lookup/busqueda_codigo_qt.h"

#include "controls/lookup/imagenes_busqueda.h"
#include "forms/caja_texto_qt.h"
#include "forms/entrada_fecha_qt.h"
#include "forms/twips.h"

#include <QApplication>
#include <QButtonGroup>
#include <QComboBox>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPalette>
#include <QRegion>
#include <QSignalBlocker>
#include <QStyledItemDelegate>
#include <QToolButton>

#include <algorithm>

namespace lookup {

namespace {

// Used only to turn a pixel size back into twips when the widget was resized from outside: a
// 260-pixel width reads as 3900 twips.
constexpr int kTwipsPorPixel = 15;
// The list items carry the code and the description as data beside the display text, and the row
// delegate paints from these roles only.
constexpr int kRolCodigo = Qt::UserRole;
constexpr int kRolDescripcion = Qt::UserRole + 1;

// The six-slot arrays in Controles are indexed by this value, so each Control must map to 0
// through 5; the constructor also walks exactly those six values.
int indiceDe(Control control)
{
    return static_cast<int>(control);
}

// Every mutator blocks the list's signals, so refilling or repositioning the list from the logic
// never fires currentRowChanged, and only a move by the user runs LstBusqueda_Click.
class ListaQt : public ListaBusqueda
{
public:
    explicit ListaQt(QListWidget &lista) : lista_(lista) {}

    void Clear() override
    {
        const QSignalBlocker bloqueo(&lista_);
        lista_.clear();
    }
    void AddItem(const std::string &texto, const std::string &codigo, const std::string &descripcion) override
    {
        const QSignalBlocker bloqueo(&lista_);
        // The list widget is the item's parent and owns it; clear() deletes it.
        auto *item = new QListWidgetItem(QString::fromStdString(texto), &lista_);
        item->setData(kRolCodigo, QString::fromStdString(codigo));
        item->setData(kRolDescripcion, QString::fromStdString(descripcion));
    }
    int ListCount() const override { return lista_.count(); }
    // An index outside the list makes item() return null, so each of these readers gives an empty
    // string instead of failing.
    std::string List(int indice) const override { return dato(indice, Qt::DisplayRole); }
    std::string Codigo(int indice) const override { return dato(indice, kRolCodigo); }
    std::string Descripcion(int indice) const override { return dato(indice, kRolDescripcion); }
    int ListIndex() const override { return lista_.currentRow(); }
    void setListIndex(int indice) override
    {
        const QSignalBlocker bloqueo(&lista_);
        // An index outside 0 to count-1 clears the current row instead of leaving a stale
        // selection behind.
        lista_.setCurrentRow(indice >= 0 && indice < lista_.count() ? indice : -1);
    }

private:
    std::string dato(int indice, int rol) const
    {
        const QListWidgetItem *item = lista_.item(indice);
        return item ? item->data(rol).toString().toStdString() : std::string();
    }
    QListWidget &lista_;
};

// A row's text is the description, 50 blanks and the code, as the box reads
// its choice back from it. Drawn as it stands, the code lay past the list's
// right edge, and two customers of one name looked the same. The row is
// drawn as two columns instead: the code whole at the right, the
// description before it, cut with "…" where the two would meet.
class FilaConCodigo : public QStyledItemDelegate
{
public:
    explicit FilaConCodigo(QListWidget &lista) : QStyledItemDelegate(&lista), lista_(lista) {}

    // As wide as the list shows: the row's text, with its 50 blanks, would
    // make the row run past the right edge, and the code with it.
    QSize sizeHint(const QStyleOptionViewItem &opcion, const QModelIndex &indice) const override
    {
        // The row height stays the style's own; only the width is forced to the viewport's.
        return {lista_.viewport()->width(), QStyledItemDelegate::sizeHint(opcion, indice).height()};
    }

    void paint(QPainter *pintor, const QStyleOptionViewItem &opcion, const QModelIndex &indice) const override
    {
        QStyleOptionViewItem o(opcion);
        initStyleOption(&o, indice);
        const QString codigo = indice.data(kRolCodigo).toString().trimmed();
        const QString descripcion = indice.data(kRolDescripcion).toString().trimmed();
        // The text is cleared before the style draws the row, so the style paints only the
        // background, selection and focus, and the two columns below are drawn by hand.
        o.text.clear();
        const QStyle *estilo = o.widget ? o.widget->style() : QApplication::style();
        estilo->drawControl(QStyle::CE_ItemViewItem, &o, pintor, o.widget);

        // The row is clipped to the viewport and inset 3 pixels on each side, so the right-aligned
        // code always ends inside the visible part of the list.
        const QRect lugar = o.rect.intersected(lista_.viewport()->rect()).adjusted(3, 0, -3, 0);
        const QFontMetrics medidas(o.font);
        const int anchoCodigo = medidas.horizontalAdvance(codigo);
        // The description gets the row less the code and two spaces: with a 40-pixel code and
        // 5-pixel spaces, it loses 50 pixels at the right.
        const QRect resto = lugar.adjusted(0, 0, -(anchoCodigo + 2 * medidas.horizontalAdvance(QLatin1Char(' '))), 0);
        pintor->save();
        pintor->setFont(o.font);
        // The pen follows the selected and enabled states, so the hand-drawn text stays readable
        // on the highlight and greyed on a disabled list.
        pintor->setPen(o.palette.color(o.state & QStyle::State_Enabled ? QPalette::Normal : QPalette::Disabled,
                                       o.state & QStyle::State_Selected ? QPalette::HighlightedText : QPalette::Text));
        pintor->drawText(lugar, Qt::AlignRight | Qt::AlignVCenter | Qt::TextSingleLine, codigo);
        pintor->drawText(resto, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                         medidas.elidedText(descripcion, Qt::ElideRight, std::max(resto.width(), 0)));
        pintor->restore();
    }

private:
    QListWidget &lista_;
};

// A Windows colour number (red in the low byte) as a colour.
QColor colorDe(long numero)
{
    // The number is split byte by byte from the low end: 0x0000FF gives pure red and 0xFF0000 pure
    // blue.
    return QColor(static_cast<int>(numero & 0xFF), static_cast<int>((numero >> 8) & 0xFF),
                  static_cast<int>((numero >> 16) & 0xFF));
}

// Combos are indexed by the Combo enum (0 and 1). Each cell's colour number is kept in colores_,
// starting at 0, since the palette alone cannot return the number as it was set.
class CalendarioQt : public CalendarioBusqueda
{
public:
    CalendarioQt(QComboBox &mes, QComboBox &anio, std::array<QToolButton *, 42> &dias, QButtonGroup &grupo)
        : combos_{&mes, &anio}, dias_(dias), grupo_(grupo)
    {
        colores_.fill(0);
    }
    void AddItem(Combo combo, const std::string &texto) override
    {
        const QSignalBlocker bloqueo(combo_(combo));
        // Adding the first item to an empty editable combo can change its current text; saving and
        // restoring the edit text keeps what the combo shows unchanged.
        const QString t = combo_(combo)->currentText();
        combo_(combo)->addItem(QString::fromStdString(texto));
        combo_(combo)->setEditText(t);
    }
    int ListCount(Combo combo) const override { return combo_(combo)->count(); }
    std::string List(Combo combo, int indice) const override { return combo_(combo)->itemText(indice).toStdString(); }
    std::string Text(Combo combo) const override { return combo_(combo)->currentText().toStdString(); }
    void setText(Combo combo, const std::string &texto) override
    {
        const QSignalBlocker bloqueo(combo_(combo));
        // A text found in the list selects that item, and the edit text is set either way, so a
        // text absent from the list still shows.
        const int i = combo_(combo)->findText(QString::fromStdString(texto));
        if (i >= 0)
            combo_(combo)->setCurrentIndex(i);
        combo_(combo)->setEditText(QString::fromStdString(texto));
    }
    // at() throws std::out_of_range for a cell outside 0 to 41, in this and in the other per-cell
    // accessors.
    std::string Caption(int dia) const override { return dias_.at(dia)->text().toStdString(); }
    void setCaption(int dia, const std::string &texto) override
    {
        dias_.at(dia)->setText(QString::fromStdString(texto));
    }
    bool Enabled(int dia) const override { return dias_.at(dia)->isEnabled(); }
    void setEnabled(int dia, bool habilitado) override { dias_.at(dia)->setEnabled(habilitado); }
    long ForeColor(int dia) const override { return colores_.at(dia); }
    void setForeColor(int dia, long color) override
    {
        colores_.at(dia) = color;
        QPalette p = dias_.at(dia)->palette();
        p.setColor(QPalette::ButtonText, colorDe(color));
        p.setColor(QPalette::WindowText, colorDe(color));
        dias_.at(dia)->setPalette(p);
    }
    bool Bold(int dia) const override { return dias_.at(dia)->font().bold(); }
    void setBold(int dia, bool negrita) override
    {
        QFont f = dias_.at(dia)->font();
        f.setBold(negrita);
        dias_.at(dia)->setFont(f);
    }
    bool Value(int dia) const override { return dias_.at(dia)->isChecked(); }
    // Checking a cell raises its Click through the toggled signal, as the
    // original's Value did; unchecking the checked one needs the group open.
    void setValue(int dia, bool valor) override
    {
        QToolButton *b = dias_.at(dia);
        if (valor) {
            // No signal blocker here, on purpose: in the exclusive group this unchecks the
            // previous cell, and the toggled(true) of this one runs OptDia_Click.
            b->setChecked(true);
            return;
        }
        if (!b->isChecked())
            return;
        // An exclusive group refuses to uncheck its only checked button, so exclusivity is lifted
        // just for this step and then restored.
        grupo_.setExclusive(false);
        b->setChecked(false);
        grupo_.setExclusive(true);
    }

private:
    QComboBox *combo_(Combo combo) const { return combos_[static_cast<int>(combo)]; }
    QComboBox *combos_[2];
    std::array<QToolButton *, 42> &dias_;
    QButtonGroup &grupo_;
    std::array<long, 42> colores_;
};

} // namespace

// The widget's controls seen by the logic. Places are kept in twips, as
// designed, and shown in pixels, so that reading a place back never loses
// what pixel rounding would.
class BusquedaCodigoQt::Controles : public ControlesBusqueda
{
public:
    // Needs every widget pointer, including the calendar's day buttons and group, already created.
    // The initial places are in twips: the list sits 20 twips in and just under the text row, the
    // calendar directly under it, and all six are applied at once.
    explicit Controles(BusquedaCodigoQt &caja)
        : caja_(caja), texto_(*caja.TxtBusqueda), lista_(*caja.LstBusqueda),
          calendario_(*caja.CmbMes, *caja.CmbAnio, caja.OptDia, *caja.GrupoDias),
          widgets_{caja.TxtBusqueda, caja.LstBusqueda, caja.IMGOK, caja.imgMas, caja.ImgX, caja.Calendar}
    {
        lugar_[indiceDe(Control::TxtBusqueda)] = {0, 0, 3080, diseno::AltoTexto};
        for (Control imagen : {Control::IMGOK, Control::imgMas, Control::ImgX})
            lugar_[indiceDe(imagen)] = {0, 0, diseno::LadoImagen, diseno::LadoImagen};
        lugar_[indiceDe(Control::LstBusqueda)] = {20, diseno::AltoTexto + 20, 3860, 2850};
        lugar_[indiceDe(Control::Calendar)] = {0, diseno::AltoTexto, diseno::AnchoCalendario, diseno::AltoCalendario};
        for (int i = 0; i < 6; ++i)
            aplicar(static_cast<Control>(i));
    }

    forms::CajaTexto &TxtBusqueda() override { return texto_; }
    ListaBusqueda &LstBusqueda() override { return lista_; }
    CalendarioBusqueda &Calendario() override { return calendario_; }
    // Visible as the control's own property, whether the box is shown or not.
    bool Visible(Control control) const override { return !widgets_[indiceDe(control)]->isHidden(); }
    void setVisible(Control control, bool visible) override { widgets_[indiceDe(control)]->setVisible(visible); }
    RectTwips Geometria(Control control) const override { return lugar_[indiceDe(control)]; }
    void Mover(Control control, const RectTwips &lugar) override
    {
        lugar_[indiceDe(control)] = lugar;
        aplicar(control);
    }
    // The stored twips are trusted only while they still round to the current pixel width;
    // otherwise the widget was resized from outside and the pixels are scaled, for example 300
    // pixels to 4500 twips.
    int Width() const override { return forms::Px(ancho_) == caja_.width() ? ancho_ : caja_.width() * kTwipsPorPixel; }
    int Height() const override { return forms::Px(alto_) == caja_.height() ? alto_ : caja_.height() * kTwipsPorPixel; }
    void setTamano(int width, int height) override
    {
        ancho_ = width;
        alto_ = height;
        // The stored twips are set before the resize, so the resizeEvent that calls recordarTamano
        // finds them matching and keeps them exact.
        caja_.resize(forms::Px(width), forms::Px(height));
    }
    void recordarTamano()
    {
        ancho_ = Width();
        alto_ = Height();
    }
    // The box never takes the focus from the field it serves (the keys typed
    // there stay there); once the user is inside it, the focus moves freely.
    void SetFocus(Control control) override
    {
        // With no focus at all (a lookup window just closed, the window not
        // active again yet) the user is not inside the box either.
        const QWidget *foco = QApplication::focusWidget();
        // The focus moves only when it is already on the box or on one of its children.
        if (!foco || (foco != &caja_ && !caja_.isAncestorOf(foco)))
            return;
        widgets_[indiceDe(control)]->setFocus(Qt::OtherFocusReason);
    }
    void AplicarEstiloPlano() override
    {
        QPalette fondo = caja_.palette();
        fondo.setColor(QPalette::Window, Qt::white);
        caja_.setPalette(fondo);
        caja_.setAutoFillBackground(true);
        QLineEdit &t = *caja_.TxtBusqueda;
        t.setFrame(false);
        QPalette texto = t.palette();
        texto.setColor(QPalette::Base, Qt::white);
        texto.setColor(QPalette::Text, Qt::black);
        t.setPalette(texto);
    }

private:
    void aplicar(Control control)
    {
        const RectTwips &l = lugar_[indiceDe(control)];
        // lugar_ stays in twips; the conversion to a pixel rectangle happens only here, when the
        // place is applied.
        widgets_[indiceDe(control)]->setGeometry(forms::RectTwips(l.left, l.top, l.width, l.height));
    }

    BusquedaCodigoQt &caja_;
    forms::CajaTextoQt texto_;
    ListaQt lista_;
    CalendarioQt calendario_;
    QWidget *widgets_[6];
    RectTwips lugar_[6];
    int ancho_ = 0;
    int alto_ = 0;
};

// Order matters: the widgets and calendar first, then controles_ (it takes their pointers), then
// caja_ over the controls, then the connections that call caja_, and last the sizing and
// UserControl_Initialize.
BusquedaCodigoQt::BusquedaCodigoQt(QWidget *parent) : QWidget(parent)
{
    setObjectName("BusquedaCodigo");
    TxtBusqueda = new QLineEdit(this);
    TxtBusqueda->setObjectName("TxtBusqueda");
    TxtBusqueda->setFont(QFont("Arial Rounded MT Bold", 9));
    LstBusqueda = new QListWidget(this);
    LstBusqueda->setObjectName("LstBusqueda");
    LstBusqueda->setFont(QFont("Courier New", 8));
    LstBusqueda->setItemDelegate(new FilaConCodigo(*LstBusqueda));
    LstBusqueda->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    LstBusqueda->setResizeMode(QListView::Adjust);
    // The labels get this widget as event filter, and eventFilter turns a mouse release on them
    // into the matching click handler.
    auto imagen = [this](const char *nombre, const QPixmap &dibujo) {
        auto *etiqueta = new QLabel(this);
        etiqueta->setObjectName(nombre);
        etiqueta->setPixmap(dibujo);
        etiqueta->setCursor(Qt::PointingHandCursor);
        etiqueta->installEventFilter(this);
        return etiqueta;
    };
    IMGOK = imagen("IMGOK", ImagenAceptar());
    imgMas = imagen("imgMas", ImagenAgregar());
    ImgX = imagen("ImgX", ImagenCerrar());
    Calendar = new QFrame(this);
    Calendar->setObjectName("Calendar");
    Calendar->hide();
    crearCalendario();

    controles_ = std::make_unique<Controles>(*this);
    // The first limit on the text, set before the logic exists; BusquedaDisponible sets 50 again
    // each time it serves a field.
    controles_->TxtBusqueda().setMaxLength(50);
    caja_ = std::make_unique<BusquedaCodigo>(controles_.get());

    auto *filtro = new forms::FiltroTeclasTexto(*TxtBusqueda);
    // keyCode and keyAscii are passed by reference so the logic can change or cancel the key
    // before the line edit handles it.
    filtro->KeyDown = [this](int &keyCode, int shift) { caja_->TxtBusqueda_KeyDown(keyCode, shift); };
    filtro->KeyPress = [this](forms::CajaTexto &, int &keyAscii) { caja_->TxtBusqueda_KeyPress(keyAscii); };
    connect(TxtBusqueda, &QLineEdit::textChanged, this, [this] { caja_->TxtBusqueda_Change(); });
    TxtBusqueda->installEventFilter(this);
    // In date mode the text is a date field's: rows of digits, paste, double click, no Undo.
    new forms::CampoFechaQt(*TxtBusqueda, [this] { return caja_->EntradaDeFecha(); });

    // Moving through the list, by mouse or arrows, runs the click of each new row.
    connect(LstBusqueda, &QListWidget::currentRowChanged, this, [this](int fila) {
        // Clearing the list reports row -1, which is ignored; rows set from the logic are blocked
        // in ListaQt, so this runs only for the user's moves.
        if (fila >= 0)
            caja_->LstBusqueda_Click();
    });
    connect(LstBusqueda, &QListWidget::itemDoubleClicked, this, [this] { caja_->LstBusqueda_DblClick(); });
    LstBusqueda->installEventFilter(this);

    // activated fires only on the user's choice, never when the logic fills or sets the combos
    // through CalendarioQt.
    connect(CmbMes, &QComboBox::activated, this, [this] { caja_->CmbMes_Click(); });
    connect(CmbAnio, &QComboBox::activated, this, [this] { caja_->CmbAnio_Click(); });
    for (int i = 0; i < 42; ++i) {
        connect(OptDia[i], &QToolButton::toggled, this, [this, i](bool marcado) {
            // Checking a day also reports toggled(false) for the day it replaces; only the newly
            // checked day runs the click.
            if (marcado)
                caja_->OptDia_Click(i);
        });
        OptDia[i]->installEventFilter(this);
    }
    // Focusing the box itself hands the focus to the text field.
    setFocusProxy(TxtBusqueda);
    // The list's height follows its row count in ajustarSuperficie, so the mask is recomputed
    // whenever rows come or go.
    for (auto senal : {&QAbstractItemModel::rowsInserted, &QAbstractItemModel::rowsRemoved})
        connect(LstBusqueda->model(), senal, this, [this] { ajustarSuperficie(); });
    connect(LstBusqueda->model(), &QAbstractItemModel::modelReset, this, [this] { ajustarSuperficie(); });
    Calendar->installEventFilter(this);

    // The designed size, 3900 by 2850 twips, then recorded in twips before the logic initializes
    // and reads it.
    resize(forms::Px(3900), forms::Px(2850));
    controles_->recordarTamano();
    caja_->UserControl_Initialize();
}

void BusquedaCodigoQt::crearCalendario()
{
    CmbMes = new QComboBox(Calendar);
    CmbMes->setObjectName("CmbMes");
    CmbMes->setEditable(true);
    // The calendar's parts are laid out in twips within the frame and converted once here.
    CmbMes->setGeometry(forms::RectTwips(120, 240, 1335, 315));
    CmbAnio = new QComboBox(Calendar);
    CmbAnio->setObjectName(QString::fromUtf8("CmbAño"));
    CmbAnio->setEditable(true);
    CmbAnio->setGeometry(forms::RectTwips(1680, 240, 975, 315));
    for (int i = 0; i < 7; ++i) {
        LblDesc[i] = new QLabel(QString::fromUtf8(CalendarioBusqueda::LblDesc(i)), Calendar);
        LblDesc[i]->setObjectName(QString("LblDesc_%1").arg(i));
        LblDesc[i]->setAlignment(Qt::AlignCenter);
        // "D" (index 6) heads the leftmost column, Sunday's.
        const int columna = (i + 1) % 7;
        LblDesc[i]->setGeometry(forms::RectTwips(120 + 360 * columna, 720, 360, 240));
    }
    GrupoDias = new QButtonGroup(Calendar);
    // Exclusive, so checking one day unchecks the one before; CalendarioQt lifts this only to
    // clear the checked day.
    GrupoDias->setExclusive(true);
    for (int i = 0; i < 42; ++i) {
        auto *dia = new QToolButton(Calendar);
        dia->setObjectName(QString("OptDia_%1").arg(i));
        dia->setCheckable(true);
        dia->setAutoRaise(true);
        // A click on a day moves into the box, as it did on the original's
        // option buttons: Enter then takes that day, not the field's text.
        dia->setFocusPolicy(Qt::StrongFocus);
        dia->setText(".");
        dia->setFont(QFont("Arial", 8));
        // Seven columns by six rows: cell 9 is column 2, row 1, at 840 by 1320 twips.
        dia->setGeometry(forms::RectTwips(120 + 360 * (i % 7), 960 + 360 * (i / 7), 360, 360));
        GrupoDias->addButton(dia, i);
        OptDia[i] = dia;
    }
}

BusquedaCodigoQt::~BusquedaCodigoQt()
{
    // The logic goes first: the widgets' last signals must find no handler.
    forms::CampoFechaQt::Quitar(*TxtBusqueda);
    disconnect(TxtBusqueda, nullptr, this, nullptr);
    disconnect(LstBusqueda, nullptr, this, nullptr);
    disconnect(LstBusqueda->model(), nullptr, this, nullptr);
    disconnect(CmbMes, nullptr, this, nullptr);
    disconnect(CmbAnio, nullptr, this, nullptr);
    for (QToolButton *dia : OptDia)
        disconnect(dia, nullptr, this, nullptr);
    if (auto *filtro = forms::FiltroTeclasTexto::De(*TxtBusqueda)) {
        filtro->KeyDown = nullptr;
        filtro->KeyPress = nullptr;
    }
    // With caja_ null, eventFilter, resizeEvent and ajustarSuperficie all return at once while the
    // children are torn down.
    caja_.reset();
}

void BusquedaCodigoQt::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // During destruction there is no logic to tell about the new size.
    if (!caja_)
        return;
    // The size is recorded first so that UserControl_Resize reads the new twips, and the mask is
    // rebuilt after the logic has laid the controls out again.
    controles_->recordarTamano();
    caja_->UserControl_Resize();
    ajustarSuperficie();
}

void BusquedaCodigoQt::ajustarSuperficie()
{
    // The list empties itself once more as the box is destroyed.
    if (!caja_)
        return;
    // The text row is the text field joined with the three images; the mask always keeps the full
    // width down to that row's bottom.
    QRect fila = TxtBusqueda->geometry();
    for (const QLabel *imagen : {IMGOK, imgMas, ImgX})
        fila = fila.united(imagen->geometry());
    QRegion superficie(0, 0, width(), fila.bottom() + 1);
    if (!Calendar->isHidden()) {
        superficie += Calendar->geometry();
    } else if (!LstBusqueda->isHidden()) {
        // The list itself is made as tall as its rows (its place in twips,
        // which the box reads back, stays as laid out): a list taller than
        // its rows, cut only by the outline, left the rows it no longer held
        // on the screen, and left them there when the box was hidden.
        const RectTwips l = controles_->Geometria(Control::LstBusqueda);
        const QRect lista = forms::RectTwips(l.left, l.top, l.width, l.height);
        // Each row is counted as at least 1 pixel high: 5 rows of 16 pixels with a 1-pixel frame
        // give 82 pixels, capped at the height laid out.
        const int filas = LstBusqueda->count() * std::max(LstBusqueda->sizeHintForRow(0), 1);
        // An empty list is given zero height, so it adds nothing to the mask.
        const int alto = LstBusqueda->count() > 0 ? std::min(lista.height(), filas + 2 * LstBusqueda->frameWidth()) : 0;
        LstBusqueda->setGeometry(lista.left(), lista.top(), lista.width(), alto);
        superficie += LstBusqueda->geometry();
    }
    // Outside the mask the widget is neither painted nor clicked, so whatever lies beneath the box
    // stays usable.
    setMask(superficie);
}

void BusquedaCodigoQt::keyPressEvent(QKeyEvent *event)
{
    // The logic may set keyCode to 0 to swallow the key; any other value lets QWidget's default
    // handling pass it on.
    int keyCode = forms::CodigoTecla(event->key());
    caja_->UserControl_KeyDown(keyCode, 0);
    if (keyCode != 0)
        QWidget::keyPressEvent(event);
}

bool BusquedaCodigoQt::eventFilter(QObject *objeto, QEvent *evento)
{
    if (!caja_)
        return false;
    if (objeto == Calendar) {
        // Showing or hiding the calendar swaps which area the mask must keep.
        if (evento->type() == QEvent::Show || evento->type() == QEvent::Hide)
            ajustarSuperficie();
        return false;
    }
    if (objeto == TxtBusqueda) {
        if (evento->type() == QEvent::FocusIn)
            caja_->TxtBusqueda_GotFocus();
        else if (evento->type() == QEvent::MouseButtonPress)
            caja_->TxtBusqueda_MouseDown();
        return false;
    }
    if (objeto == LstBusqueda) {
        if (evento->type() == QEvent::KeyPress) {
            const auto &tecla = static_cast<const QKeyEvent &>(*evento);
            // Enter on the list becomes KeyPress 13 for the logic and is consumed, so the list
            // itself does not act on it.
            if (tecla.key() == Qt::Key_Return || tecla.key() == Qt::Key_Enter) {
                int keyAscii = 13;
                caja_->LstBusqueda_KeyPress(keyAscii);
                return true;
            }
        } else if (evento->type() == QEvent::KeyRelease) {
            // Every key release reaches LstBusqueda_KeyUp and is not consumed.
            int keyCode = forms::CodigoTecla(static_cast<const QKeyEvent &>(*evento).key());
            caja_->LstBusqueda_KeyUp(keyCode, 0);
        }
        return false;
    }
    for (int i = 0; i < 42; ++i) {
        if (objeto != OptDia[i])
            continue;
        // A double click on a day is consumed after the logic handles it, so the button does not
        // also process it.
        if (evento->type() == QEvent::MouseButtonDblClick) {
            caja_->OptDia_DblClick(i);
            return true;
        }
        if (evento->type() == QEvent::KeyPress) {
            const int tecla = static_cast<const QKeyEvent &>(*evento).key();
            if (tecla == Qt::Key_Return || tecla == Qt::Key_Enter) {
                int keyAscii = 13;
                caja_->OptDia_KeyPress(i, keyAscii);
                return true;
            }
        }
        return false;
    }
    // The images act on release, as a completed click does; a press alone does nothing.
    if (evento->type() == QEvent::MouseButtonRelease) {
        if (objeto == IMGOK)
            caja_->IMGOK_Click();
        else if (objeto == imgMas)
            caja_->imgMas_Click();
        else if (objeto == ImgX)
            caja_->ImgX_Click();
    }
    return false;
}

} // namespace lookup
