#include "fuzz/FuzzDispatch.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>
#include <random>

namespace {

// A bounded stand-in for a fuzzing session: every seed, then a fixed number of mutations of
// each (bit flips, byte changes, cuts, insertions, splices with another seed). The same seed
// for the generator every run, so a failure reproduces. Longer sessions: scripts/fuzz-long.
QList<QByteArray> Corpus()
{
    QList<QByteArray> seeds;
    const QDir dir(QStringLiteral(QUILLON_TEST_SOURCE_DIR "/fuzz/corpus/dispatch"));
    for (const QString& name : dir.entryList(QDir::Files, QDir::Name)) {
        QFile file(dir.filePath(name));
        if (file.open(QIODevice::ReadOnly))
            seeds << file.readAll();
    }
    return seeds;
}

QByteArray Mutate(QByteArray Input, const QList<QByteArray>& Seeds, std::mt19937& Rng)
{
    auto pick = [&](qsizetype N) { return qsizetype(Rng() % quint32(std::max<qsizetype>(N, 1))); };
    const int steps = 1 + int(Rng() % 4);
    for (int s = 0; s < steps; ++s) {
        const qsizetype at = pick(Input.size() + 1);
        switch (Rng() % 6) {
        case 0:
            if (!Input.isEmpty())
                Input[pick(Input.size())] ^= char(1 << (Rng() % 8));
            break;
        case 1:
            if (!Input.isEmpty())
                Input[pick(Input.size())] = "\0\"\\{}[],:0123456789tfn\x80\xff"[Rng() % 24];
            break;
        case 2:
            Input.truncate(at);
            break;
        case 3:
            Input.insert(at, QByteArray(1 + pick(8), "\"\\{[0\x01\xd6\0"[Rng() % 8]));
            break;
        case 4: {
            const QByteArray& other = Seeds[pick(Seeds.size())];
            const qsizetype from = pick(other.size());
            Input.insert(at, other.mid(from, pick(other.size() - from + 1)));
            break;
        }
        default:
            Input.remove(at, pick(16));
            break;
        }
    }
    return Input;
}

TEST(FuzzSmoke, SeedsAndBoundedMutationsRunClean)
{
    const QList<QByteArray> seeds = Corpus();
    ASSERT_GE(seeds.size(), 10) << "fuzz corpus missing";
    std::mt19937 rng(20261216);
    int runs = 0;
    for (const QByteArray& seed : seeds) {
        FuzzDispatchOne(reinterpret_cast<const uint8_t*>(seed.constData()), size_t(seed.size()));
        ++runs;
        for (int i = 0; i < 2000; ++i) {
            const QByteArray input = Mutate(seed, seeds, rng);
            FuzzDispatchOne(reinterpret_cast<const uint8_t*>(input.constData()),
                            size_t(input.size()));
            ++runs;
        }
    }
    // Deep nesting and a message past the frame cap.
    const QByteArray deep = QByteArray(100000, '[') + QByteArray(1, '\0');
    FuzzDispatchOne(reinterpret_cast<const uint8_t*>(deep.constData()), size_t(deep.size()));
    const QByteArray huge(200000, 'x');
    FuzzDispatchOne(reinterpret_cast<const uint8_t*>(huge.constData()), size_t(huge.size()));
    EXPECT_GT(runs, 20000);
}

} // namespace
