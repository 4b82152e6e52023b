// The private print server (PrintServer) answering a job as a test asks: a
// relay on 127.0.0.1 passes every byte both ways between the program and
// the server, except the server's answer to the next job (Print-Job), which
// it holds until the server has given all of it, so that the server has
// taken the job and prints it, and then passes on as the test's plan for it
// says: cut short after a number of its bytes (the connection closed there),
// or with stretches of it sent a byte at a time. CUPS_SERVER names the relay
// while it lives; the server's own commands (lpstat...) pass through it.
#pragma once

#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace testsupport {

// How one answer goes on to the program. Offsets count the answer's bytes
// from its first (its HTTP status line, after the server's "100 Continue").
struct AnswerDelivery
{
    std::size_t cutAt = std::string::npos; // bytes passed before the connection is closed; npos: all of them
    std::vector<std::pair<std::size_t, std::size_t>> slow{}; // [from, to): sent a byte at a time
    std::chrono::milliseconds pace{300};                     // before each byte of a slow stretch
};

class PrintRelay
{
public:
    // `serverSocket`: the Unix socket of the server behind.
    explicit PrintRelay(std::string serverSocket);
    ~PrintRelay();
    PrintRelay(const PrintRelay &) = delete;
    PrintRelay &operator=(const PrintRelay &) = delete;

    // Listens on a port of 127.0.0.1 and names it in CUPS_SERVER; false with
    // the reason in error() when it cannot.
    bool start();
    const std::string &error() const { return error_; }

    // The server's answer to the next job goes on as `plan` says for it (the
    // whole answer in hand); answers after it pass as they come.
    void shapeNextAnswer(std::function<AnswerDelivery(const std::string &answer)> plan);
    // The answers shaped so far, each whole as the server gave it.
    std::vector<std::string> shapedAnswers() const;
    // Whether a byte of a slow stretch has gone on since the last plan.
    bool slowStretchBegun() const { return slowBegun_.load(); }

private:
    void acceptConnections();
    void relay(int client);
    // False when the connection is to be closed (the answer was cut).
    bool deliver(int client, const std::string &answer, const AnswerDelivery &how);

    std::string serverSocket_;
    std::string error_;
    int listener_ = -1;
    int wake_[2] = {-1, -1}; // written at the end: every thread of the relay leaves
    std::optional<std::string> previousServer_;
    bool started_ = false;
    std::thread acceptor_;
    mutable std::mutex mutex_;
    std::vector<std::thread> connections_;
    std::function<AnswerDelivery(const std::string &)> plan_;
    std::vector<std::string> shaped_;
    std::atomic<bool> slowBegun_{false};
    std::atomic<bool> stopping_{false};
};

// Where the answer's HTTP headers end (its body starts); npos before they do.
std::size_t answerHeadersEnd(const std::string &answer);

// Where the job's number ends in the answer: the end of the encoded
// attribute "job-id" (integer tag 0x21, its name's length and name, the
// value's length 4 and the value), found as bytes; npos when there is none.
std::size_t jobIdEnd(const std::string &answer);

// Plans for an answer: cut before its first byte, after its headers, after
// the job's number; or a byte every 0.3 s through the headers' first 16
// bytes and the 16 up to the end of the job's number.
AnswerDelivery cutBeforeTheAnswer(const std::string &answer);
AnswerDelivery cutAfterTheHeaders(const std::string &answer);
AnswerDelivery cutAfterTheJobNumber(const std::string &answer);
AnswerDelivery slowlyToTheJobNumber(const std::string &answer);

// The error's text of a job to `queue` that went out whole and whose answer
// was cut before the job's number; the report driver's box with it.
std::string notKnownText(const std::string &queue);
std::string notKnownBox(const std::string &queue);

// A job to the queue `queue` through the report driver, its answer as
// `delivery` plans: the driver's boxes answered `answers` in turn, the
// boxes' texts, the jobs the server took, and whether the print counts.
// The cases the report's and the voucher's tests both run.
struct DriverCase
{
    const char *name;
    AnswerDelivery (*delivery)(const std::string &);
    std::vector<int> answers;
    std::vector<std::string> boxes;
    int jobs;
    bool counted;
};
std::vector<DriverCase> driverCases(const std::string &queue);

} // namespace testsupport
