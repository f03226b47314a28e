#include "layout_calls.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "collecting_sink.h"
#include "layout_decision.h"
#include "secret_buffer.h"

namespace py = pybind11;

namespace {

// The bytes of a Python buffer, copied, so that the decision reads bytes
// that nothing changes while the interpreter lock is released.
std::string BufferBytes(const py::buffer& data)
{
    const py::buffer_info view = data.request();
    return std::string(static_cast<const char*>(view.ptr), std::size_t(view.size * view.itemsize));
}

class HeldSource final : public Source {
public:
    explicit HeldSource(const std::string& bytes)
        : bytes_(bytes)
    {
    }
    bool Read(std::uint8_t* bytes, std::size_t capacity, std::size_t& count, bool& last) override
    {
        count = std::min(capacity, bytes_.size() - offset_);
        std::memcpy(bytes, bytes_.data() + offset_, count);
        offset_ += count;
        last = offset_ == bytes_.size();
        return true;
    }

private:
    const std::string& bytes_;
    std::size_t offset_ = 0;
};

std::string Identify(const py::buffer& data)
{
    const std::string bytes = BufferBytes(data);
    LayoutClassifier classifier;
    classifier.Add(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
    return LayoutName(classifier.Finish().kind);
}

LayoutChoice ChoiceOf(const py::object& form)
{
    if (form.is_none()) return LayoutChoice::kFound;
    const std::string name = py::str(form);
    if (name == "stream") return LayoutChoice::kStream;
    if (name == "piece") return LayoutChoice::kPiece;
    throw py::value_error("form must be None, 'stream' or 'piece', not '" + name + "'");
}

// What happened, in a word the Python layer turns into a result or an
// exception; the reason or the library's message; the plaintext.
py::tuple DecryptAny(const py::buffer& data, const py::buffer& password, const py::object& form)
{
    const LayoutChoice choice = ChoiceOf(form);
    const std::string ciphertext = BufferBytes(data);
    SecretBuffer key;
    {
        const py::buffer_info view = password.request();
        key.Append(static_cast<const char*>(view.ptr), std::size_t(view.size * view.itemsize));
    }
    if (key.HoldsZeroByte()) throw py::value_error("password holds a zero byte");
    CollectingSink plaintext;
    LayoutDecision decision;
    {
        py::gil_scoped_release unlocked;
        HeldSource source(ciphertext);
        decision = DecryptInLayout(source, choice, key, plaintext);
    }
    const char* outcome = decision.opened             ? LayoutName(decision.form)
        : decision.undecided                          ? "undecided"
        : decision.form == CiphertextLayout::kAgeFile ? "age file"
        : decision.form == CiphertextLayout::kNotOurs ? "not ours"
                                                      : "not opened";
    const std::string& detail = decision.reason.empty() ? decision.libraryMessage : decision.reason;
    const py::bytes plain(plaintext.Bytes().Text(), plaintext.Bytes().Size());
    return py::make_tuple(outcome, detail, plain);
}

} // namespace

void AddLayoutCalls(py::module_& module)
{
    using py::arg;
    module.def("identify", &Identify, arg("data"));
    module.def("decrypt_any", &DecryptAny, arg("data"), arg("password"), arg("form"));
}
