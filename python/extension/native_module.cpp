// The eight operations for Python, built with the library's own sources. Each
// function takes its arguments as bytes, copies them into buffers of its own,
// runs the library's frame with the interpreter lock released, and returns
// the call's message (empty on success) with the output text (empty for a
// file destination). The package's Python layer turns paths, str and
// messages into bytes and exceptions.
#include <pybind11/pybind11.h>

#include <filesystem>
#include <string>
#include <system_error>

#include "corvanel_encrypt.h"
#include "operations.h"
#include "platform.h"

namespace py = pybind11;

namespace {

// An argument copied out of its Python object, so that other threads may run
// while the library reads it, and wiped when the call is over: it may be a
// password or a plaintext.
class OwnedBytes {
public:
    OwnedBytes(const py::bytes& value, const char* what)
        : bytes_(value)
    {
        // The library's arguments end at their first zero byte: the rest
        // would be dropped without a word.
        if (bytes_.find('\0') != std::string::npos)
            throw py::value_error(std::string(what) + " holds a zero byte");
    }
    explicit OwnedBytes(std::size_t size)
        : bytes_(size, '\0')
    {
    }
    ~OwnedBytes() { WipeSecret(bytes_.data(), bytes_.size()); }
    OwnedBytes(const OwnedBytes&) = delete;
    OwnedBytes& operator=(const OwnedBytes&) = delete;

    char* data() { return bytes_.data(); }
    std::size_t size() const { return bytes_.size(); }

private:
    std::string bytes_;
};

// A source file's size now, or 0 where there is none to tell: the library
// then reports the file itself, and a file that grows meanwhile fails the
// call rather than overrun the output.
std::size_t FileSize(OwnedBytes& name)
{
    std::error_code error;
    const std::uintmax_t size = std::filesystem::file_size(std::filesystem::path(name.data()), error);
    return error ? 0 : std::size_t(size);
}

// The output text's capacity that the public header gives for this source.
std::size_t OutputCapacity(const Operation& operation, OwnedBytes& source)
{
    if (operation.source == Endpoint::File) {
        const std::size_t size = FileSize(source);
        return operation.direction == Direction::Encrypt ? CORVANEL_ENCRYPT_FILE_TEXT_CAPACITY(size)
                                                         : CORVANEL_DECRYPT_FILE_TEXT_CAPACITY(size);
    }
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

py::tuple RunToText(const Operation& operation, const py::bytes& source, const py::bytes& password)
{
    OwnedBytes ownedSource(source, SourceKind(operation));
    OwnedBytes ownedPassword(password, "password");
    wchar_t message[kStatusCapacity];
    std::size_t length;
    OwnedBytes output(OutputCapacity(operation, ownedSource));
    {
        py::gil_scoped_release unlocked;
        RunOperationForHost(
            operation, ownedSource.data(), output.data(), output.size(), ownedPassword.data(), message);
        length = std::char_traits<char>::length(output.data());
    }
    return py::make_tuple(MessageText(message), py::bytes(output.data(), length));
}

py::tuple RunToFile(const Operation& operation, const py::bytes& source, const py::bytes& destination,
    const py::bytes& password)
{
    OwnedBytes ownedSource(source, SourceKind(operation));
    OwnedBytes ownedDestination(destination, "destination");
    OwnedBytes ownedPassword(password, "password");
    wchar_t message[kStatusCapacity];
    {
        py::gil_scoped_release unlocked;
        // A file destination has no output text, so no capacity to state.
        RunOperationForHost(
            operation, ownedSource.data(), ownedDestination.data(), 0, ownedPassword.data(), message);
    }
    return py::make_tuple(MessageText(message), py::bytes());
}

template <const Operation& operation>
py::tuple ToFile(const py::bytes& source, const py::bytes& destination, const py::bytes& password)
{
    return RunToFile(operation, source, destination, password);
}

template <const Operation& operation> py::tuple ToText(const py::bytes& source, const py::bytes& password)
{
    return RunToText(operation, source, password);
}

} // namespace

PYBIND11_MODULE(_native, module)
{
    module.doc() = "The library's eight operations over bytes; see the corvanel_encrypt package.";
    using py::arg;
    module.def("encrypt_file", &ToFile<kEncryptFile>, arg("source"), arg("destination"), arg("password"));
    module.def("decrypt_file", &ToFile<kDecryptFile>, arg("source"), arg("destination"), arg("password"));
    module.def("encrypt_text", &ToText<kEncryptText>, arg("text"), arg("password"));
    module.def("decrypt_text", &ToText<kDecryptText>, arg("ciphertext"), arg("password"));
    module.def("encrypt_file_to_text", &ToText<kEncryptFileText>, arg("source"), arg("password"));
    module.def("decrypt_file_to_text", &ToText<kDecryptFileText>, arg("source"), arg("password"));
    module.def(
        "encrypt_text_to_file", &ToFile<kEncryptTextFile>, arg("text"), arg("destination"), arg("password"));
    module.def("decrypt_text_to_file", &ToFile<kDecryptTextFile>, arg("ciphertext"), arg("destination"),
        arg("password"));
}
