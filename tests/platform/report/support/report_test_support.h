// What the report engine's tests share: a demo database reachable as the data
// source "demo", a program folder holding fixture definitions, output
// service doubles, the Qt application PDF painting needs, and the text of
// a PDF page for checks.
#pragma once

#include "platform/report/output_services.h"
#include "platform/report/rendered_document.h"

#include <string>
#include <vector>

namespace report {
class ReportControl;
}

namespace report::test {

// A QGuiApplication for the whole test process (fonts for PDF output).
void ensureGuiApplication();

// A temporary folder with a small demo database ("DEMO.db", about 2000 ledger
// lines, made once per process) that "DSN=demo" reaches, and the program
// folder pointing at a fresh folder of its own.
class Workspace
{
public:
    Workspace();
    ~Workspace();
    const std::string &programFolder() const { return program_; }
    static const std::string &databaseFolder();
    static std::string connectionText(); // "DSN=demo; UID=sa; PWD=..."
    static const std::string &password();

    std::string write(const std::string &name, const std::string &text) const;

private:
    std::string program_;
};

// A ledger report over MV_ASIENTOS and MA_CUENTAS grouped by account.
extern const char *const LedgerDefinition;

class RecordingPreview : public PreviewService
{
public:
    struct Shown
    {
        RenderedDocument document;
        PreviewOptions options;
    };
    static std::vector<Shown> &shown();
    void show(const RenderedDocument &document, const PreviewOptions &options) override;
};

class RecordingPrinter : public PrintService
{
public:
    static std::vector<RenderedDocument> &printed();
    // The printer name of each print, in order ("" = the default printer).
    static std::vector<std::string> &printerNames();
    bool print(const RenderedDocument &document, const std::string &printerName) override;
};

// Installs both doubles for the life of a test.
class ScopedOutputDoubles
{
public:
    ScopedOutputDoubles();
    ~ScopedOutputDoubles();
};

// The text drawn on each page of a PDF written by the engine, lines joined by "\n".
std::vector<std::string> pdfPageTexts(const std::string &path);
// Every text object ("BT ... ET": font, size and each glyph's place) of the
// file's content streams, in order.
std::vector<std::string> pdfTextBlocks(const std::string &path);
// A glyph on a PDF page: its text (by the font's ToUnicode map), where its
// origin lands in points from the paper's bottom left, and its font size.
struct PdfGlyph
{
    std::string text;
    double x = 0;
    double y = 0;
    double size = 0;
};
// The glyphs of each page, in the order the content streams show them.
std::vector<std::vector<PdfGlyph>> pdfGlyphs(const std::string &path);

// What a reader of the PDF at `path` is given, one line per object in the
// order of their numbers: the object's dictionary without its stream's
// /Length, and a digest of its stream's decoded bytes. Two files with the
// same lines show the same pages whatever their streams' compression; the
// document information (its creation date) is left out.
std::string pdfShown(const std::string &path);

std::string readFile(const std::string &path);

// Points `control` at the demo database (its data source, user and password)
// and at the definition `file` of the workspace's program folder.
void useDemo(ReportControl &control, const Workspace &workspace, const std::string &file);

// Runs the definition `file` of the workspace's program folder on the demo
// database, selected by `selection`; the rendered document (empty when the
// run left none).
RenderedDocument runOnDemo(const Workspace &workspace, const std::string &file, const std::string &selection = {});

// Every line of every page, in order.
std::vector<const Line *> allLines(const RenderedDocument &document);

} // namespace report::test
