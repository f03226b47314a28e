// The piece loops run their pieces through the cipher many at once. Against
// the serial path (one piece after the other, single cipher calls, each
// piece's candidates in order of preference) they must give the same cipher
// pieces, and decrypting the same plain pieces, or the same message after
// the same pieces: for every batch fill and tail, pieces that need retries,
// runs of markers, and texts that end inside a window.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "messages.h"
#include "piece_codec.h"
#include "piece_layout.h"
#include "piece_transfer.h"
#include "recording_sink.h"
#include "sink.h"
#include "status.h"
#include "test_support.h"
#include "working_buffers.h"

namespace {

struct Outcome {
    bool succeeded;
    std::string message;
    std::vector<std::string> pieces;
};

const std::uint8_t* Bytes(const std::string& text)
{
    return reinterpret_cast<const std::uint8_t*>(text.data());
}

// The fewest markers in the candidate's range that free its ciphertext of
// zero bytes, one single encryption call after the other.
bool EncodeSerially(const ProviderKey& key, const std::string& text, std::size_t offset,
    const PieceCandidate& candidate, std::string& cipherPiece)
{
    for (std::size_t markers = candidate.fewestMarkers; markers <= candidate.mostMarkers; ++markers) {
        cipherPiece
            = key.Encrypt(std::string(markers, char(0xA7)) + text.substr(offset, candidate.textBytes));
        if (cipherPiece.find('\0') == std::string::npos) return true;
    }
    return false;
}

bool SerialEncrypt(const ProviderKey& key, const std::string& text, Sink& sink)
{
    std::size_t pieces = 0;
    std::size_t offset = 0;
    do {
        bool encoded = false;
        for (const PieceCandidate& candidate : CandidatePieces(Bytes(text), text.size(), pieces, offset)) {
            std::string cipherPiece;
            encoded = EncodeSerially(key, text, offset, candidate, cipherPiece);
            if (!encoded) continue;
            sink.Accept(Bytes(cipherPiece), cipherPiece.size());
            offset += candidate.textBytes;
            break;
        }
        if (!encoded) {
            SetStatus(kMessageTextCannotBePieced);
            return false;
        }
        ++pieces;
    } while (offset < text.size());
    return true;
}

bool SerialDecrypt(KeyHandle key, const std::string& text, Sink& sink)
{
    ChunkBuffer chunk;
    std::size_t offset = 0;
    do {
        const std::size_t window = std::min(kCipherPiece, text.size() - offset);
        std::memcpy(chunk.bytes, text.data() + offset, window);
        ByteCount count = ByteCount(window);
        if (!RunCipher(Direction::Decrypt, key, true, chunk, count)) return false;
        const PlainBytes piece = PlainPiece(chunk.bytes, count);
        if (!sink.Accept(piece.bytes, piece.count)) return false;
        offset += kCipherPiece;
    } while (offset < text.size());
    return true;
}

using Loop = bool (*)(Direction, const ProviderKey&, const std::string&, Sink&);

bool Batched(Direction direction, const ProviderKey& key, const std::string& text, Sink& sink)
{
    return PieceTransfer(direction, key.key(), text.c_str(), sink);
}

bool Serial(Direction direction, const ProviderKey& key, const std::string& text, Sink& sink)
{
    return direction == Direction::Encrypt ? SerialEncrypt(key, text, sink)
                                           : SerialDecrypt(key.key(), text, sink);
}

Outcome Perform(Loop loop, Direction direction, const ProviderKey& key, const std::string& text)
{
    const CallStatus status;
    RecordingSink sink;
    const bool succeeded = loop(direction, key, text, sink);
    return {succeeded, MessageText(status.Message()), sink.chunks};
}

void ExpectSameAsSerial(
    Direction direction, const ProviderKey& key, const std::string& text, std::size_t label)
{
    const Outcome serial = Perform(Serial, direction, key, text);
    const Outcome batched = Perform(Batched, direction, key, text);
    ASSERT_EQ(batched.succeeded, serial.succeeded) << "text " << label;
    ASSERT_EQ(batched.message, serial.message) << "text " << label;
    ASSERT_EQ(batched.pieces.size(), serial.pieces.size()) << "text " << label;
    for (std::size_t i = 0; i < serial.pieces.size(); ++i)
        ASSERT_TRUE(batched.pieces[i] == serial.pieces[i]) << "text " << label << ", piece " << i;
}

std::string Joined(const std::vector<std::string>& pieces)
{
    std::string joined;
    for (const std::string& piece : pieces) joined += piece;
    return joined;
}

// Mostly short texts, now and then one of many batches; markers sprinkled
// in, some in runs, but never first (which the frame refuses).
std::string SeededText(std::mt19937& generator)
{
    const std::size_t length = generator() % 100 == 0 ? generator() % 40000 : generator() % 400;
    std::string text = RandomBytes(length, generator(), 1);
    const std::size_t markers = generator() % 4 == 0 ? generator() % 12 : 0;
    for (std::size_t i = 0; i < markers && length > 1; ++i) {
        const std::size_t at = 1 + generator() % (length - 1);
        const std::size_t run = 1 + generator() % 9;
        for (std::size_t j = at; j < at + run && j < length; ++j) text[j] = char(0xA7);
    }
    return text;
}

TEST(PieceBatches, EncryptAndDecryptHundredThousandSeededTextsAsTheSerialPath)
{
    const ProviderKey key("batches");
    std::mt19937 generator(25);
    for (std::size_t i = 0; i < 100000; ++i) {
        const std::string text = SeededText(generator);
        if (!CanEncryptText(text.c_str())) continue;
        ExpectSameAsSerial(Direction::Encrypt, key, text, i);
        if (i % 10 == 0)
            ExpectSameAsSerial(
                Direction::Decrypt, key, Joined(Perform(Batched, Direction::Encrypt, key, text).pieces), i);
    }
}

// Every number of pieces up to past two cipher calls of the widest provider,
// so that every fill of a last call is met, then each side of every call's
// end up to past two sets of pieces in flight, through both loops.
std::vector<std::size_t> PieceCounts()
{
    std::vector<std::size_t> counts;
    for (std::size_t pieces = 1; pieces <= 2 * kFinalMessagesAtOnce + 2; ++pieces) counts.push_back(pieces);
    for (std::size_t end = 3 * kFinalMessagesAtOnce; end <= 2 * kPiecesInFlight; end += kFinalMessagesAtOnce)
        for (std::size_t pieces : {end - 1, end, end + 1}) counts.push_back(pieces);
    return counts;
}

TEST(PieceBatches, EveryPieceCountAndTailAsTheSerialPath)
{
    const ProviderKey key("every count");
    for (std::size_t pieces : PieceCounts()) {
        for (std::size_t tail : {std::size_t(0), std::size_t(1), std::size_t(8), std::size_t(47)}) {
            const std::size_t length = (pieces - 1) * kPlainPiece + (tail == 0 ? kPlainPiece : tail);
            const std::string text = RandomBytes(length, std::uint32_t(pieces * 100 + tail), 1);
            ExpectSameAsSerial(Direction::Encrypt, key, text, pieces);
            ExpectSameAsSerial(Direction::Decrypt, key,
                Joined(Perform(Batched, Direction::Encrypt, key, text).pieces), pieces);
        }
    }
}

// 48-byte pieces without markers that encode with no marker, and pieces
// whose ciphertext holds a zero byte once and twice (encoding behind one and
// two markers), for that key.
struct GridPieces {
    std::vector<std::string> clean, onceRetried, twiceRetried;
};

GridPieces FindGridPieces(const ProviderKey& key)
{
    const auto holdsZero
        = [&key](const std::string& message) { return key.Encrypt(message).find('\0') != std::string::npos; };
    GridPieces found;
    for (std::uint32_t seed = 0;
         found.clean.size() < 4 || found.onceRetried.size() < 4 || found.twiceRetried.size() < 4; ++seed) {
        std::string piece = RandomBytes(kPlainPiece, seed, 1);
        for (char& c : piece)
            if (c == char(0xA7)) c = 'a';
        if (!holdsZero(piece))
            found.clean.push_back(piece);
        else if (!holdsZero(std::string(1, char(0xA7)) + piece))
            found.onceRetried.push_back(piece);
        else
            found.twiceRetried.push_back(piece);
    }
    return found;
}

// A zero-byte retry forced at every position of a text longer than a set of
// pieces in flight, once or twice, alone and beside one in the next call: the
// retries gathered from several calls must land where the serial path puts
// them.
TEST(PieceBatches, RetriesAtEveryPositionAsTheSerialPath)
{
    const ProviderKey key("retries");
    const GridPieces grid = FindGridPieces(key);
    const std::size_t pieces = kPiecesInFlight + kFinalMessagesAtOnce + 2;
    for (std::size_t retried = 0; retried < pieces; ++retried) {
        std::string text;
        for (std::size_t i = 0; i < pieces; ++i) {
            const std::vector<std::string>& kind = i == retried
                ? (i % 3 == 0 ? grid.twiceRetried : grid.onceRetried)
                : i == retried + kFinalMessagesAtOnce && i % 2 == 0 ? grid.onceRetried
                                                                    : grid.clean;
            text += kind[i % kind.size()];
        }
        ExpectSameAsSerial(Direction::Encrypt, key, text, retried);
    }
}

// Ciphertexts that fail: cut inside a window, a byte changed in one window,
// another password, an empty text, random bytes. The same message must come
// after the same plain pieces.
TEST(PieceBatches, DecryptionFailsAtTheSamePieceWithTheSameMessage)
{
    const ProviderKey key("failures");
    const ProviderKey other("another password");
    std::mt19937 generator(2525);
    for (std::size_t i = 0; i < 3000; ++i) {
        const std::string text = RandomBytes(generator() % 12000, generator(), 1);
        const std::string cipher = Joined(Perform(Batched, Direction::Encrypt, key, text).pieces);
        std::string damaged = cipher;
        switch (i % 4) {
        case 0:
            damaged.resize(generator() % (cipher.size() + 1));
            break;
        case 1:
            damaged[generator() % damaged.size()] ^= char(1 + generator() % 255);
            if (damaged.find('\0') != std::string::npos) damaged.resize(damaged.find('\0'));
            break;
        case 2:
            break;
        default:
            damaged = RandomBytes(generator() % 12000, generator(), 1);
        }
        ExpectSameAsSerial(Direction::Decrypt, i % 4 == 2 ? other : key, damaged, i);
    }
    ExpectSameAsSerial(Direction::Decrypt, key, "", 0);
}

} // namespace
