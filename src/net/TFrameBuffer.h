#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>

// Cuts a byte stream into zero-terminated messages. Bytes may arrive in any split: several
// messages in one read, one message over many reads; frames come out whole, in order and
// without their zero byte.
//
// A peer that never sends a zero byte must not make the buffer grow without bound: once the
// message being collected exceeds MaxFrameBytes, Append reports an overflow and the caller
// drops the connection.
class TFrameBuffer
{
public:
    static constexpr qsizetype DefaultMaxFrameBytes = 16 * 1024 * 1024;

    explicit TFrameBuffer(qsizetype MaxFrameBytes = DefaultMaxFrameBytes)
        : FMaxFrameBytes(MaxFrameBytes)
    {}

    // Appends the complete frames found in Bytes to Frames. Returns false on overflow; the
    // frames completed before it are still appended and the partial message is discarded.
    bool Append(QByteArrayView Bytes, QList<QByteArray>& Frames);

    void Clear() { FPending.clear(); }
    qsizetype PendingSize() const { return FPending.size(); }
    qsizetype MaxFrameBytes() const { return FMaxFrameBytes; }
    void SetMaxFrameBytes(qsizetype Value) { FMaxFrameBytes = Value; }

private:
    QByteArray FPending;
    qsizetype FMaxFrameBytes;
};

// One outgoing frame: the encoded text followed by its zero byte.
inline QByteArray MakeFrame(QByteArray Encoded)
{
    Encoded.append('\0');
    return Encoded;
}
