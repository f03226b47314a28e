#include "call_frame.h"

#include <cwchar>
#include <optional>

#include "cipher_setup.h"
#include "file_endpoints.h"
#include "interruptible_sink.h"
#include "messages.h"
#include "output_text.h"
#include "piece_transfer.h"
#include "platform.h"
#include "status.h"
#include "stream_transfer.h"
#include "text_chunk_sinks.h"
#include "working_buffers.h"

namespace {

bool SourceTextCanBeRun(const Operation& operation, const char* source)
{
    return operation.source != Endpoint::Text || operation.direction != Direction::Encrypt
        || CanEncryptText(source);
}

bool OpenFiles(const Operation& operation, FileEndpoints& files)
{
    if (operation.source == Endpoint::File && !OpenSource(files)) return false;
    return operation.destination != Endpoint::File || OpenDestination(files);
}

// The sink of the operation's destination: fileSink, or output through the
// chunk sinks of a file source.
Sink& DestinationSink(const Operation& operation, Sink* fileSink, OutputText& output,
    CipherChunkToText& cipherChunks, PlainChunkToText& plainChunks)
{
    if (operation.destination == Endpoint::File) return *fileSink;
    if (operation.source == Endpoint::Text) return output;
    return operation.direction == Direction::Encrypt ? static_cast<Sink&>(cipherChunks) : plainChunks;
}

// Runs the transfer from text or source into fileSink or output, as the
// operation's kinds say, asking interruption (where the host gave one) on
// the way.
bool Transfer(const Operation& operation, KeyHandle key, const char* text, Source* source, Sink* fileSink,
    OutputText& output, Interruption* interruption)
{
    CipherChunkToText cipherChunks(output);
    PlainChunkToText plainChunks(output);
    Sink& destination = DestinationSink(operation, fileSink, output, cipherChunks, plainChunks);
    std::optional<InterruptibleSink> interruptible;
    if (interruption != nullptr) interruptible.emplace(destination, *interruption);
    Sink& sink = interruptible ? static_cast<Sink&>(*interruptible) : destination;
    if (operation.source == Endpoint::Text) return PieceTransfer(operation.direction, key, text, sink);
    return StreamTransfer(operation.direction, key, *source, sink);
}

bool TransferFiles(const Operation& operation, KeyHandle key, const char* text, FileEndpoints& files,
    OutputText& output, Interruption* interruption)
{
    FileSource source(files.source);
    FileSink destination(files.destination.stream);
    return Transfer(operation, key, text, &source, &destination, output, interruption);
}

void Run(const Operation& operation, const char* source, char* destination, std::size_t capacity,
    const char* password, Interruption* interruption)
{
    // The names live on the call's stack: as long as the platform allows, they
    // are too large to give every thread a copy of its own.
    FileEndpoints files;
    if (operation.source == Endpoint::File) TakeFileName(files.sourceName, source);
    if (operation.destination == Endpoint::File) TakeFileName(files.destinationName, destination);
    OutputText output(destination, capacity);
    if (operation.destination == Endpoint::Text) output.Clear();

    CipherHandles cipher;
    bool succeeded = false;
    // Where the work throws (a lock or a thread the system refuses), the
    // call fails and its files and cipher are closed as for any failure.
    try {
        succeeded = SourceTextCanBeRun(operation, source) && OpenFiles(operation, files)
            && AcquireCipher(cipher, password)
            && TransferFiles(operation, cipher.key, source, files, output, interruption);
    } catch (...) {
        SetStatus(kMessageUnexpectedFailure);
    }
    CloseFiles(files, succeeded);
    ReleaseCipher(cipher);
}

void RunOnEndpoints(const Operation& operation, const HostEndpoints& endpoints, const char* password)
{
    OutputText output(endpoints.outputText, endpoints.capacity);
    if (operation.destination == Endpoint::Text) output.Clear();

    CipherHandles cipher;
    // As in Run: what the work throws, a face's source or sink included,
    // fails the call, and the cipher is released.
    try {
        if (SourceTextCanBeRun(operation, endpoints.text) && AcquireCipher(cipher, password))
            Transfer(operation, cipher.key, endpoints.text, endpoints.source, endpoints.destination, output,
                endpoints.interruption);
    } catch (...) {
        SetStatus(kMessageUnexpectedFailure);
    }
    ReleaseCipher(cipher);
}

bool EndpointsGiven(const Operation& operation, const HostEndpoints& endpoints)
{
    const bool sourceGiven
        = operation.source == Endpoint::File ? endpoints.source != nullptr : endpoints.text != nullptr;
    const bool destinationGiven = operation.destination == Endpoint::File ? endpoints.destination != nullptr
                                                                          : endpoints.outputText != nullptr;
    return sourceGiven && destinationGiven;
}

// Around every call, inside the CallStatus that takes its message: the
// arguments checked.
template <typename Call> void RunFrame(bool argumentsGiven, Call&& call)
{
    // Nothing the library throws may reach the host, which calls through C
    // and would be ended by it: what escapes the work's own catch (closing,
    // releasing) fails the call as well.
    try {
        if (argumentsGiven)
            call();
        else
            SetStatus(kMessageMissingArgument);
    } catch (...) {
        SetStatus(kMessageUnexpectedFailure);
    }
}

} // namespace

std::int32_t RunOperation(const Operation& operation, const char* source, char* destination,
    const char* password, std::int32_t showErrors) noexcept
{
    CallStatus status;
    RunFrame(source != nullptr && destination != nullptr && password != nullptr,
        [&] { Run(operation, source, destination, OutputText::kUnstatedCapacity, password, nullptr); });
    std::wmemcpy(statusMessage, status.Message(), kStatusCapacity);
    if (status.IsEmpty()) return 0;
    if ((showErrors & 0xff) != 0) ShowMessage(status.Message());
    return 1;
}

void RunOperationForHost(const Operation& operation, const char* source, char* destination,
    std::size_t capacity, const char* password, wchar_t (&message)[kStatusCapacity],
    Interruption* interruption) noexcept
{
    CallStatus status;
    RunFrame(source != nullptr && destination != nullptr && password != nullptr,
        [&] { Run(operation, source, destination, capacity, password, interruption); });
    std::wmemcpy(message, status.Message(), kStatusCapacity);
}

void RunOperationOnEndpoints(const Operation& operation, const HostEndpoints& endpoints, const char* password,
    wchar_t (&message)[kStatusCapacity]) noexcept
{
    CallStatus status;
    RunFrame(EndpointsGiven(operation, endpoints) && password != nullptr,
        [&] { RunOnEndpoints(operation, endpoints, password); });
    std::wmemcpy(message, status.Message(), kStatusCapacity);
}
