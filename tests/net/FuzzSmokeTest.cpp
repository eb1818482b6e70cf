#include "fuzz/FuzzDispatch.h"

#include "support/FuzzMutator.h"

#include <gtest/gtest.h>
#include <random>

namespace {

// A bounded stand-in for a fuzzing session: every seed, then a fixed number of mutations of
// each. The same seed for the generator every run, so a failure reproduces. Longer sessions:
// scripts/fuzz-long.
constexpr char JsonBytes[] = "\0\"\\{}[],:0123456789tfn\x80\xff";
constexpr QByteArrayView JsonAlphabet(JsonBytes, sizeof JsonBytes - 1);

TEST(FuzzSmoke, SeedsAndBoundedMutationsRunClean)
{
    const QList<QByteArray> seeds = quillon::test::FuzzCorpus(QStringLiteral("dispatch"));
    ASSERT_GE(seeds.size(), 10) << "fuzz corpus missing";
    std::mt19937 rng(20261216);
    int runs = 0;
    for (const QByteArray& seed : seeds) {
        FuzzDispatchOne(reinterpret_cast<const uint8_t*>(seed.constData()), size_t(seed.size()));
        ++runs;
        for (int i = 0; i < 2000; ++i) {
            const QByteArray input = quillon::test::MutateFuzzInput(seed, seeds, rng, JsonAlphabet);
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
