#include "python_streams.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "messages.h"
#include "platform.h"
#include "status.h"

namespace py = pybind11;

namespace {

// A view of count bytes at bytes for Python to fill, released when the call
// is over so that nothing Python kept of it can reach them afterwards.
class WritableView {
public:
    WritableView(std::uint8_t* bytes, std::size_t count)
        : view_(py::reinterpret_steal<py::object>(
            PyMemoryView_FromMemory(reinterpret_cast<char*>(bytes), Py_ssize_t(count), PyBUF_WRITE)))
    {
        if (!view_) throw py::error_already_set();
    }
    ~WritableView()
    {
        // Fails only where Python still holds views of its own of the view.
        PyObject* released = PyObject_CallMethod(view_.ptr(), "release", nullptr);
        if (released == nullptr)
            PyErr_Clear();
        else
            Py_DECREF(released);
    }
    WritableView(const WritableView&) = delete;
    WritableView& operator=(const WritableView&) = delete;

    const py::object& object() const { return view_; }

private:
    py::object view_;
};

// The count a readinto or write returned, which must lie within what it was
// given; None only where a non-blocking stream has no room or no data.
std::size_t ReturnedCount(const py::object& returned, std::size_t most, const char* method)
{
    if (returned.is_none())
        throw py::type_error(std::string(method)
            + "() returned None: a non-blocking stream cannot be waited on; use a blocking one");
    if (!PyLong_Check(returned.ptr()))
        throw py::type_error(
            std::string(method) + "() returned " + Py_TYPE(returned.ptr())->tp_name + ", not int");
    const auto count = returned.cast<Py_ssize_t>();
    if (count < 0 || std::size_t(count) > most)
        throw py::value_error(std::string(method) + "() returned " + std::to_string(count) + " for "
            + std::to_string(most) + " bytes");
    return std::size_t(count);
}

// Runs call, which calls Python with the lock held; what it raises is kept in
// failure, and false returned.
template <typename Call> bool Calling(PythonFailure& failure, Call&& call)
{
    try {
        call();
        return true;
    } catch (py::error_already_set& error) {
        error.restore();
    } catch (py::builtin_exception& error) {
        error.set_error();
    }
    failure.Keep();
    return false;
}

} // namespace

void PythonFailure::Keep()
{
    error_ = std::make_unique<py::error_already_set>();
}

void PythonFailure::Raise()
{
    throw py::error_already_set(*error_);
}

PythonSource::PythonSource(const py::object& file)
    : buffer_(new std::uint8_t[kStreamBuffer])
{
    if (py::hasattr(file, "readinto"))
        readinto_ = file.attr("readinto");
    else if (py::hasattr(file, "read"))
        read_ = file.attr("read");
    else
        throw py::type_error("source must be a binary file-like object with readinto() or read()");
}

PythonSource::~PythonSource()
{
    WipeSecret(buffer_.get(), kStreamBuffer);
}

bool PythonSource::ReadInto(std::uint8_t* into, std::size_t most, std::size_t& got)
{
    py::gil_scoped_acquire locked;
    got = 0;
    return Calling(failure_, [&] {
        if (readinto_) {
            const WritableView view(into, most);
            got = ReturnedCount(readinto_(view.object()), most, "readinto");
            return;
        }
        const py::object data = read_(most);
        Py_buffer bytes;
        if (PyObject_GetBuffer(data.ptr(), &bytes, PyBUF_SIMPLE) != 0) throw py::error_already_set();
        got = std::min(std::size_t(bytes.len), most);
        std::memcpy(into, bytes.buf, got);
        const bool tooLong = std::size_t(bytes.len) > most;
        PyBuffer_Release(&bytes);
        if (tooLong) throw py::value_error("read() returned more bytes than it was asked for");
    });
}

bool PythonSource::Refill()
{
    const bool read = ReadInto(buffer_.get(), kStreamBuffer, held_);
    start_ = 0;
    ended_ = read && held_ == 0;
    return read;
}

bool PythonSource::Read(std::uint8_t* bytes, std::size_t capacity, std::size_t& count, bool& last)
{
    count = 0;
    for (;;) {
        // Much still to come goes from the object straight into bytes, in
        // one call of it where it gives that much: a decryption's block
        // takes the interpreter lock once, not once per buffer.
        if (held_ == 0 && !ended_ && capacity - count >= kStreamBuffer) {
            std::size_t got;
            const bool read = ReadInto(bytes + count, capacity - count, got);
            count += got;
            if (!read) {
                SetStatus(kMessageReadingSource);
                return false;
            }
            ended_ = got == 0;
            continue;
        }
        if (held_ == 0 && !ended_ && !Refill()) {
            SetStatus(kMessageReadingSource);
            return false;
        }
        // Only a read past these bytes tells whether they were the last.
        if (held_ == 0 || count == capacity) {
            last = held_ == 0;
            return true;
        }
        const std::size_t taken = std::min(held_, capacity - count);
        std::memcpy(bytes + count, buffer_.get() + start_, taken);
        start_ += taken;
        held_ -= taken;
        count += taken;
    }
}

namespace {

constexpr std::size_t kHeldCapacity = kWriteBatch + kStreamBuffer;

} // namespace

PythonSink::PythonSink(const py::object& file)
    : held_(new std::uint8_t[kHeldCapacity])
{
    if (!py::hasattr(file, "write"))
        throw py::type_error("destination must be a path or a binary file-like object with write()");
    write_ = file.attr("write");
}

PythonSink::~PythonSink()
{
    WipeSecret(held_.get(), heldMost_);
}

bool PythonSink::Write(const std::uint8_t* bytes, std::size_t count)
{
    return Calling(failure_, [&] {
        while (count > 0) {
            // A bytes object of its own, which the destination may keep.
            const py::bytes data(reinterpret_cast<const char*>(bytes), count);
            const py::object returned = write_(data);
            // A buffered stream writes everything and says so; a raw one
            // may take less. None, as from objects that count nothing, is
            // everything, as shutil.copyfileobj takes it.
            const std::size_t written = returned.is_none() ? count : ReturnedCount(returned, count, "write");
            if (written == 0) throw py::value_error("write() took none of the bytes");
            bytes += written;
            count -= written;
        }
    });
}

bool PythonSink::Accept(const std::uint8_t* bytes, std::size_t count)
{
    if (heldCount_ + count <= kHeldCapacity) {
        std::memcpy(held_.get() + heldCount_, bytes, count);
        heldCount_ += count;
        heldMost_ = std::max(heldMost_, heldCount_);
        return true;
    }
    // Hands on all but the last kStreamBuffer bytes of what is held and what
    // came, in order, and holds those back.
    const std::size_t handed = heldCount_ + count - kStreamBuffer;
    const std::size_t fromHeld = std::min(heldCount_, handed);
    const std::size_t fromBytes = handed - fromHeld;
    bool written;
    {
        py::gil_scoped_acquire locked;
        written = Write(held_.get(), fromHeld) && Write(bytes, fromBytes);
    }
    if (!written) {
        SetStatus(kMessageWritingDestination);
        return false;
    }
    std::memmove(held_.get(), held_.get() + fromHeld, heldCount_ - fromHeld);
    heldCount_ -= fromHeld;
    std::memcpy(held_.get() + heldCount_, bytes + fromBytes, count - fromBytes);
    heldCount_ += count - fromBytes;
    heldMost_ = std::max(heldMost_, heldCount_);
    return true;
}

// The bytes are all one to a stream, whatever their chunks.
bool PythonSink::AcceptChunks(const std::uint8_t* bytes, std::size_t count, std::size_t)
{
    return Accept(bytes, count);
}

bool PythonSink::Finish()
{
    const bool written = Write(held_.get(), heldCount_);
    heldCount_ = 0;
    return written;
}
