#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>
#include <random>

namespace quillon::test {

// The seeds of one fuzz target's corpus folder (fuzz/corpus/<Target>), in name order.
QList<QByteArray> FuzzCorpus(const QString& Target);

// A bounded stand-in for a fuzzing session's mutations: bit flips, byte changes, cuts,
// insertions and splices with another seed, from a seeded generator so a failure reproduces.
// Changed bytes are drawn from Alphabet, the characters that matter to the reader fuzzed.
inline constexpr char SettingsFuzzBytes[] = "\0\"\\{}[],:=*<>\n\x1e\x1f\x80\xff";
inline constexpr QByteArrayView SettingsFuzzAlphabet(SettingsFuzzBytes,
                                                     sizeof SettingsFuzzBytes - 1);
QByteArray MutateFuzzInput(QByteArray Input, const QList<QByteArray>& Seeds, std::mt19937& Rng,
                           QByteArrayView Alphabet = SettingsFuzzAlphabet);

} // namespace quillon::test
