#pragma once

#include "THistoryRow.h"
#include "THistorySearch.h"
#include "THistoryView.h"

#include <QString>
#include <vector>

// What an exported history line holds: the text a reader sees, never the stored HTML, so an
// export opened in a browser or a spreadsheet cannot run or fetch anything a sender put in.
struct THistoryExportLine
{
    QString CreateTime;
    QString FromNickName;
    QString Place; // where it was said; empty when the export is of one view
    QString Text;
};

enum class THistoryExportFormat
{
    Html,
    Csv,
};

class THistoryExport
{
public:
    static THistoryExportLine FromRow(const THistoryRow& Row);
    // Me is the logged-in user: a talk is named after the other party.
    static THistoryExportLine FromHit(const THistoryHit& Hit, const QString& Me);
    static QString PlaceOf(const THistoryHit& Hit, const QString& Me);

    static QString ToHtml(const QString& Title, const std::vector<THistoryExportLine>& Lines);
    // With a header line; CRLF line ends.
    static QString ToCsv(const std::vector<THistoryExportLine>& Lines);
    // A quoted cell. A cell a spreadsheet would take for a formula (starting with = + - @, a
    // tab or a carriage return) is prefixed with an apostrophe so it stays text.
    static QString CsvCell(const QString& Text);

    // Writes Text as UTF-8 (CSV with a byte order mark, which spreadsheets need to read it as
    // UTF-8), replacing the file only once it is complete.
    static bool Write(const QString& Path, THistoryExportFormat Format, const QString& Text,
                      QString* Error = nullptr);

    // Every row of View in File, oldest first, written to Path. Reads over a connection of its
    // own, so it can run on a worker thread.
    static bool ExportView(const QString& File, const THistoryView& View, const QString& Title,
                           THistoryExportFormat Format, const QString& Path,
                           QString* Error = nullptr);
    static bool ExportLines(const std::vector<THistoryExportLine>& Lines, const QString& Title,
                            THistoryExportFormat Format, const QString& Path,
                            QString* Error = nullptr);
};
