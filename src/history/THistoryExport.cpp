/*
 * Builds history exports as HTML tables or CSV text and writes them to disk. ExportView reads
 * every row of a view over its own connection and reverses them into oldest-first order. Each row
 * becomes a line of plain words through HistorySearchText, while search hits become lines with a
 * place. ExportLines picks the format, and Write stores the UTF-8 bytes through QSaveFile. The
 * place column appears in either format only when some line has a place.
 */
#include "THistoryExport.h"

#include "HistoryFailure.h"
#include "HistorySearchText.h"
#include "THistoryConnection.h"
#include "THistoryQuery.h"

#include <QSaveFile>

namespace {

QString Cell(const QString& Text)
{
    // Escaping each cell keeps <, > and & as visible characters rather than markup.
    return QStringLiteral("<td>") + Text.toHtmlEscaped() + QStringLiteral("</td>");
}

// Decided once per export, so the header and every row agree on whether the place column is there.
bool HasPlaces(const std::vector<THistoryExportLine>& Lines)
{
    for (const THistoryExportLine& line : Lines)
        if (!line.Place.isEmpty())
            return true;
    return false;
}

} // namespace

THistoryExportLine THistoryExport::FromRow(const THistoryRow& Row)
{
    // Content runs through HistorySearchText, so the cell holds the reader's words rather than the
    // stored HTML.
    return {Row.CreateTime, Row.FromNickName, QString(), HistorySearchText(Row.Content)};
}

THistoryExportLine THistoryExport::FromHit(const THistoryHit& Hit, const QString& Me)
{
    return {Hit.CreateTime, Hit.FromNickName, PlaceOf(Hit, Me), Hit.Words};
}

QString THistoryExport::PlaceOf(const THistoryHit& Hit, const QString& Me)
{
    // For a talk, the place names whichever of FromUser and ToUser is not Me, compared without
    // case. With Me "bob", FromUser "Bob" and ToUser "amy", it names amy.
    switch (Hit.Table) {
    case THistoryTable::ImMessages:
        return QStringLiteral("与%1的对话")
            .arg(Hit.FromUser.compare(Me, Qt::CaseInsensitive) == 0 ? Hit.ToUser : Hit.FromUser);
    case THistoryTable::OrderHistory:
        return QStringLiteral("房间%1 指令").arg(Hit.RoomID);
    // Room messages fall through to the end: one with a ToUser is named as private within the
    // room, the others as the room alone.
    case THistoryTable::RoomMessages:
        break;
    }
    return Hit.ToUser.isEmpty() ? QStringLiteral("房间%1").arg(Hit.RoomID)
                                : QStringLiteral("房间%1 私聊").arg(Hit.RoomID);
}

QString THistoryExport::ToHtml(const QString& Title, const std::vector<THistoryExportLine>& Lines)
{
    const bool places = HasPlaces(Lines);
    // The title is escaped for both the title element and the heading.
    QString html = QStringLiteral("<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>") +
                   Title.toHtmlEscaped() + QStringLiteral("</title></head><body>\n<h1>") +
                   Title.toHtmlEscaped() + QStringLiteral("</h1>\n<table border=\"1\">\n<tr>") +
                   QStringLiteral("<th>时间</th><th>发送者</th>") +
                   (places ? QStringLiteral("<th>位置</th>") : QString()) +
                   QStringLiteral("<th>内容</th></tr>\n");
    for (const THistoryExportLine& line : Lines) {
        html += QStringLiteral("<tr>") + Cell(line.CreateTime) + Cell(line.FromNickName);
        if (places)
            html += Cell(line.Place);
        html += Cell(line.Text) + QStringLiteral("</tr>\n");
    }
    return html + QStringLiteral("</table>\n</body></html>\n");
}

QString THistoryExport::CsvCell(const QString& Text)
{
    QString cell = Text;
    // Only the first character is checked.
    static const QString formulaStarts = QStringLiteral("=+-@\t\r");
    // "=1+1" becomes "'=1+1" and is then quoted as "'=1+1". A quote inside a cell is doubled, so
    // a"b comes out as "a""b".
    if (!cell.isEmpty() && formulaStarts.contains(cell.front()))
        cell.prepend(QLatin1Char('\''));
    cell.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + cell + QLatin1Char('"');
}

QString THistoryExport::ToCsv(const std::vector<THistoryExportLine>& Lines)
{
    const bool places = HasPlaces(Lines);
    QString csv = places ? QStringLiteral("时间,发送者,位置,内容\r\n")
                         : QStringLiteral("时间,发送者,内容\r\n");
    for (const THistoryExportLine& line : Lines) {
        csv += CsvCell(line.CreateTime) + QLatin1Char(',') + CsvCell(line.FromNickName);
        if (places)
            csv += QLatin1Char(',') + CsvCell(line.Place);
        csv += QLatin1Char(',') + CsvCell(line.Text) + QStringLiteral("\r\n");
    }
    return csv;
}

bool THistoryExport::Write(const QString& Path, THistoryExportFormat Format, const QString& Text,
                           QString* Error)
{
    QSaveFile file(Path);
    if (!file.open(QIODevice::WriteOnly))
        return HistoryFailure::Fail(Error, file.errorString());
    QByteArray bytes = Text.toUtf8();
    if (Format == THistoryExportFormat::Csv)
        bytes.prepend("\xEF\xBB\xBF");
    // If fewer bytes are written, commit is never reached and the destination stays as it was.
    if (file.write(bytes) != bytes.size() || !file.commit())
        return HistoryFailure::Fail(Error, file.errorString());
    return true;
}

bool THistoryExport::ExportLines(const std::vector<THistoryExportLine>& Lines, const QString& Title,
                                 THistoryExportFormat Format, const QString& Path, QString* Error)
{
    return Write(Path, Format,
                 Format == THistoryExportFormat::Html ? ToHtml(Title, Lines) : ToCsv(Lines), Error);
}

bool THistoryExport::ExportView(const QString& File, const THistoryView& View, const QString& Title,
                                THistoryExportFormat Format, const QString& Path, QString* Error)
{
    std::vector<THistoryRow> rows;
    {
        THistoryConnection connection;
        if (!connection.Open(File, Error))
            return false;
        QSqlDatabase db = connection.Database();
        // LIMIT -1: every row.
        if (!ReadHistoryRows(db, View.RowsStatement(nullptr, 0, -1), rows, Error))
            return false;
    }
    std::vector<THistoryExportLine> lines;
    lines.reserve(rows.size());
    // Rows come back newest first, as on the viewer's pages; walking them backwards gives the
    // export its oldest-first order.
    for (auto row = rows.rbegin(); row != rows.rend(); ++row)
        lines.push_back(FromRow(*row));
    return ExportLines(lines, Title, Format, Path, Error);
}
