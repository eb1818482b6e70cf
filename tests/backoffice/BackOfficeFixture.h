#pragma once

#include "backoffice/TBackOfficeDatabase.h"
#include "support/TempDir.h"

#include <QSqlDatabase>
#include <gtest/gtest.h>
#include <memory>

namespace quillon::test {

// Every back-office test runs once on a fresh SQLite file and once on a fresh database of
// the process's throw-away PostgreSQL cluster, with every table created.
class BackOfficeTest : public ::testing::TestWithParam<TBackOfficeEngine>
{
protected:
    void SetUp() override;

    QSqlDatabase Db() const { return FDatabase.Database(); }
    TBackOfficeEngine Engine() const { return GetParam(); }
    TBackOfficeDatabase& Connection() { return FDatabase; }
    TBackOfficeSettings Settings() const { return FSettings; }
    // Runs a statement of the test's own, failing the test when it does not run.
    void Exec(const QString& Sql, const QVariantList& Values = {});

private:
    TempDir FDir;
    TBackOfficeSettings FSettings;
    TBackOfficeDatabase FDatabase;
};

std::string EngineName(const ::testing::TestParamInfo<TBackOfficeEngine>& Info);

#define QUILLON_BACKOFFICE_ENGINES(Suite)                                                          \
    INSTANTIATE_TEST_SUITE_P(                                                                      \
        Engines, Suite,                                                                            \
        ::testing::Values(TBackOfficeEngine::SQLite, TBackOfficeEngine::PostgreSQL),               \
        ::quillon::test::EngineName)

} // namespace quillon::test
