#include "child_answer.h"

#include <exception>
#include <fcntl.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

namespace testsupport {

std::string answerFromChild(const std::function<std::string()> &prepare, const std::function<std::string()> &body)
{
    int pipeEnds[2];
    if (::pipe2(pipeEnds, O_CLOEXEC) != 0)
        return "no pipe";
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(pipeEnds[0]);
        // "=" first: an empty answer is one too.
        const auto answer = [&](const std::string &text) {
            const std::string told = "=" + text;
            const ssize_t written = ::write(pipeEnds[1], told.data(), told.size());
            ::_exit(written == static_cast<ssize_t>(told.size()) ? 0 : 1);
        };
        try {
            const std::string notReady = prepare();
            if (!notReady.empty())
                answer(notReady);
            answer(body());
        } catch (const std::exception &e) {
            answer(std::string("exception: ") + e.what());
        }
    }
    ::close(pipeEnds[1]);
    std::string text;
    char buffer[4096];
    for (ssize_t n; child > 0 && (n = ::read(pipeEnds[0], buffer, sizeof buffer)) > 0;)
        text.append(buffer, static_cast<std::size_t>(n));
    ::close(pipeEnds[0]);
    if (child > 0) {
        int status = 0;
        ::waitpid(child, &status, 0);
    }
    return text.empty() ? "the process told nothing" : text.substr(1);
}

} // namespace testsupport
