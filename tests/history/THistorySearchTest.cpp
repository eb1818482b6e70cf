/*
 * Checks history search, its index and the export of views and hits. Each search result is
 * compared with a LIKE scan over a plain copy of the index's text, so the index must find exactly
 * the rows a substring match finds, across room messages, instructions and talks, for CJK and
 * English needles and characters LIKE treats specially. Further cases cover order, limits, removal
 * of cleared rows, background indexing of a file from before the index, the conversion of markup
 * to the text a reader sees, and the quoting of CSV cells in exports.
 */
#include "HistoryFixture.h"
#include "history/HistorySearchText.h"
#include "history/THistoryExport.h"
#include "history/THistorySearch.h"
#include "history/THistorySearchIndex.h"
#include "support/Wait.h"

#include <QElapsedTimer>
#include <QFile>
#include <QThread>
#include <QSqlError>
#include <QSqlQuery>
#include <algorithm>
#include <gtest/gtest.h>
#include <set>
#include <utility>

using namespace quillon::test;

namespace {

using THitKey = std::pair<int, qint64>; // table, ID

// Hits reduced to (table, ID) pairs so results can be compared as sets, ignoring order.
std::set<THitKey> Keys(const THistorySearchResult& Result)
{
    std::set<THitKey> keys;
    for (const THistoryHit& hit : Result.Hits)
        keys.insert({int(hit.Table), hit.ID});
    return keys;
}

// Saves are waited for first so the search sees every row; the search runs on the store's own
// connection.
THistorySearchResult Search(HistoryStore& Data, const QString& Needle, int Limit = 1000)
{
    EXPECT_TRUE(Data.Store->WaitForSaves());
    QSqlDatabase db = Data.Store->GetAdoCon();
    THistorySearchResult result;
    QString error;
    EXPECT_TRUE(THistorySearch::Run(db, Needle, Limit, result, &error)) << error.toStdString();
    return result;
}

// What LIKE '%needle%' finds in the rows' searchable text, read from a plain copy of it so no
// index takes part.
std::set<THitKey> LikeKeys(HistoryStore& Data, const QString& Needle)
{
    QSqlDatabase db = Data.Store->GetAdoCon();
    QSqlQuery query(db);
    std::set<THitKey> keys;
    const THistoryTable tables[] = {THistoryTable::RoomMessages, THistoryTable::OrderHistory,
                                    THistoryTable::ImMessages};
    for (const THistoryTable table : tables) {
        // The copy lives in a temporary table and is remade for each table, so the LIKE below
        // scans plain rows and no index can answer it.
        EXPECT_TRUE(query.exec("DROP TABLE IF EXISTS temp.Plain"));
        EXPECT_TRUE(query.exec("CREATE TEMP TABLE Plain AS SELECT rowid AS ID, Words FROM " +
                               THistorySearchIndex::IndexTable(table)))
            << query.lastError().text().toStdString();
        query.prepare("SELECT ID FROM temp.Plain WHERE Words LIKE ? ESCAPE '\\'");
        // The needle is normalized the same way the search does, then backslash is escaped before
        // % and _, since escaping it later would double the escapes just added; "100%" becomes the
        // pattern "%100\%%".
        QString pattern = THistorySearch::Normalized(Needle);
        pattern.replace("\\", "\\\\").replace("%", "\\%").replace("_", "\\_");
        query.bindValue(0, "%" + pattern + "%");
        EXPECT_TRUE(query.exec()) << query.lastError().text().toStdString();
        while (query.next())
            keys.insert({int(table), query.value(0).toLongLong()});
    }
    query.exec("DROP TABLE IF EXISTS temp.Plain");
    return keys;
}

// Rooms, instructions and talks, in Chinese and English, with markup, references and the
// characters LIKE and the index query language treat specially.
void SaveFixture(TDataManage& Store)
{
    const QStringList roomTexts = {
        "今天<b>股市</b>大涨，沪指突破三千点",
        "股市有风险，入市需谨慎",
        "Hello <i>World</i> from the room",
        "HELLO again&nbsp;world",
        "涨停板<br>明天见",
        "profit of 100% on a_b shares",
        "she said \"buy now\" AND sell OR hold",
        "<script>secret()</script>visible text",
        "东方财富 &lt;tag&gt; 明天",
    };
    for (int i = 0; i < roomTexts.size(); ++i)
        Store.SaveRoomMessage(RoomMessage(1 + i % 2, "D", "alice", i % 3 ? "" : "me",
                                          QStringLiteral("2026-03-01 10:%1:00").arg(i, 2, 10, QChar('0')),
                                          roomTexts[i]));
    Store.SaveRoomOrder(Order(1, "D", "2026-03-01 11:00:00", "买入 600519 贵州茅台 股市"));
    Store.SaveRoomOrder(Order(2, "D", "2026-03-01 11:01:00", "sell half at 1800"));
    Store.SaveIMMessage(TalkMessage("me", "bob", "2026-03-01 12:00:00", "明天股市怎么看？"));
    Store.SaveIMMessage(TalkMessage("bob", "me", "2026-03-01 12:01:00", "hello bob here"));
    Store.SaveIMMessage(TalkMessage("me", "carol", "2026-03-01 12:02:00", "a+b=c @home"));
}

const QStringList Needles = {
    "股",         "股市",   "股市大涨", "大涨，沪指", "明天",       "hello", "HeLLo", "world",
    "hello again world", "  hello   again  ", "100%", "a_b", "\"buy now\"", "AND sell", "OR",
    "secret",     "<b>",    "<tag>",    "涨停板 明天", "茅台", "1800",   "zzz",  "b",    "a+b",
};

} // namespace

TEST(THistorySearch, FindsWhatLikeFindsInEveryTableAndScript)
{
    HistoryStore data;
    SaveFixture(*data.Store);
    for (const QString& needle : Needles) {
        const THistorySearchResult result = Search(data, needle);
        EXPECT_EQ(Keys(result), LikeKeys(data, needle)) << needle.toStdString();
        // Without a limit the total equals the number of hits, and the index is complete so no
        // search reports indexing.
        EXPECT_EQ(result.Total, int(result.Hits.size())) << needle.toStdString();
        EXPECT_FALSE(result.Indexing);
    }
    // The comparison above is only as good as the fixture: CJK substrings of one, two and more
    // characters are found, across room messages, an instruction and a talk.
    EXPECT_EQ(Search(data, "股").Hits.size(), 4u);
    EXPECT_EQ(Search(data, "股市").Hits.size(), 4u);
    EXPECT_EQ(Search(data, "股市大涨").Hits.size(), 1u);
    // Matching ignores case: both Hello texts in the rooms and the talk from bob, 3 in all.
    EXPECT_EQ(Search(data, "hello").Hits.size(), 3u);
    EXPECT_TRUE(Search(data, "secret").Hits.empty()) << "script text is not what a reader sees";
    EXPECT_TRUE(Search(data, "   ").Hits.empty());
}

TEST(THistorySearch, HitsComeNewestFirstWithWhereTheyWereSaid)
{
    HistoryStore data;
    SaveFixture(*data.Store);
    const THistorySearchResult result = Search(data, "股市");
    ASSERT_EQ(result.Hits.size(), 4u);
    QStringList places;
    for (const THistoryHit& hit : result.Hits)
        places << THistoryExport::PlaceOf(hit, "me");
    // Newest first: the talk at 12:00, the instruction at 11:00, room 2's message 1 at 10:01 and
    // room 1's message 0 to me at 10:00; hit text is markup-free.
    EXPECT_EQ(places, (QStringList{"与bob的对话", "房间1 指令", "房间2", "房间1 私聊"}));
    EXPECT_EQ(result.Hits.front().Words, "明天股市怎么看？");

    // A limit of 2 cuts the hits but Total still counts all 4 matches.
    const THistorySearchResult limited = Search(data, "股市", 2);
    EXPECT_EQ(limited.Hits.size(), 2u);
    EXPECT_EQ(limited.Total, 4);
    EXPECT_EQ(limited.Hits[1].Table, THistoryTable::OrderHistory);
}

TEST(THistorySearch, ClearedRowsLeaveTheIndex)
{
    HistoryStore data;
    SaveFixture(*data.Store);
    // Clearing the talk with bob removes both of its messages; clearing room 2's public view
    // removes message 1, so 股市 keeps only the instruction and message 0.
    ASSERT_TRUE(data.Store->ClearView(TalkView("me", "bob")));
    ASSERT_TRUE(data.Store->ClearView(RoomView(HT_PubMes, 2, "D")));
    for (const QString& needle : Needles)
        EXPECT_EQ(Keys(Search(data, needle)), LikeKeys(data, needle)) << needle.toStdString();
    const THistorySearchResult result = Search(data, "股市");
    ASSERT_EQ(result.Hits.size(), 2u);
    EXPECT_EQ(result.Hits[0].Table, THistoryTable::OrderHistory);
    EXPECT_EQ(result.Hits[1].Words, "今天股市大涨，沪指突破三千点");
    RawConnection raw(data.File());
    // Only the talk with carol is left in the talk index.
    EXPECT_EQ(raw.Scalar("SELECT COUNT(*) FROM T_ImMessages_Search").toInt(), 1);
}

// A file written before the index existed: its rows are indexed by the writer in the
// background after the user logs in, rows saved meanwhile are indexed once, and a search says
// it is incomplete until then.
TEST(THistorySearchIndex, AnOlderFileIsIndexedInTheBackground)
{
    TempDir dir;
    TPathInfo paths(dir.path());
    const QString file = paths.GetUserDataFile("me");
    {
        // A store gives a file of the current layout, which is then stripped of its search tables
        // and backlog to look like an older file.
        HistoryStore seed; // a file of the current layout, then made old
        ASSERT_TRUE(QFile::copy(seed.File(), file));
    }
    {
        RawConnection raw(file);
        QSqlQuery query(raw.Db());
        for (const char* table : {"T_RoomMessages", "T_OrderHistory", "T_ImMessages"}) {
            ASSERT_TRUE(query.exec(QStringLiteral("DROP TABLE %1_Search").arg(table)));
        }
        ASSERT_TRUE(query.exec("DROP TABLE T_SearchBacklog"));
        ASSERT_TRUE(query.exec("BEGIN"));
        // One transaction keeps 1800 inserts fast; every hundredth row, 18 in all, contains 旧消息
        // inside markup.
        for (int i = 0; i < 1800; ++i) {
            query.prepare("INSERT INTO T_RoomMessages(CreateTime, Content, RoomID, DeptID) "
                          "VALUES(?, ?, 1, 'D')");
            query.bindValue(0, QStringLiteral("2026-01-01 00:00:%1").arg(i));
            query.bindValue(1, i % 100 == 0 ? QStringLiteral("旧消息<b>%1</b>").arg(i)
                                            : QStringLiteral("old %1").arg(i));
            ASSERT_TRUE(query.exec()) << query.lastError().text().toStdString();
        }
        ASSERT_TRUE(query.exec("COMMIT"));
    }
    TDataManage store(paths);
    ASSERT_TRUE(store.OpenUserDatabase("me"));
    // A row saved while the old rows are still being indexed must be indexed exactly once.
    store.SaveRoomMessage(RoomMessage(1, "D", "me", "", "2026-02-01 00:00:00", "新的旧消息"));
    QSqlDatabase db = store.GetAdoCon();
    QElapsedTimer clock;
    clock.start();
    // The backlog is drained in the background, so the test polls it for up to WaitMs.
    while (THistorySearchIndex::HasBacklog(db) && clock.elapsed() < WaitMs)
        QThread::msleep(20);
    ASSERT_FALSE(THistorySearchIndex::HasBacklog(db));
    THistorySearchResult result;
    ASSERT_TRUE(THistorySearch::Run(db, "旧消息", 100, result));
    EXPECT_FALSE(result.Indexing);
    // The 18 old rows plus the new one give 19 hits, and the index holds 1800 old rows plus 1 new
    // one, 1801.
    EXPECT_EQ(result.Hits.size(), 19u);
    EXPECT_EQ(result.Hits.front().Words, "新的旧消息");
    RawConnection raw(file);
    EXPECT_EQ(raw.Scalar("SELECT COUNT(*) FROM T_RoomMessages_Search").toInt(), 1801);
}

TEST(HistorySearchText, IsTheTextAReaderSees)
{
    // Tags go and block tags become a blank, entities are decoded, unknown or invalid ones such as
    // &#0; and a lone surrogate stay as written, script and style contents vanish whatever the
    // case of their tags, blanks collapse, and an unclosed tag or script drops the rest of the
    // text.
    const std::pair<QString, QString> cases[] = {
        {"<b>股市</b>大涨", "股市大涨"},
        {"line one<br>line two", "line one line two"},
        {"<div>a</div><div>b</div>", "a b"},
        {"x&nbsp;&lt;y&gt;&amp;&quot;&#39;&#x4E2D;&#25991;", "x <y>&\"'中文"},
        {"AT&T &bogus; &#0; &#xD800;", "AT&T &bogus; &#0; &#xD800;"},
        {"<SCRIPT>alert(1)</script>after<style>b{}</STYLE>end", "afterend"},
        {"  many\n\t blanks  ", "many blanks"},
        {"cut <b", "cut"},
        {"<script>never closed", ""},
    };
    for (const auto& [html, text] : cases)
        EXPECT_EQ(HistorySearchText(html), text) << html.toStdString();
}

TEST(THistoryExport, CsvCellsAreQuotedAndNeverFormulas)
{
    // Every cell is quoted with inner quotes doubled; text starting with =, +, -, @ or a tab gets
    // a leading apostrophe so a spreadsheet shows it as text rather than running it as a formula,
    // while = later in the text is left alone.
    const std::pair<QString, QString> cases[] = {
        {"plain", "\"plain\""},
        {"say \"hi\", ok", "\"say \"\"hi\"\", ok\""},
        {"two\r\nlines", "\"two\r\nlines\""},
        {"=HYPERLINK(\"http://x\")", "\"'=HYPERLINK(\"\"http://x\"\")\""},
        {"+1", "\"'+1\""},
        {"-2", "\"'-2\""},
        {"@SUM(A1)", "\"'@SUM(A1)\""},
        {"\tTAB", "\"'\tTAB\""},
        {"a=b", "\"a=b\""},
        {"", "\"\""},
    };
    for (const auto& [text, cell] : cases)
        EXPECT_EQ(THistoryExport::CsvCell(text), cell) << text.toStdString();
}

TEST(THistoryExport, ViewAndSearchExportsHoldTextOnly)
{
    HistoryStore data;
    data.Store->SaveRoomMessage(RoomMessage(1, "D", "alice", "", "2026-03-01 10:00:00",
                                            "<img src=\"/dev/zero\">first <b>=1+1</b>"));
    data.Store->SaveRoomMessage(
        RoomMessage(1, "D", "alice", "", "2026-03-01 10:01:00", "<script>x()</script>second"));
    ASSERT_TRUE(data.Store->WaitForSaves());

    const QString html = data.Dir.path() + "/view.html";
    const QString csv = data.Dir.path() + "/view.csv";
    QString error;
    // The title is given with angle brackets to check that the HTML export escapes it.
    ASSERT_TRUE(THistoryExport::ExportView(data.File(), RoomView(HT_PubMes, 1, "D"), "<房间1>",
                                           THistoryExportFormat::Html, html, &error))
        << error.toStdString();
    ASSERT_TRUE(THistoryExport::ExportView(data.File(), RoomView(HT_PubMes, 1, "D"), "房间1",
                                           THistoryExportFormat::Csv, csv, &error));
    QFile h(html), c(csv);
    ASSERT_TRUE(h.open(QIODevice::ReadOnly) && c.open(QIODevice::ReadOnly));
    const QString htmlText = QString::fromUtf8(h.readAll());
    // Exports carry text only: the image and the script must not reach the HTML.
    EXPECT_FALSE(htmlText.contains("<img")) << htmlText.toStdString();
    EXPECT_FALSE(htmlText.contains("<script"));
    EXPECT_TRUE(htmlText.contains("&lt;房间1&gt;"));
    EXPECT_LT(htmlText.indexOf("first =1+1"), htmlText.indexOf("second")) << "oldest first";
    // The CSV starts with a UTF-8 byte order mark, uses CRLF line ends and lists the rows oldest
    // first with the sender's nickname.
    EXPECT_EQ(QString::fromUtf8(c.readAll()),
              QString::fromUtf8("\xEF\xBB\xBF") +
                  "时间,发送者,内容\r\n"
                  "\"2026-03-01 10:00:00\",\"alice-nick\",\"first =1+1\"\r\n"
                  "\"2026-03-01 10:01:00\",\"alice-nick\",\"second\"\r\n");

    SaveFixture(*data.Store);
    const THistorySearchResult result = Search(data, "hello");
    std::vector<THistoryExportLine> lines;
    for (const THistoryHit& hit : result.Hits)
        lines.push_back(THistoryExport::FromHit(hit, "me"));
    const QString csvText = THistoryExport::ToCsv(lines);
    // Search exports add a place column, naming for each hit where it was said relative to the
    // user "me".
    EXPECT_TRUE(csvText.startsWith("时间,发送者,位置,内容\r\n"));
    EXPECT_TRUE(csvText.contains("\"与bob的对话\",\"hello bob here\""));
}
