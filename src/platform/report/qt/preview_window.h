// The report's preview window: the pages as the PDF and the printer paint
// them, one at a time, with first, previous, next and last page, the text
// "Página n de m", zoom (fit width, fit page, 50 % to 200 %) and a print
// button that opens the print dialog on the report's pages (print_dialog.h).
#pragma once

#include "platform/report/rendered_document.h"

#include <QDialog>

class QComboBox;
class QLabel;
class QScrollArea;

namespace report {

class PreviewPage;

class PreviewWindow : public QDialog
{
public:
    explicit PreviewWindow(RenderedDocument document, QWidget *parent = nullptr);

    int currentPage() const { return page_; } // from 0
    int pageCount() const { return int(report::pageCount(document_)); }
    double zoom() const; // 1 = 100 %
    // Clamped to the pages there are.
    void showPage(int index);

protected:
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void applyZoom();
    void print();

    RenderedDocument document_;
    int page_ = 0;
    QLabel *pageText_ = nullptr;
    QComboBox *zoomBox_ = nullptr;
    QScrollArea *scroll_ = nullptr;
    PreviewPage *view_ = nullptr;
};

} // namespace report
