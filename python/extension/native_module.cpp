// The eight operations for Python, built with the library's own sources, and
// the two file operations over Python's file-like objects (python_streams.h).
// Each function takes its arguments as bytes-like objects, runs the library's
// frame with the interpreter lock released, and returns the call's message
// (empty on success), the operating system's error number after the call and
// the output text (empty for a file destination). A signal handler that
// raises while a call runs (Ctrl-C) stops it, and its exception is raised in
// place of the outcome. The package's Python layer turns paths, str and
// messages into bytes and exceptions.
#include <pybind11/pybind11.h>

#include <cerrno>
#include <cstring>
#include <cwchar>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>

#include "corvanel_encrypt.h"
#include "file_endpoints.h"
#include "layout_calls.h"
#include "messages.h"
#include "operations.h"
#include "platform.h"
#include "python_interruption.h"
#include "python_streams.h"
#include "whole_text_sink.h"
#include "working_buffers.h"

namespace py = pybind11;

namespace {

// A bytes-like argument as the library reads it: terminated by a zero byte,
// and unchanged while the call runs without the interpreter lock. A bytes
// object is all that already (Python ends every one with a zero byte and
// none can change), so it is read in place; any other buffer (bytearray,
// memoryview, array, mmap, ...) is copied, in whatever layout it has, and the
// copy wiped when the call is over: it may be a password or a plaintext.
class ByteArgument {
public:
    ByteArgument(const py::object& value, const char* what)
    {
        if (PyBytes_CheckExact(value.ptr())) {
            data_ = PyBytes_AS_STRING(value.ptr());
            size_ = std::size_t(PyBytes_GET_SIZE(value.ptr()));
        } else {
            CopyBuffer(value, what);
        }
        // The library's arguments end at their first zero byte: the rest
        // would be dropped without a word.
        if (std::memchr(data_, 0, size_) != nullptr)
            throw py::value_error(std::string(what) + " holds a zero byte");
    }
    ~ByteArgument()
    {
        if (copy_ != nullptr) WipeSecret(copy_.get(), size_);
    }
    ByteArgument(const ByteArgument&) = delete;
    ByteArgument& operator=(const ByteArgument&) = delete;

    const char* data() const { return data_; }
    std::size_t size() const { return size_; }

private:
    void CopyBuffer(const py::object& value, const char* what)
    {
        Py_buffer view;
        if (PyObject_GetBuffer(value.ptr(), &view, PyBUF_FULL_RO) != 0) {
            PyErr_Clear();
            throw py::type_error(std::string(what) + " must be str or a bytes-like object, not "
                + Py_TYPE(value.ptr())->tp_name);
        }
        size_ = std::size_t(view.len);
        copy_.reset(new char[size_ + 1]);
        const int copied = PyBuffer_ToContiguous(copy_.get(), &view, view.len, 'C');
        PyBuffer_Release(&view);
        if (copied != 0) throw py::error_already_set();
        copy_[size_] = 0;
        data_ = copy_.get();
    }

    std::unique_ptr<char[]> copy_;
    const char* data_ = nullptr;
    std::size_t size_ = 0;
};

// A source file's size now, or 0 where there is none to tell: the library
// then reports the file itself, and a file that grows meanwhile fails the
// call rather than overrun the output.
std::size_t FileSize(const ByteArgument& name)
{
    std::error_code error;
    const std::uintmax_t size = std::filesystem::file_size(std::filesystem::path(name.data()), error);
    return error ? 0 : std::size_t(size);
}

// The output text's capacity that the public header gives for this source.
std::size_t OutputCapacity(const Operation& operation, const ByteArgument& source)
{
    if (operation.source == Endpoint::File) return CORVANEL_ENCRYPT_FILE_TEXT_CAPACITY(FileSize(source));
    return operation.direction == Direction::Encrypt ? CORVANEL_ENCRYPT_TEXT_CAPACITY(source.size())
                                                     : CORVANEL_DECRYPT_TEXT_CAPACITY(source.size());
}

const char* SourceKind(const Operation& operation)
{
    if (operation.source == Endpoint::File) return "source";
    return operation.direction == Direction::Encrypt ? "text" : "ciphertext";
}

py::str MessageText(const wchar_t* message)
{
    std::string bytes;
    for (const wchar_t* c = message; *c != 0; ++c) bytes += char(*c);
    return py::reinterpret_steal<py::str>(
        PyUnicode_DecodeLatin1(bytes.data(), Py_ssize_t(bytes.size()), nullptr));
}

// The operating system's error number after a failed call with message,
// errno as the call left it. A name longer than the platform takes is
// refused by the library without asking the system, which would say that it
// is too long.
int SystemError(const wchar_t* message, int left, const ByteArgument* source, const ByteArgument* destination)
{
    const auto tooLong
        = [](const ByteArgument* name) { return name != nullptr && name->size() > kMaxFileNameChars; };
    if ((std::wcscmp(message, kMessageOpeningSource) == 0 && tooLong(source))
        || (std::wcscmp(message, kMessageOpeningDestination) == 0 && tooLong(destination)))
        return ENAMETOOLONG;
    return message[0] == 0 ? 0 : left;
}

// The frame run without the interpreter lock. A failed step leaves the
// operating system's word in errno: the frame's clean-up after it makes no
// call that fails, and only successful ones follow.
int RunUnlocked(const Operation& operation, const char* source, char* destination, std::size_t capacity,
    const char* password, wchar_t (&message)[kStatusCapacity], PythonInterruption& interruption)
{
    py::gil_scoped_release unlocked;
    errno = 0;
    RunOperationForHost(operation, source, destination, capacity, password, message, &interruption);
    return errno;
}

// The output text is the bytes object returned: the library writes into it,
// and it is cut to the text's length afterwards, with no copy on the way.
py::tuple RunToText(const Operation& operation, const py::object& source, const py::object& password)
{
    const ByteArgument ownedSource(source, SourceKind(operation));
    const ByteArgument ownedPassword(password, "password");
    const std::size_t capacity = OutputCapacity(operation, ownedSource);
    PyObject* output = PyBytes_FromStringAndSize(nullptr, Py_ssize_t(capacity));
    if (output == nullptr) throw py::error_already_set();
    char* text = PyBytes_AS_STRING(output);
    // The library empties the output text it is given, up to its terminator.
    text[0] = 0;
    wchar_t message[kStatusCapacity];
    PythonInterruption interruption;
    const int left = RunUnlocked(
        operation, ownedSource.data(), text, capacity, ownedPassword.data(), message, interruption);
    std::size_t length = std::strlen(text);
    // What a failed decryption appended is plaintext that nobody will see.
    if (message[0] != 0) {
        WipeSecret(text, length);
        length = 0;
    }
    if (_PyBytes_Resize(&output, Py_ssize_t(length)) != 0) throw py::error_already_set();
    const py::bytes result = py::reinterpret_steal<py::bytes>(output);
    if (interruption.Failure().Kept()) interruption.Failure().Raise();
    const ByteArgument* sourceName = operation.source == Endpoint::File ? &ownedSource : nullptr;
    return py::make_tuple(MessageText(message), SystemError(message, left, sourceName, nullptr), result);
}

py::tuple RunToFile(const Operation& operation, const py::object& source, const py::object& destination,
    const py::object& password)
{
    const ByteArgument ownedSource(source, SourceKind(operation));
    const ByteArgument ownedDestination(destination, "destination");
    const ByteArgument ownedPassword(password, "password");
    wchar_t message[kStatusCapacity];
    PythonInterruption interruption;
    // A file destination has no output text, so no capacity to state; the
    // library does not write through its name.
    const int left = RunUnlocked(operation, ownedSource.data(), const_cast<char*>(ownedDestination.data()), 0,
        ownedPassword.data(), message, interruption);
    if (interruption.Failure().Kept()) interruption.Failure().Raise();
    const ByteArgument* sourceName = operation.source == Endpoint::File ? &ownedSource : nullptr;
    return py::make_tuple(
        MessageText(message), SystemError(message, left, sourceName, &ownedDestination), py::bytes());
}

// The library's file-to-text decryption cuts the text at a zero byte and
// drops the marker bytes at the start of a chunk: here the plaintext is kept
// whole instead, into a text as long as it turns out, and a plaintext that
// the library would have cut is refused with a message of its own.
constexpr const wchar_t* kMessagePlaintextWouldBeCut = L"Error Plaintext Holds a Zero Byte or a Chunk "
                                                       L"Beginning with Marker Bytes A7, Which a Text "
                                                       L"Would Drop: Use decrypt_file!";

py::tuple DecryptFileToText(const py::object& source, const py::object& password)
{
    const ByteArgument ownedSource(source, "source");
    const ByteArgument ownedPassword(password, "password");
    wchar_t message[kStatusCapacity];
    PythonInterruption interruption;
    WholeTextSink text;
    int left = 0;
    {
        py::gil_scoped_release unlocked;
        FileNameChar sourceName[kFileNameCapacity];
        TakeFileName(sourceName, ownedSource.data());
        errno = 0;
        std::FILE* stream = OpenStreamForReading(sourceName);
        if (stream == nullptr) {
            left = errno;
            std::wcscpy(message, kMessageOpeningSource);
        } else {
            FileSource file(stream);
            HostEndpoints endpoints;
            endpoints.source = &file;
            endpoints.destination = &text;
            endpoints.interruption = &interruption;
            errno = 0;
            RunOperationOnEndpoints(kDecryptFile, endpoints, ownedPassword.data(), message);
            left = errno;
            CloseStream(stream);
        }
    }
    if (interruption.Failure().Kept()) interruption.Failure().Raise();
    if (message[0] == 0 && text.WouldBeCut()) std::wcscpy(message, kMessagePlaintextWouldBeCut);
    if (message[0] != 0)
        return py::make_tuple(
            MessageText(message), SystemError(message, left, &ownedSource, nullptr), py::bytes());
    return py::make_tuple(
        MessageText(message), 0, py::bytes(reinterpret_cast<const char*>(text.Bytes()), text.Size()));
}

// A stream into a file by name, through the library's destination files: it
// takes the file's place only once the call has succeeded. Returns errno
// for a file that could not be opened or put in place.
int RunStreamToFile(const Operation& operation, PythonSource& source, const ByteArgument& name,
    const char* password, wchar_t (&message)[kStatusCapacity], PythonInterruption& interruption)
{
    py::gil_scoped_release unlocked;
    FileNameChar destinationName[kFileNameCapacity];
    TakeFileName(destinationName, name.data());
    DestinationFile destination;
    errno = 0;
    if (!OpenDestinationStream(destinationName, destination)) {
        const int systemError = errno;
        std::wcscpy(message, kMessageOpeningDestination);
        return SystemError(message, systemError, nullptr, &name);
    }
    FileSink file(destination.stream);
    HostEndpoints endpoints;
    endpoints.source = &source;
    endpoints.destination = &file;
    endpoints.interruption = &interruption;
    errno = 0;
    RunOperationOnEndpoints(operation, endpoints, password, message);
    if (message[0] != 0) {
        const int systemError = errno;
        DiscardDestination(destination);
        return systemError;
    }
    errno = 0;
    if (CommitDestination(destination, false)) return 0;
    const int systemError = errno;
    std::wcscpy(message, kMessageWritingDestination);
    return systemError;
}

void RunStreamToStream(const Operation& operation, PythonSource& source, PythonSink& sink,
    const char* password, wchar_t (&message)[kStatusCapacity], PythonInterruption& interruption)
{
    HostEndpoints endpoints;
    endpoints.source = &source;
    endpoints.destination = &sink;
    endpoints.interruption = &interruption;
    {
        py::gil_scoped_release unlocked;
        RunOperationOnEndpoints(operation, endpoints, password, message);
    }
    if (interruption.Failure().Kept()) interruption.Failure().Raise();
    if (sink.Failure().Kept()) sink.Failure().Raise();
    if (message[0] == 0 && !sink.Finish()) sink.Failure().Raise();
}

// From a file-like object into another (destination) or into a file by name
// (destinationName); the other is None. An exception of either object is
// raised again as it was.
template <const Operation& operation>
py::tuple Stream(const py::object& source, const py::object& destination, const py::object& destinationName,
    const py::object& password)
{
    PythonSource pythonSource(source);
    const ByteArgument ownedPassword(password, "password");
    wchar_t message[kStatusCapacity];
    PythonInterruption interruption;
    int systemError = 0;
    if (destinationName.is_none()) {
        PythonSink sink(destination);
        RunStreamToStream(operation, pythonSource, sink, ownedPassword.data(), message, interruption);
    } else {
        const ByteArgument ownedName(destinationName, "destination");
        systemError = RunStreamToFile(
            operation, pythonSource, ownedName, ownedPassword.data(), message, interruption);
        if (interruption.Failure().Kept()) interruption.Failure().Raise();
    }
    if (pythonSource.Failure().Kept()) pythonSource.Failure().Raise();
    return py::make_tuple(MessageText(message), systemError, py::bytes());
}

template <const Operation& operation>
py::tuple ToFile(const py::object& source, const py::object& destination, const py::object& password)
{
    return RunToFile(operation, source, destination, password);
}

template <const Operation& operation> py::tuple ToText(const py::object& source, const py::object& password)
{
    return RunToText(operation, source, password);
}

} // namespace

PYBIND11_MODULE(_native, module)
{
    module.doc() = "The library's eight operations over bytes; see the corvanel_encrypt package.";
    // The project's version, which setup.py reads from the top CMakeLists.txt.
    module.attr("__version__") = CORVANEL_PACKAGE_VERSION;
    PythonInterruption::NoteMainThread();
    using py::arg;
    module.def("encrypt_file", &ToFile<kEncryptFile>, arg("source"), arg("destination"), arg("password"));
    module.def("decrypt_file", &ToFile<kDecryptFile>, arg("source"), arg("destination"), arg("password"));
    module.def("encrypt_text", &ToText<kEncryptText>, arg("text"), arg("password"));
    module.def("decrypt_text", &ToText<kDecryptText>, arg("ciphertext"), arg("password"));
    module.def("encrypt_file_to_text", &ToText<kEncryptFileText>, arg("source"), arg("password"));
    module.def("decrypt_file_to_text", &DecryptFileToText, arg("source"), arg("password"));
    module.def(
        "encrypt_text_to_file", &ToFile<kEncryptTextFile>, arg("text"), arg("destination"), arg("password"));
    module.def("decrypt_text_to_file", &ToFile<kDecryptTextFile>, arg("ciphertext"), arg("destination"),
        arg("password"));
    module.def("encrypt_stream", &Stream<kEncryptFile>, arg("source"), arg("destination"),
        arg("destination_name"), arg("password"));
    module.def("decrypt_stream", &Stream<kDecryptFile>, arg("source"), arg("destination"),
        arg("destination_name"), arg("password"));
    AddLayoutCalls(module);
}
