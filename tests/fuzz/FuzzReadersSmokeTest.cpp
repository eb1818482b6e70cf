#include "fuzz/FuzzReaders.h"
#include "support/FuzzMutator.h"

#include <gtest/gtest.h>

using namespace quillon::test;

namespace {

using TEntry = int (*)(const uint8_t*, size_t);

void Feed(TEntry Entry, const QByteArray& Input)
{
    Entry(reinterpret_cast<const uint8_t*>(Input.constData()), size_t(Input.size()));
}

// Each reader's seeds and a fixed number of mutations of each; an entry aborts the program
// when a reader breaks its promise, which fails this test with the input's target named.
TEST(FuzzReadersSmoke, SeedsAndBoundedMutationsKeepEveryReadersPromises)
{
    const std::pair<const char*, TEntry> Targets[] = {
        {"lists", FuzzListsOne},
        {"font", FuzzFontOne},
        {"boxmask", FuzzBoxMaskOne},
        {"ini", FuzzIniOne},
        {"historyrows", FuzzHistoryRowsOne},
    };
    for (const auto& [Target, Entry] : Targets) {
        SCOPED_TRACE(Target);
        const QList<QByteArray> Seeds = FuzzCorpus(QString::fromLatin1(Target));
        ASSERT_GE(Seeds.size(), 3) << "corpus missing";
        std::mt19937 Rng(20261217);
        for (const QByteArray& Seed : Seeds) {
            Feed(Entry, Seed);
            for (int I = 0; I < 1500; ++I)
                Feed(Entry, MutateFuzzInput(Seed, Seeds, Rng));
        }
        Feed(Entry, QByteArray(100000, '['));
        Feed(Entry, QByteArray());
    }
}

} // namespace
