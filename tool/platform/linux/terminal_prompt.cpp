#include "terminal_prompt.h"

#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

#include <csignal>
#include <cstring>

#include "tool_messages.h"

namespace {

constexpr int kEndingSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};
constexpr int kEndingSignalCount = sizeof kEndingSignals / sizeof kEndingSignals[0];

// What a signal handler needs to give the terminal its echo back.
int askingTerminal = -1;
termios modeBeforeAsking;
struct sigaction actionsBeforeAsking[kEndingSignalCount];

void RestoreActions()
{
    for (int i = 0; i < kEndingSignalCount; ++i)
        sigaction(kEndingSignals[i], &actionsBeforeAsking[i], nullptr);
}

// Restores the terminal, then lets the signal do what it did before
// (which may be removing a temporary output file, then ending the process).
void RestoreTerminalOnSignal(int signal)
{
    tcsetattr(askingTerminal, TCSAFLUSH, &modeBeforeAsking);
    RestoreActions();
    raise(signal);
}

void CatchEndingSignals()
{
    struct sigaction action { };
    action.sa_handler = RestoreTerminalOnSignal;
    sigemptyset(&action.sa_mask);
    for (int i = 0; i < kEndingSignalCount; ++i)
        sigaction(kEndingSignals[i], &action, &actionsBeforeAsking[i]);
}

bool WriteAll(int terminal, const char* text)
{
    for (std::size_t left = std::strlen(text); left > 0;) {
        const ssize_t written = write(terminal, text, left);
        if (written < 0) return false;
        text += written;
        left -= std::size_t(written);
    }
    return true;
}

bool ReadLine(int terminal, SecretBuffer& answer)
{
    for (;;) {
        char byte = 0;
        const ssize_t count = read(terminal, &byte, 1);
        if (count < 0) return false;
        if (count == 0 || byte == '\n') return true;
        answer.Append(&byte, 1);
    }
}

} // namespace

bool TerminalAvailable()
{
    const int terminal = open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (terminal < 0) return false;
    close(terminal);
    return true;
}

bool AskWithoutEcho(const char* question, SecretBuffer& answer)
{
    const int terminal = open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (terminal < 0 || tcgetattr(terminal, &modeBeforeAsking) != 0) {
        ReportSystemFailure("/dev/tty");
        if (terminal >= 0) close(terminal);
        return false;
    }
    termios silent = modeBeforeAsking;
    silent.c_lflag &= ~tcflag_t(ECHO | ECHOE | ECHOK | ECHONL);
    askingTerminal = terminal;
    CatchEndingSignals();
    // Echo goes off before the question shows: an answer typed as soon as it
    // shows is neither echoed nor flushed away with the type-ahead.
    const bool answered = tcsetattr(terminal, TCSAFLUSH, &silent) == 0 && WriteAll(terminal, question)
        && ReadLine(terminal, answer);
    if (!answered) ReportSystemFailure("/dev/tty");
    tcsetattr(terminal, TCSAFLUSH, &modeBeforeAsking);
    RestoreActions();
    WriteAll(terminal, "\n");
    close(terminal);
    return answered;
}
