/*
 * PreviewPage paints one page of the document at a given zoom. PreviewWindow puts it in a scroll
 * area below a bar of navigation buttons, a zoom box and a print button. The window keeps page_
 * within range through showPage and passes it to both the page and the print dialog. applyZoom
 * recomputes the zoom whenever the box changes, and for the fit choices also on every resize of
 * the window or of the scroll area's viewport.
 */
#include "platform/report/qt/preview_window.h"

#include "platform/errors/error.h"
#include "platform/errors/msgbox_codes.h"
#include "platform/report/page_painter.h"
#include "platform/report/qt/print_dialog.h"
#include "platform/ui/dialog_service.h"

#include <QComboBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPageLayout>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace report {

// One page on paper, at the window's zoom. Units are the screen's logical
// pixels; the texts are laid out as on paper and scaled (paintPageScaled), so
// that what fits its cell in the PDF fits it on the screen.
class PreviewPage : public QWidget
{
public:
    PreviewPage(const RenderedDocument &document, QWidget *parent) : QWidget(parent), document_(document)
    {
        setObjectName(QStringLiteral("hoja"));
        QRectF paper = pageLayoutOf(document).fullRectPoints();
        // A point is 1/72 inch: an A4 sheet 595.28 points wide gives 595.28 × 25.4 / 72 = 210 mm.
        paperMm_ = QSizeF(paper.width() * 25.4 / 72.0, paper.height() * 25.4 / 72.0);
    }

    // The page's size on screen at zoom 1.
    QSizeF naturalSize() const { return paperMm_ * pxPerMm(); }

    void setPage(int index)
    {
        index_ = index;
        update();
    }
    void setZoom(double zoom)
    {
        zoom_ = zoom;
        // The fixed size is what makes the scroll area scroll. For example, 210 mm at 96 dpi (3.78
        // px per mm) is about 794 px at zoom 1 and 397 px at zoom 0.5.
        setFixedSize((naturalSize() * zoom).toSize());
        update();
    }
    double zoom() const { return zoom_; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.fillRect(rect(), Qt::white);
        p.setPen(Qt::gray);
        p.drawRect(rect().adjusted(0, 0, -1, -1));
        p.setPen(Qt::black);
        const double mm = pxPerMm();
        const QMarginsF margins = pageLayoutOf(document_).margins(QPageLayout::Millimeter);
        // Scale first, then translate, so the margin offset and paintPageScaled work in zoom-1
        // pixels; width and height are the paper minus its margins.
        p.scale(zoom_, zoom_);
        p.translate(margins.left() * mm, margins.top() * mm);
        const double width = (paperMm_.width() - margins.left() - margins.right()) * mm;
        const double height = (paperMm_.height() - margins.top() - margins.bottom()) * mm;
        paintPageScaled(document_, std::size_t(index_), p, width, height, mm);
    }

private:
    // The horizontal DPI serves both axes.
    double pxPerMm() const { return logicalDpiX() / 25.4; }

    // Refers to the window's own document_, which the page paints from.
    const RenderedDocument &document_;
    QSizeF paperMm_;
    int index_ = 0;
    double zoom_ = 1;
};

namespace {

// Zoom choices: fit width, fit page, then fixed steps.
constexpr double FitWidth = -1;
// Negative data marks the fit choices, which resizeEvent and eventFilter test with < 0; the fixed
// steps are positive fractions.
constexpr double FitPage = -2;

QToolButton *button(QWidget *parent, const char *name, const QString &text, const QString &tip)
{
    auto *b = new QToolButton(parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setText(text);
    b->setToolTip(tip);
    b->setAutoRaise(true);
    return b;
}

} // namespace

PreviewWindow::PreviewWindow(RenderedDocument document, QWidget *parent)
    : QDialog(parent), document_(std::move(document))
{
    setObjectName(QStringLiteral("VistaPrevia"));
    setWindowTitle(QString::fromStdString(document_.title));
    // Adds minimise and maximise buttons to the dialog's title bar.
    setWindowFlags(windowFlags() | Qt::WindowMinMaxButtonsHint);

    auto *bar = new QHBoxLayout;
    auto *first = button(this, "primera", QStringLiteral("|◀"), QStringLiteral("Primera página"));
    auto *previous = button(this, "anterior", QStringLiteral("◀"), QStringLiteral("Página anterior"));
    auto *next = button(this, "siguiente", QStringLiteral("▶"), QStringLiteral("Página siguiente"));
    auto *last = button(this, "ultima", QStringLiteral("▶|"), QStringLiteral("Última página"));
    auto *print = button(this, "imprimir", QStringLiteral("Imprimir..."), QStringLiteral("Imprimir el reporte"));
    first->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Home));
    previous->setShortcut(QKeySequence(Qt::Key_PageUp));
    next->setShortcut(QKeySequence(Qt::Key_PageDown));
    last->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_End));
    pageText_ = new QLabel(this);
    pageText_->setObjectName(QStringLiteral("pagina"));
    zoomBox_ = new QComboBox(this);
    zoomBox_->setObjectName(QStringLiteral("zoom"));
    zoomBox_->addItem(QStringLiteral("Ajustar al ancho"), FitWidth);
    zoomBox_->addItem(QStringLiteral("Página completa"), FitPage);
    for (int percent : {50, 75, 100, 125, 150, 200})
        zoomBox_->addItem(QStringLiteral("%1 %").arg(percent), percent / 100.0);
    for (QWidget *w : std::initializer_list<QWidget *>{first, previous, pageText_, next, last, zoomBox_, print})
        bar->addWidget(w);
    // The stretch goes in at index 6, after the zoom box, so the print button sits alone at the
    // right end.
    bar->insertStretch(6);

    scroll_ = new QScrollArea(this);
    scroll_->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    scroll_->setBackgroundRole(QPalette::Dark);
    view_ = new PreviewPage(document_, scroll_);
    scroll_->setWidget(view_);
    // The fit choices follow the room the page really has: the viewport gets
    // its size after the window's own resize (and a maximised window may get
    // none of its own), so its resizes drive the zoom too.
    scroll_->viewport()->installEventFilter(this);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(bar);
    layout->addWidget(scroll_, 1);

    connect(first, &QToolButton::clicked, this, [this] { showPage(0); });
    // Previous and next rely on showPage's clamping: previous on the first page stays there, and
    // next on the last page stays there too.
    connect(previous, &QToolButton::clicked, this, [this] { showPage(page_ - 1); });
    connect(next, &QToolButton::clicked, this, [this] { showPage(page_ + 1); });
    connect(last, &QToolButton::clicked, this, [this] { showPage(pageCount() - 1); });
    connect(print, &QToolButton::clicked, this, [this] { this->print(); });
    connect(zoomBox_, &QComboBox::currentIndexChanged, this, [this] { applyZoom(); });

    // The first applyZoom fits the default size; the viewport's later resizes fit it again through
    // the event filter.
    resize(900, 700);
    // The box starts at its first item, "Ajustar al ancho".
    applyZoom();
    showPage(0);
}

double PreviewWindow::zoom() const
{
    return view_->zoom();
}

void PreviewWindow::showPage(int index)
{
    // The max keeps the range valid with no pages: a count of 0 gives page 0, shown as "Página 1
    // de 0".
    page_ = std::clamp(index, 0, std::max(pageCount() - 1, 0));
    pageText_->setText(QStringLiteral("Página %1 de %2").arg(page_ + 1).arg(pageCount()));
    view_->setPage(page_);
    // Each page shown starts at its top.
    scroll_->verticalScrollBar()->setValue(0);
}

void PreviewWindow::applyZoom()
{
    const double choice = zoomBox_->currentData().toDouble();
    const QSizeF natural = view_->naturalSize();
    // The room is 4 pixels less than the viewport in each direction.
    const QSize room = scroll_->viewport()->size() - QSize(4, 4);
    double zoom = choice;
    // While the vertical bar is hidden, its width is reserved as well. For example, with 800 px of
    // room, a 16 px bar and a 794 px page, the zoom is (800 − 16) / 794 ≈ 0.99.
    if (choice == FitWidth) // the page runs taller than the window: leave room for the scroll bar
        zoom = (room.width() -
                (scroll_->verticalScrollBar()->isVisible() ? 0 : style()->pixelMetric(QStyle::PM_ScrollBarExtent))) /
               natural.width();
    else if (choice == FitPage)
        zoom = std::min(room.width() / natural.width(), room.height() / natural.height());
    // The clamp keeps the zoom between 0.1 and 8, also when the room is tiny or negative.
    view_->setZoom(std::clamp(zoom, 0.1, 8.0));
}

void PreviewWindow::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    // Only the fit choices follow the window's size; a fixed percentage stays as it is.
    if (zoomBox_->currentData().toDouble() < 0)
        applyZoom();
}

bool PreviewWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == scroll_->viewport() && event->type() == QEvent::Resize && zoomBox_->currentData().toDouble() < 0)
        applyZoom();
    // The event is passed on, so the viewport still handles its own resize.
    return QDialog::eventFilter(watched, event);
}

void PreviewWindow::print()
{
    try {
        // The current page goes to the dialog for its "current page" choice. Errors from printing
        // are shown with their number and description, and the preview stays open.
        printWithDialog(document_, this, page_);
    } catch (const rt::Error &e) {
        ui::dialogs().msgBox(std::to_string(e.number()) + " " + e.description(), vb::Critical | vb::OKOnly,
                             "Aviso al operador");
    }
}

} // namespace report
