#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <random>

namespace quillon::test {

// The seeds of one fuzz target's corpus folder (fuzz/corpus/<Target>), in name order.
QList<QByteArray> FuzzCorpus(const QString& Target);

// A bounded stand-in for a fuzzing session's mutations: bit flips, byte changes, cuts,
// insertions and splices with another seed, from a seeded generator so a failure reproduces.
QByteArray MutateFuzzInput(QByteArray Input, const QList<QByteArray>& Seeds, std::mt19937& Rng);

} // namespace quillon::test
