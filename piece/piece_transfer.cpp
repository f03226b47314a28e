#include "piece_transfer.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include "messages.h"
#include "piece_codec.h"
#include "piece_layout.h"
#include "platform.h"
#include "status.h"

namespace {

// A piece of a batch: where its text starts, its cut, the markers in front of
// it in its current attempt, and once encoded the length of its cipher piece.
struct BatchPiece {
    std::size_t offset;
    PieceCandidate cut;
    std::size_t markers;
    bool encoded;
    ByteCount cipherBytes;
};

// The pieces of a text on their way through the cipher, many at once, in
// storage of the call's own, no larger than the text needs. The pieces pass
// through it in the clear: it is wiped as far as a loop filled it, however
// the loop ends, and only that far, so that a short text pays for no more.
class MessageBatch {
public:
    // Room for slots messages, one at least.
    explicit MessageBatch(std::size_t slots)
        : bytes_(new std::uint8_t[std::max<std::size_t>(slots, 1) * kFinalMessageCapacity])
    {
    }
    MessageBatch(const MessageBatch&) = delete;
    MessageBatch& operator=(const MessageBatch&) = delete;
    ~MessageBatch() { WipeSecret(bytes_.get(), filled_); }

    void Cover(std::size_t bytes) { filled_ = std::max(filled_, bytes); }
    std::uint8_t* Bytes() { return bytes_.get(); }
    std::uint8_t* Slot(std::size_t piece) { return bytes_.get() + piece * kFinalMessageCapacity; }

private:
    std::unique_ptr<std::uint8_t[]> bytes_;
    std::size_t filled_ = 0;
};

// The markers, then the piece's text. Nearly every piece is a full one
// without markers, whose copy of known size needs no call.
void FillMessage(std::uint8_t* message, std::size_t markers, const std::uint8_t* text, std::size_t textBytes)
{
    if (markers == 0 && textBytes == kPlainPiece) {
        std::memcpy(message, text, kPlainPiece);
        return;
    }
    std::memset(message, kMarker, markers);
    std::memcpy(message + markers, text, textBytes);
}

// The next pieces, each cut as it most prefers, which is where it lands
// whenever every piece before it did too: nearly always. Stops early at a
// piece that has no cut.
std::size_t GatherPieces(const std::uint8_t* text, std::size_t length, std::size_t pieces, std::size_t offset,
    BatchPiece (&batch)[kPiecesInFlight])
{
    std::size_t gathered = 0;
    do {
        PieceCandidate cut;
        if (!FirstCandidatePiece(text, length, pieces + gathered, offset, cut)) break;
        batch[gathered++] = {offset, cut, cut.fewestMarkers, false, 0};
        offset += cut.textBytes;
    } while (gathered < kPiecesInFlight && offset < length);
    return gathered;
}

// Encodes each piece of the batch behind the fewest markers in its range that
// free its ciphertext of zero bytes: every piece's attempt, as many to a
// cipher call as the provider takes, then the pieces whose ciphertext held a
// zero byte again with one marker more, until each is encoded or out of
// markers. False when a cipher call failed (the message is set), the pieces
// after it in that round left unencoded.
bool EncodeBatch(KeyHandle key, const std::uint8_t* text, BatchPiece* batch, std::size_t gathered,
    MessageBatch& messageBatch)
{
    BatchPiece* attempts[kPiecesInFlight];
    std::uint8_t* messages[kPiecesInFlight];
    ByteCount counts[kPiecesInFlight];
    for (std::size_t i = 0; i < gathered; ++i) attempts[i] = batch + i;
    for (std::size_t waiting = gathered; waiting > 0;) {
        for (std::size_t i = 0; i < waiting; ++i) {
            const BatchPiece& piece = *attempts[i];
            messages[i] = messageBatch.Slot(std::size_t(&piece - batch));
            FillMessage(messages[i], piece.markers, text + piece.offset, piece.cut.textBytes);
            counts[i] = ByteCount(piece.markers + piece.cut.textBytes);
        }
        bool encrypted = true;
        std::size_t done = 0;
        while (encrypted && done < waiting) {
            const std::size_t call = std::min(kFinalMessagesAtOnce, waiting - done);
            std::size_t calledDone;
            encrypted = EncryptMessages(key, messages + done, counts + done, call, calledDone);
            done += calledDone;
        }
        std::size_t retried = 0;
        for (std::size_t i = 0; i < done; ++i) {
            BatchPiece& piece = *attempts[i];
            if (!HoldsZeroByte(messages[i], counts[i])) {
                piece.encoded = true;
                piece.cipherBytes = counts[i];
            } else if (piece.markers < piece.cut.mostMarkers) {
                ++piece.markers;
                attempts[retried++] = &piece;
            }
        }
        if (!encrypted) return false;
        waiting = retried;
    }
    return true;
}

// Encodes the next piece with the first of its candidates after the most
// preferred that some marker count in its range frees of zero bytes, each
// tried as a batch of one, and hands the cipher piece to the sink: for a
// piece whose most preferred cut found no such count, or that had no cut.
bool EncryptWithOtherCandidates(KeyHandle key, const std::uint8_t* text, std::size_t length,
    std::size_t pieces, std::size_t offset, MessageBatch& messageBatch, Sink& sink, std::size_t& carried)
{
    const PieceCandidates candidates = CandidatePieces(text, length, pieces, offset);
    for (std::size_t next = 1; next < candidates.count; ++next) {
        const PieceCandidate& cut = candidates.items[next];
        BatchPiece piece {offset, cut, cut.fewestMarkers, false, 0};
        messageBatch.Cover(kFinalMessageCapacity);
        if (!EncodeBatch(key, text, &piece, 1, messageBatch)) return false;
        if (!piece.encoded) continue;
        carried = cut.textBytes;
        return sink.Accept(messageBatch.Slot(0), piece.cipherBytes);
    }
    SetStatus(kMessageTextCannotBePieced);
    return false;
}

// Pieces go through the cipher in batches, and to the sink in order: each
// batch up to its first piece that is not encoded. Where that piece's cut ran
// out of markers, it is cut otherwise on its own and the next batch starts
// after it. After a failed cipher call, the pieces encoded in order before
// the first that was not are in the sink.
bool EncryptPieces(KeyHandle key, const std::uint8_t* text, std::size_t length, Sink& sink)
{
    BatchPiece batch[kPiecesInFlight];
    // No piece carries less than a byte of the text.
    MessageBatch messageBatch(std::min(length, kPiecesInFlight));
    std::size_t pieces = 0;
    std::size_t offset = 0;
    do {
        const std::size_t gathered = GatherPieces(text, length, pieces, offset, batch);
        messageBatch.Cover(std::max<std::size_t>(gathered, 1) * kFinalMessageCapacity);
        const bool encrypted = EncodeBatch(key, text, batch, gathered, messageBatch);
        std::size_t next = 0;
        for (; next < gathered && batch[next].encoded; ++next, ++pieces) {
            if (!sink.Accept(messageBatch.Slot(next), batch[next].cipherBytes)) return false;
            offset += batch[next].cut.textBytes;
        }
        if (!encrypted) return false;
        if (next == gathered && gathered != 0) continue;
        std::size_t carried;
        if (!EncryptWithOtherCandidates(key, text, length, pieces, offset, messageBatch, sink, carried))
            return false;
        offset += carried;
        ++pieces;
    } while (offset < length);
    return true;
}

// Windows go through the cipher in batches, back to back in a MessageBatch,
// and to the sink in order. After a failed cipher call, the pieces before the
// window that failed are in the sink.
bool DecryptPieces(KeyHandle key, const std::uint8_t* text, std::size_t length, Sink& sink)
{
    static_assert(kCipherPiece <= kFinalMessageCapacity, "windows back to back fit in the batch's slots");
    MessageBatch messageBatch(std::min(length / kCipherPiece + 1, kFinalMessagesAtOnce));
    std::size_t offset = 0;
    do {
        ByteCount counts[kFinalMessagesAtOnce];
        std::size_t windows = 0;
        std::size_t end = offset;
        do {
            const std::size_t window = std::min(kCipherPiece, length - end);
            counts[windows++] = ByteCount(window);
            end += window;
        } while (windows < kFinalMessagesAtOnce && end < length);
        messageBatch.Cover(end - offset);
        std::memcpy(messageBatch.Bytes(), text + offset, end - offset);
        std::size_t done;
        const bool decrypted = DecryptMessages(key, messageBatch.Bytes(), counts, windows, done);
        for (std::size_t i = 0; i < done; ++i) {
            const PlainBytes piece = PlainPiece(messageBatch.Bytes() + i * kCipherPiece, counts[i]);
            if (!sink.Accept(piece.bytes, piece.count)) return false;
        }
        if (!decrypted) return false;
        offset = end;
    } while (offset < length);
    return true;
}

} // namespace

bool CanEncryptText(const char* text)
{
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(text);
    const std::size_t length = std::strlen(text);
    if (length > 0 && bytes[0] == kMarker) {
        SetStatus(kMessageTextBeginsWithMarker);
        return false;
    }
    if (!TextCanBePieced(bytes, length)) {
        SetStatus(kMessageTextCannotBePieced);
        return false;
    }
    return true;
}

bool PieceTransfer(Direction direction, KeyHandle key, const char* text, Sink& sink)
{
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(text);
    const std::size_t length = std::strlen(text);
    return direction == Direction::Encrypt ? EncryptPieces(key, bytes, length, sink)
                                           : DecryptPieces(key, bytes, length, sink);
}
