/*
 * Loads a fuzz target's seed files and applies one to four random edits to an input; every choice
 * comes from the caller's std::mt19937, so the same generator state gives the same edits.
 */
#include "support/FuzzMutator.h"

#include <QDir>
#include <QFile>
#include <algorithm>

namespace quillon::test {

QList<QByteArray> FuzzCorpus(const QString& Target)
{
    QList<QByteArray> Seeds;
    const QDir Dir(QStringLiteral(QUILLON_TEST_SOURCE_DIR "/fuzz/corpus/") + Target);
    // Name order keeps the seed list, and so each splice choice, the same between runs; a file
    // that cannot be opened is skipped, and a missing folder gives an empty list.
    for (const QString& Name : Dir.entryList(QDir::Files, QDir::Name)) {
        QFile File(Dir.filePath(Name));
        if (File.open(QIODevice::ReadOnly))
            Seeds << File.readAll();
    }
    return Seeds;
}

QByteArray MutateFuzzInput(QByteArray Input, const QList<QByteArray>& Seeds, std::mt19937& Rng,
                           QByteArrayView Alphabet)
{
    // Pick(N) lies in [0, N-1], and for N of 0 it gives 0 instead of dividing by zero.
    auto Pick = [&](qsizetype N) { return qsizetype(Rng() % quint32(std::max<qsizetype>(N, 1))); };
    const int Steps = 1 + int(Rng() % 4);
    for (int S = 0; S < Steps; ++S) {
        // At can equal Input.size(), so an insertion may append; for a 5-byte input At is 0 to 5.
        const qsizetype At = Pick(Input.size() + 1);
        switch (Rng() % 6) {
        case 0:
            if (!Input.isEmpty())
                Input[Pick(Input.size())] ^= char(1 << (Rng() % 8));
            break;
        case 1:
            if (!Input.isEmpty())
                Input[Pick(Input.size())] = Alphabet[qsizetype(Rng() % quint32(Alphabet.size()))];
            break;
        case 2:
            Input.truncate(At);
            break;
        case 3:
            Input.insert(At, QByteArray(1 + Pick(8), "\"\\{[0\x01\xd6\0"[Rng() % 8]));
            break;
        case 4: {
            // With a 10-byte seed and From 7, the spliced piece is 0 to 3 bytes long. Pick(0) is
            // 0, so Seeds needs at least one entry.
            const QByteArray& Other = Seeds[Pick(Seeds.size())];
            const qsizetype From = Pick(Other.size());
            Input.insert(At, Other.mid(From, Pick(Other.size() - From + 1)));
            break;
        }
        default:
            Input.remove(At, Pick(16));
            break;
        }
    }
    return Input;
}

} // namespace quillon::test
