// The print system of the workstation (CUPS, through libcups): its queues,
// which of them is the default, and jobs handed to it with its answer. The
// server is the one libcups names: CUPS_SERVER when set, else the
// workstation's own. Every exchange with it is bounded: a server that does
// not answer is told as such (PrintServerSilent), never waited for without
// the notice and its way out.
#pragma once

#include <chrono>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace rt {
class Error;
}

namespace report {

struct PrintQueue
{
    std::string name;
    bool isDefault = false;
};

// How long the program waits on the print server: the notice window (with
// "Cancelar") comes up once a wait lasts `notice`; an exchange during which
// the server stays silent for `silence` ends with PrintServerSilent.
struct PrintServerWait
{
    std::chrono::milliseconds notice{1000};
    std::chrono::milliseconds silence{20000};
};
// Installs `wait`; returns the one before.
PrintServerWait setPrintServerWait(const PrintServerWait &wait);

// Every queue and every instance of one ("queue/instance": the queue with
// options of the user's own, made with lpoptions), as the desktop's print
// dialogs list them, the default one marked (the user's own default first,
// then the server's). Empty when there is none or no server to connect to; error
// PrintServerSilent when the server does not answer (or the operator stopped
// waiting for it).
std::vector<PrintQueue> printQueues();

// Before Qt's print support is used on the windows' thread. Qt's print
// support, as it first starts, installs a password window of its own (in
// English) on the thread that starts it, and libcups keeps that window per
// thread: `startQt` (which starts Qt's print support) runs once, on a thread
// of its own whose libcups reaches no print server, so that Qt's window is
// installed there alone and asks nothing. The program's answer is installed on
// the calling thread, where Qt's print support asks libcups (the printers,
// each printer's description, the dialog's options).
void readyThisThreadForQtPrinting(const std::function<void()> &startQt);

// Whether two queue names are the same name in any letter case: compared
// with Unicode's full case folding, on their canonical decomposition ("H7Ñ"
// and "h7ñ", "STRASSE" and "Straße").
bool sameQueueName(const std::string &a, const std::string &b);

// The queues `name` stands for: the queue of that very name when there is
// one, else every queue whose name is the same in another letter case.
std::vector<std::string> queuesNamed(const std::vector<PrintQueue> &queues, const std::string &name);

// How a job is printed besides its pages.
struct JobOptions
{
    enum class Sides { OneSided, LongEdge, ShortEdge };
    int copies = 1;
    bool collate = true; // copies one after the other (1 2 3, 1 2 3), not page by page (1 1, 2 2, 3 3)
    Sides sides = Sides::OneSided;
    bool reverse = false; // the last page first ("outputorder" reverse)
    // The paper the pages are laid out on, in hundredths of a millimetre (0:
    // the queue's own): the print system then neither fits nor cuts them.
    int paperWidth = 0, paperHeight = 0;
    // Further options of the print system by name ("number-up",
    // "outputorder", a driver's own), as the print dialog gives them; the
    // ones above win over the same names here.
    std::vector<std::pair<std::string, std::string>> more{};
};

// Hands the PDF file to the queue `queue` (the queue or instance of the
// print system that name stands for, in any letter case; an instance's
// options go with the job where `options` ask nothing else, as `lp -d`
// sends them) and returns the job's number
// once the print system has accepted it (a paused queue accepts and holds
// it). Error PrintFailed with the print system's reason, in Spanish, when it
// refuses the job, the queue does not exist or the name stands for several;
// PrintServerSilent when the server cannot be reached or does not answer.
// The queues are asked for first, on the same connection, so that a server
// that has stopped answering is never handed a job it could print later.
//
// A server that wants credentials for the job (a policy asks them only
// once it has the whole job) is answered as libcups answers it: the local
// peer's credentials, or a user and password asked in the program's window
// (print_password.h), never on a terminal; the job then goes again whole. A
// password not given or refused, and a job larger than the server takes,
// are PrintFailed saying so.
//
// The job's number is the server's word that it took the job: it counts
// however the answer ends after it (the connection dropped, the server
// silent). A job the server did not finish taking (the connection dropped
// or the server died before all of it went out, an answer that is neither
// the job's number nor an error) is PrintFailed in words of its own, never
// the library's: it is no refusal of the printer's, and `cutOffByServer`
// tells it apart. A job that went out whole, or that the server stopped
// taking in silence, with no job's number after it, may print or not:
// PrintServerSilent saying that it is not known whether it prints, which
// `outcomeUnknown` tells apart.
int submitPdf(const std::string &queue, const std::string &pdfPath, const std::string &title,
              const JobOptions &options);

// Whether `error` is a job the print server left unfinished (above), not a
// refusal: the printer may well be there and working.
bool cutOffByServer(const rt::Error &error);

// Whether `error` leaves unknown whether the job prints (above): sending it
// again may print it twice.
bool outcomeUnknown(const rt::Error &error);

} // namespace report
