// The print services the engine calls for the printer destination: the
// program's (a queue of the print system, no dialog) and the tests' (a PDF
// file, the pages a job carries, for tests without a print server).
#pragma once

#include "platform/report/output_services.h"

#include <string>

namespace report {

// Prints every page as one job on the queue named, or on the default queue
// for "", and answers only once the print system has accepted the job.
// Error NoPrinter with no queue named and none there; PrintFailed with the
// print system's reason when it refuses the job (a queue that rejects jobs,
// a name that is no queue). With queues but none the default, it says so
// and opens the print dialog on the report to choose one; false when the
// operator cancels it.
class QtPrintService : public PrintService
{
public:
    bool print(const RenderedDocument &document, const std::string &printerName) override;
};

class PdfPrintService : public PrintService
{
public:
    explicit PdfPrintService(std::string path) : path_(std::move(path)) {}
    // Replaces the file at `path` with the printed pages, or leaves it as it
    // was when the printing fails (PrintFailed).
    bool print(const RenderedDocument &document, const std::string &printerName) override;
    int printedCount() const { return printed_; }
    // The printer name of the last print ("" = the default printer).
    const std::string &lastPrinterName() const { return lastPrinter_; }

private:
    std::string path_;
    std::string lastPrinter_;
    int printed_ = 0;
};

} // namespace report
