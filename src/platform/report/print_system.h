// The print system of the workstation (CUPS, through libcups): its queues,
// which of them is the default, and jobs handed to it with its answer. The
// server is the one libcups names: CUPS_SERVER when set, else the
// workstation's own.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace report {

struct PrintQueue
{
    std::string name;
    bool isDefault = false;
};

// Every queue, the default one marked (the user's own default first, then
// the server's). Empty when there is none or the server does not answer.
std::vector<PrintQueue> printQueues();

// How a job is printed besides its pages.
struct JobOptions
{
    enum class Sides { OneSided, LongEdge, ShortEdge };
    int copies = 1;
    bool collate = true; // copies one after the other (1 2 3, 1 2 3), not page by page (1 1, 2 2, 3 3)
    Sides sides = Sides::OneSided;
    // The paper the pages are laid out on, in hundredths of a millimetre (0:
    // the queue's own): the print system then neither fits nor cuts them.
    int paperWidth = 0, paperHeight = 0;
    // Further options of the print system by name ("number-up",
    // "outputorder", a driver's own), as the print dialog gives them; the
    // ones above win over the same names here.
    std::vector<std::pair<std::string, std::string>> more{};
};

// Hands the PDF file to the queue `queue` and returns the job's number once
// the print system has accepted it (a paused queue accepts and holds it).
// Error PrintFailed with the print system's reason, in Spanish, when it
// refuses the job, the queue does not exist or the server does not answer.
int submitPdf(const std::string &queue, const std::string &pdfPath, const std::string &title,
              const JobOptions &options);

} // namespace report
