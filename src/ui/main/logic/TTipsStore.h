#pragma once

#include <QString>

// The local tips dictionary (the data folder's Dict.mdb, an SQLite file): table t_sysnotice,
// one tip kind per ptype.
class TTipsStore
{
public:
    explicit TTipsStore(QString FileName) : FFileName(std::move(FileName)) {}

    // One tip of the kind chosen at random; empty when the file, the table or the kind has none.
    QString RandomTip(int Kind) const;

private:
    QString FFileName;
};
