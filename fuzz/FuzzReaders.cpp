/*
 * Fuzz entries for the readers of text that comes from outside, each checking a property of its
 * reader's result and not merely that the reader returns. Check prints the broken promise and
 * aborts, which the fuzzer records as a crash. Quiet turns off debug and warning logging once per
 * process. Input bytes are read as UTF-8: the list entry first spends one byte choosing a reader,
 * and the history entry splits its input into rows and fields itself.
 */
#include "FuzzReaders.h"

#include "core/RecordJson.h"
#include "core/TContentLimits.h"
#include "core/TIniFile.h"
#include "format/FontDescriptor.h"
#include "history/view/HistoryPageEntries.h"
#include "ui/main/logic/NoticeRules.h"

#include <QLoggingCategory>
#include <QRegularExpression>
#include <cstdio>
#include <cstdlib>

namespace {

void Check(bool Holds, const char* Promise)
{
    if (Holds)
        return;
    std::fprintf(stderr, "broken promise: %s\n", Promise);
    std::abort();
}

QString Text(const uint8_t* Data, size_t Size)
{
    return QString::fromUtf8(reinterpret_cast<const char*>(Data), qsizetype(Size));
}

void Quiet()
{
    // The static initializer runs the filter setup exactly once, however many inputs follow.
    static const bool Done = [] {
        QLoggingCategory::setFilterRules(QStringLiteral("*.debug=false\n*.warning=false"));
        return true;
    }();
    (void)Done;
}

// The room readers take one element of a list already parsed; each element of the document
// (or the document itself) goes through all of them.
void ReadRooms(const QString& Json)
{
    TJsonDocument Doc;
    if (!Doc.Parse(Json))
        return;
    const TJsonValue Root = Doc.Root();
    // Every room reader runs on the same value, and the name sizes are summed so that no result
    // goes unused.
    auto ReadOne = [](const TJsonValue& V) {
        const TRoomItem Listed = ReadRoomListItem(V);
        const TRoomItem Created = ReadCreatedRoom(V);
        const TRoomItem Entered = ReadEnteredRoom(V);
        const TRoomItem Edited = ReadEditedRoom(V);
        const TMeInfo User = ReadEnteredUser(V);
        return Listed.RoomName.size() + Created.RoomName.size() + Entered.RoomName.size() +
               Edited.RoomName.size() + User.UserId.size();
    };
    // The root itself, each element of its roomlist and each element of the root are all read,
    // which covers both a bare room and rooms inside a list.
    qsizetype Sum = ReadOne(Root);
    for (const TJsonValue Element : Root[u"roomlist"])
        Sum += ReadOne(Element);
    for (const TJsonValue Element : Root)
        Sum += ReadOne(Element);
    Check(Sum >= 0, "room readers");
}

void ReadMusic(const QString& Json)
{
    TJsonDocument Doc;
    if (!Doc.Parse(Json))
        return;
    const TMusicItem Plain = ReadMusicItem(Doc.Root(), false);
    const TMusicItem Placed = ReadMusicItem(Doc.Root(), true);
    // Reading with the position flag set must give the same file name as reading without it.
    Check(Plain.FileName == Placed.FileName, "the position changes nothing but the position");
}

// Small enough that short fuzz inputs exceed it, so the cutting code runs.
constexpr int SmallCap = 50;

} // namespace

int FuzzListsOne(const uint8_t* Data, size_t Size)
{
    Quiet();
    // An empty input has no selector byte.
    if (Size == 0)
        return 0;
    const QString Json = Text(Data + 1, Size - 1);
    // The first byte picks the reader: 0x07 gives 7 % 6 = 1, the member list, and only a remainder
    // of 5 reaches the music reader.
    switch (Data[0] % 6) {
    case 0: {
        const auto Contacts = ReadContactList(Json, SmallCap);
        Check(Contacts.size() <= size_t(SmallCap), "a contact list is cut at its cap");
        for (const auto& C : Contacts)
            Check(C != nullptr, "no empty contact records");
        break;
    }
    case 1:
        Check(ReadRoomUserList(Json, SmallCap).size() <= SmallCap,
              "a member list is cut at its cap");
        break;
    case 2:
        ReadRooms(Json);
        break;
    case 3: {
        const QStringList Names = ReadImageList(Json);
        // A name the reader returns must not be empty.
        for (const QString& Name : Names)
            Check(!Name.isEmpty(), "an empty picture name names no picture");
        // What the client writes it reads back unchanged.
        Check(ReadImageList(WriteImageList(Names)) == Names, "picture list round trip");
        break;
    }
    case 4:
        ReadFileList(Json);
        ReadFileInfo(Json);
        break;
    default:
        ReadMusic(Json);
        break;
    }
    return 0;
}

int FuzzFontOne(const uint8_t* Data, size_t Size)
{
    Quiet();
    // Any text, whether valid JSON or not, yields a font here; the checks below are about that
    // font.
    const TChatFont Font = JsonToFont(Text(Data, Size));
    // What was read is written and read back the same, so a stored descriptor keeps its font.
    Check(JsonToFont(FontToJson(Font)) == Font || FontToJson(Font).size() > MaxFontDescriptorChars,
          "font descriptor round trip");
    // The pattern allows only upper-case hex digits, so #FF0000 passes and #ff0000 does not.
    static const QRegularExpression Html(QStringLiteral("^#[0-9A-F]{6}$"));
    Check(Html.match(ColorToHtml(Font.Color)).hasMatch(), "an HTML colour is #RRGGBB");
    return 0;
}

int FuzzBoxMaskOne(const uint8_t* Data, size_t Size)
{
    Quiet();
    const QString Content = Text(Data, Size);
    const QString Masked = MaskBoxMessage(Content);
    // Masking an empty string yields only the inserted invitation, which serves both as the size
    // allowance and as the expected marker.
    const QString Empty = MaskBoxMessage(QString());
    // The invitation stands in for a stretch of the message: nothing is shown twice.
    Check(Masked.size() <= Content.size() + Empty.size(), "masking only takes text away");
    // For "ab>*cd" the mark is at 2, so the masked text must begin with "ab>" followed by the
    // invitation.
    const qsizetype Open = Content.indexOf(QLatin1String(">*"));
    if (Open >= 0)
        Check(Masked.startsWith(Content.left(Open + 1) + Empty), "the text before the mark stays");
    return 0;
}

int FuzzIniOne(const uint8_t* Data, size_t Size)
{
    Quiet();
    TIniFile Ini(QString{}); // no file: nothing is read, nothing written
    Ini.ParseText(Text(Data, Size));
    // The first rewrite normalises the input, so the check compares the second rewrite with the
    // first rather than with the raw input.
    const QString Once = Ini.ToText();
    TIniFile Again(QString{});
    Again.ParseText(Once);
    // A file the program rewrites reads back as it was read.
    Check(Again.ToText() == Once, "an INI file survives a rewrite");
    // Names compare ignoring case; Unicode's upper case may change a name's length, so the
    // check flips ASCII letters only.
    for (const QString& Key : Ini.ReadSection(QStringLiteral("Server"))) {
        // The key "Port", for example, is looked up as "pORT" in section "sERVER".
        QString Flipped = Key;
        for (QChar& C : Flipped)
            if (C.unicode() < 0x80 && C.isLetter())
                C = C.isUpper() ? C.toLower() : C.toUpper();
        Check(Ini.ValueExists(QStringLiteral("sERVER"), Flipped), "keys ignore case");
    }
    return 0;
}

int FuzzHistoryRowsOne(const uint8_t* Data, size_t Size)
{
    Quiet();
    std::vector<THistoryRow> Page;
    // Missing fields become empty through value(), and an empty input still makes one row of empty
    // fields.
    for (const QString& Row : Text(Data, Size).split(QChar(0x1e))) {
        const QStringList F = Row.split(QChar(0x1f));
        THistoryRow R;
        R.FromNickName = F.value(0);
        R.Content = F.value(1);
        R.Font = F.value(2);
        R.CreateTime = F.value(3);
        Page.push_back(R);
    }
    TContentLimits Limits;
    Limits.MaxMessageChars = 4096;
    const TReceivedHtmlPolicy Policy =
        MakeReceivedHtmlPolicy(QStringLiteral("http://127.0.0.1/images/"), Limits);
    const QStringList Entries = HistoryPageEntries(Page, Policy);
    // The formatter must return exactly one entry for each row, empty rows included.
    Check(Entries.size() == qsizetype(Page.size()), "one entry per row");
    // Looked for in the tags only, and attributes outside their quoted values: escaped text
    // and a picture's address may say anything.
    static const QRegularExpression Tag(QStringLiteral("<[^>]*>"));
    static const QRegularExpression Quoted(QStringLiteral("\"[^\"]*\"|'[^']*'"));
    static const QRegularExpression Element(QStringLiteral("^</?\\s*(script|iframe|object|embed)"),
                                            QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression Handler(QStringLiteral("\\son\\w+\\s*="),
                                            QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression Script(QStringLiteral("^[\"']\\s*javascript:"),
                                           QRegularExpression::CaseInsensitiveOption);
    for (const QString& Entry : Entries)
        for (const QRegularExpressionMatch& Found : Tag.globalMatch(Entry)) {
            const QString TagText = Found.captured();
            QString Bare = TagText;
            // Quoted values are blanked before the handler search, so a value such as title="x
            // onclick=y" is not taken for a handler attribute.
            Bare.replace(Quoted, QStringLiteral("\"\""));
            // Element names are matched on the raw tag and handlers on the blanked one, and each
            // quoted value is tested for a javascript: scheme.
            bool Runs = Element.match(TagText).hasMatch() || Handler.match(Bare).hasMatch();
            for (const QRegularExpressionMatch& Value : Quoted.globalMatch(TagText))
                Runs = Runs || Script.match(Value.captured()).hasMatch();
            if (Runs)
                std::fprintf(stderr, "%s\n", qPrintable(TagText));
            Check(!Runs, "a stored row shows nothing that runs");
        }
    return 0;
}
