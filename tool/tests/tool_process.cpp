#include "tool_process.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <stdexcept>

namespace {

// A run that takes longer has hung (a prompt nobody answers).
constexpr auto kHangLimit = std::chrono::seconds(60);

std::vector<char*> ArgumentVector(const std::string& program, const std::vector<std::string>& arguments)
{
    std::vector<char*> vector;
    vector.push_back(const_cast<char*>(program.c_str()));
    for (const std::string& argument : arguments) vector.push_back(const_cast<char*>(argument.c_str()));
    vector.push_back(nullptr);
    return vector;
}

int ExitStatusOf(pid_t child)
{
    int status = 0;
    while (waitpid(child, &status, 0) < 0)
        if (errno != EINTR) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

void Pipe(int ends[2])
{
    if (pipe2(ends, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
}

// The harness's own ends of the child's pipes: a write or read takes what
// the pipe has room or bytes for at once, so that one blocked side never
// holds up the others.
void NotWaiting(int descriptor)
{
    if (descriptor >= 0 && fcntl(descriptor, F_SETFL, fcntl(descriptor, F_GETFL) | O_NONBLOCK) != 0)
        throw std::runtime_error("fcntl failed");
}

bool WouldWait(ssize_t count)
{
    return count < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR);
}

// Feeds the child's inputs and drains its outputs together, so that neither
// side waits on a full pipe whatever the sizes: the child may read all of its
// input before it writes, write all of its output before it reads, or both
// at once.
void Exchange(pid_t child, int input, const std::string& inputBytes, int extra, const std::string& extraBytes,
    int output, std::string& outputBytes, int error, std::string& errorBytes)
{
    std::size_t inputDone = 0, extraDone = 0;
    if (inputBytes.empty() && input >= 0) close(input), input = -1;
    if (extraBytes.empty() && extra >= 0) close(extra), extra = -1;
    for (const int descriptor : {input, extra, output, error}) NotWaiting(descriptor);
    const auto deadline = std::chrono::steady_clock::now() + kHangLimit;
    while ((input >= 0 || extra >= 0 || output >= 0 || error >= 0)
        && std::chrono::steady_clock::now() < deadline) {
        pollfd watched[4]
            = {{input, POLLOUT, 0}, {extra, POLLOUT, 0}, {output, POLLIN, 0}, {error, POLLIN, 0}};
        if (poll(watched, 4, 1000) < 0 && errno != EINTR) break;
        auto feed = [](pollfd& end, int& descriptor, const std::string& bytes, std::size_t& done) {
            if (descriptor < 0 || end.revents == 0) return;
            const ssize_t written = write(descriptor, bytes.data() + done, bytes.size() - done);
            if (WouldWait(written)) return;
            if (written > 0) done += std::size_t(written);
            // A reader gone (EPIPE) takes no more: the rest of the input is
            // dropped, as a shell's pipe drops it.
            if (written <= 0 || done == bytes.size()) close(descriptor), descriptor = -1;
        };
        auto drain = [](pollfd& end, int& descriptor, std::string& bytes) {
            if (descriptor < 0 || end.revents == 0) return;
            char chunk[65536];
            const ssize_t count = read(descriptor, chunk, sizeof chunk);
            if (WouldWait(count)) return;
            if (count > 0)
                bytes.append(chunk, std::size_t(count));
            else
                close(descriptor), descriptor = -1;
        };
        feed(watched[0], input, inputBytes, inputDone);
        feed(watched[1], extra, extraBytes, extraDone);
        drain(watched[2], output, outputBytes);
        drain(watched[3], error, errorBytes);
    }
    for (const int descriptor : {input, extra, output, error})
        if (descriptor >= 0) close(descriptor);
    if (std::chrono::steady_clock::now() >= deadline) kill(child, SIGKILL);
}

// The tool built beside the tests, or the program that
// CORVANEL_TOOL_UNDER_TEST names: the same tests then run another build of
// the tool, such as the Windows one under Wine.
std::string ToolProgram()
{
    const char* underTest = std::getenv("CORVANEL_TOOL_UNDER_TEST");
    return underTest != nullptr && *underTest != 0 ? underTest : CORVANEL_TOOL;
}

} // namespace

ToolResult RunTool(const ToolRequest& request)
{
    signal(SIGPIPE, SIG_IGN);
    int input[2], extra[2], output[2], error[2];
    Pipe(input), Pipe(extra), Pipe(output), Pipe(error);
    const std::string program = request.program.empty() ? ToolProgram() : request.program;
    std::vector<char*> arguments = ArgumentVector(program, request.arguments);
    const pid_t child = fork();
    if (child < 0) throw std::runtime_error("fork failed");
    if (child == 0) {
        setsid();
        dup2(input[0], 0);
        if (request.standardOutputFile.empty())
            dup2(output[1], 1);
        else
            dup2(open(request.standardOutputFile.c_str(), O_WRONLY), 1);
        dup2(error[1], 2);
        if (!request.descriptor3.empty()) dup2(extra[0], 3);
        for (const auto& [name, value] : request.environment) setenv(name.c_str(), value.c_str(), 1);
        if (!request.folder.empty() && chdir(request.folder.c_str()) != 0) _exit(127);
        execvp(arguments[0], arguments.data());
        _exit(127);
    }
    close(input[0]), close(extra[0]), close(output[1]), close(error[1]);
    ToolResult result;
    Exchange(child, input[1], request.standardInput, extra[1], request.descriptor3, output[0],
        result.standardOutput, error[0], result.standardError);
    result.status = ExitStatusOf(child);
    return result;
}

namespace {

// The tool's terminal settings, which the pseudo-terminal's other end shares.
bool Echoes(int terminal)
{
    termios mode {};
    if (tcgetattr(terminal, &mode) != 0) throw std::runtime_error("tcgetattr failed");
    return (mode.c_lflag & ECHO) != 0;
}

} // namespace

TerminalResult RunToolOnTerminal(const std::vector<std::string>& arguments,
    const std::vector<TerminalAnswer>& answers, const std::string& folder)
{
    return RunProgramOnTerminal(CORVANEL_TOOL, arguments, answers, folder);
}

TerminalResult RunProgramOnTerminal(const std::string& program, const std::vector<std::string>& arguments,
    const std::vector<TerminalAnswer>& answers, const std::string& folder)
{
    std::vector<char*> argumentVector = ArgumentVector(program, arguments);
    int terminal = -1;
    const pid_t child = forkpty(&terminal, nullptr, nullptr, nullptr);
    if (child < 0) throw std::runtime_error("forkpty failed");
    if (child == 0) {
        if (chdir(folder.c_str()) != 0) _exit(127);
        execvp(argumentVector[0], argumentVector.data());
        _exit(127);
    }
    TerminalResult result;
    std::size_t answered = 0;
    std::size_t unreadScreen = 0; // where the next prompt is looked for
    const auto deadline = std::chrono::steady_clock::now() + kHangLimit;
    while (std::chrono::steady_clock::now() < deadline) {
        pollfd watched = {terminal, POLLIN, 0};
        if (poll(&watched, 1, 1000) <= 0) continue;
        char chunk[4096];
        const ssize_t count = read(terminal, chunk, sizeof chunk);
        if (count <= 0) break; // EIO: the tool has exited and closed the terminal
        result.screen.append(chunk, std::size_t(count));
        for (std::size_t at = 0; answered < answers.size()
             && (at = result.screen.find(answers[answered].prompt, unreadScreen)) != std::string::npos;
             ++answered) {
            // Typed at once, as a quick typist would: the tool must have
            // turned echo off before it showed the question.
            if (Echoes(terminal)) result.echoWasOffAtEveryPrompt = false;
            unreadScreen = at + answers[answered].prompt.size();
            const std::string line = answers[answered].typed + "\n";
            if (write(terminal, line.data(), line.size()) != ssize_t(line.size()))
                throw std::runtime_error("typing failed");
        }
    }
    close(terminal);
    if (std::chrono::steady_clock::now() >= deadline) kill(child, SIGKILL);
    result.status = ExitStatusOf(child);
    return result;
}
