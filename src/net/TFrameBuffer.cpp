/*
 * Splits a byte stream into frames ended by a zero byte: Append adds each completed frame to
 * Frames and keeps an unfinished tail in FPending, so chunks must arrive in stream order.
 */
#include "TFrameBuffer.h"

bool TFrameBuffer::Append(QByteArrayView Bytes, QList<QByteArray>& Frames)
{
    qsizetype from = 0;
    for (;;) {
        const qsizetype zero = Bytes.indexOf('\0', from);
        const qsizetype end = zero < 0 ? Bytes.size() : zero;
        // Frames already added by this call stay in Frames when the limit is hit.
        if (FPending.size() + (end - from) > FMaxFrameBytes) {
            FPending.clear();
            return false;
        }
        if (zero < 0) {
            FPending.append(Bytes.sliced(from));
            return true;
        }
        if (FPending.isEmpty()) {
            Frames.append(Bytes.sliced(from, zero - from).toByteArray());
        } else {
            FPending.append(Bytes.sliced(from, zero - from));
            Frames.append(std::move(FPending));
            FPending = QByteArray();
        }
        from = zero + 1;
    }
}
