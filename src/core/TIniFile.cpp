/*
 * Holds an INI file in memory as an ordered list of sections, each an ordered list of key/value
 * entries. The constructor loads and parses the file. Reads find sections and keys
 * case-insensitively through SectionIndex and FindEntry; writes and deletions edit the lists and
 * set FDirty. UpdateFile, called directly or by the destructor, rewrites the whole file through
 * QSaveFile only while FDirty is set, and clears it only after a complete commit.
 */
#include "core/TIniFile.h"

#include "core/DebugOutput.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <algorithm>

TIniFile::TIniFile(const QString& FileName) : FFileName(FileName)
{
    // A file that cannot be opened leaves FSections empty, so every read returns its default.
    Load();
}

TIniFile::~TIniFile()
{
    // The result is discarded here; a caller that must know whether the settings reached the disk
    // calls UpdateFile first.
    UpdateFile();
}

void TIniFile::Load()
{
    QFile File(FFileName);
    if (!File.open(QIODevice::ReadOnly))
        return;
    ParseText(QString::fromUtf8(File.readAll()));
}

void TIniFile::ParseText(const QString& Text)
{
    FSections.clear();
    TSection* Current = nullptr;
    // Lines are split on '\n' alone; the '\r' of a CRLF line is stripped by trimmed() below.
    for (QString Line : Text.split(QLatin1Char('\n'))) {
        // The mark of a UTF-8 file, even repeated or among blanks, is no part of a name: a
        // rewrite puts a name at the start of its line, where it would be dropped as a mark.
        qsizetype Start = 0;
        while (Start < Line.size() && (Line[Start] == QChar(0xFEFF) || Line[Start].isSpace()))
            ++Start;
        Line = Line.mid(Start).trimmed();
        // Lines starting with ';' are not stored, so ToText does not write them back.
        if (Line.isEmpty() || Line.startsWith(QLatin1Char(';')))
            continue;
        if (Line.startsWith(QLatin1Char('[')) && Line.endsWith(QLatin1Char(']'))) {
            // "[ Main ]" names "Main". A header repeated later, in any case, returns the first
            // section, and its keys join it.
            const QString Name = Line.mid(1, Line.size() - 2).trimmed();
            Current = &SectionFor(Name);
            continue;
        }
        const qsizetype Eq = Line.indexOf(QLatin1Char('='));
        const QString Key = Line.left(Eq).trimmed();
        // Lines before any header, lines without '=', and lines starting with '=' are skipped. "A
        // = b = c" gives key "A" and value "b = c". Duplicate keys are all kept; lookups find the
        // first.
        if (!Current || Eq <= 0 || Key.isEmpty())
            continue;
        Current->Entries.append({Key, Line.mid(Eq + 1).trimmed()});
    }
}

bool TIniFile::UpdateFile(QString* Error)
{
    // With nothing pending the file is neither touched nor created.
    if (!FDirty)
        return true;
    const QString Text = ToText();
    // Creating the folder first lets the first save into a folder that does not exist yet succeed.
    QDir().mkpath(QFileInfo(FFileName).absolutePath());
    QSaveFile File(FFileName);
    const QByteArray Bytes = Text.toUtf8();
    const bool Opened = File.open(QIODevice::WriteOnly);
    // Settings name the user and the servers: the owner's alone, like the user's folder. A
    // file system without permissions keeps the settings all the same.
    if (Opened)
        File.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    // A write cut short (disk full, file size limit) is not an error to QSaveFile, which would
    // then put the half-written file in place of the good one.
    const qint64 Written = Opened ? File.write(Bytes) : -1;
    const bool Whole = Written == Bytes.size();
    if (!Whole)
        File.cancelWriting();
    if (!Whole || !File.commit()) {
        // A short write is reported with its byte counts; a failed open or commit is reported with
        // QSaveFile's own error text.
        const QString Why = Written >= 0 && !Whole
                                ? QStringLiteral("only %1 of %2 bytes could be written, the disk "
                                                 "may be full")
                                      .arg(Written)
                                      .arg(Bytes.size())
                                : File.errorString();
        const QString Reason =
            QStringLiteral("cannot write settings file %1: %2").arg(FFileName, Why);
        LogWarning(lcQuillon(), Reason);
        if (Error)
            *Error = Reason;
        return false;
    }
    // Only a full commit clears FDirty; after a failure the writes stay pending.
    FDirty = false;
    return true;
}

QString TIniFile::ToText() const
{
    QString Text;
    for (const TSection& Section : FSections) {
        // Sections and entries are written in stored order, with a blank line after each section.
        Text += QLatin1Char('[') + Section.Name + QStringLiteral("]\n");
        for (const TEntry& Entry : Section.Entries)
            Text += Entry.Key + QLatin1Char('=') + Entry.Value + QLatin1Char('\n');
        Text += QLatin1Char('\n');
    }
    return Text;
}

qsizetype TIniFile::SectionIndex(const QString& Name) const
{
    for (qsizetype I = 0; I < FSections.size(); ++I)
        if (FSections[I].Name.compare(Name, Qt::CaseInsensitive) == 0)
            return I;
    return -1;
}

TIniFile::TSection& TIniFile::SectionFor(const QString& Name)
{
    const qsizetype Index = SectionIndex(Name);
    if (Index >= 0)
        return FSections[Index];
    // A new section is appended at the end with its name spelled as given.
    FSections.append({Name, {}});
    return FSections.last();
}

const TIniFile::TEntry* TIniFile::FindEntry(const QString& Section, const QString& Ident) const
{
    const qsizetype Index = SectionIndex(Section);
    if (Index < 0)
        return nullptr;
    for (const TEntry& Entry : FSections[Index].Entries)
        if (Entry.Key.compare(Ident, Qt::CaseInsensitive) == 0)
            return &Entry;
    return nullptr;
}

QString TIniFile::ReadString(const QString& Section, const QString& Ident,
                             const QString& Default) const
{
    const TEntry* Entry = FindEntry(Section, Ident);
    return Entry ? Entry->Value : Default;
}

int TIniFile::ReadInteger(const QString& Section, const QString& Ident, int Default) const
{
    bool Ok = false;
    // A missing key reads as an empty string, which toInt rejects, so Default is returned.
    const int Value = ReadString(Section, Ident).trimmed().toInt(&Ok);
    return Ok ? Value : Default;
}

bool TIniFile::ReadBool(const QString& Section, const QString& Ident, bool Default) const
{
    const QString Text = ReadString(Section, Ident).trimmed();
    if (Text.compare(QStringLiteral("true"), Qt::CaseInsensitive) == 0)
        return true;
    if (Text.compare(QStringLiteral("false"), Qt::CaseInsensitive) == 0)
        return false;
    bool Ok = false;
    const int Value = Text.toInt(&Ok);
    // After "true" and "false" in any case, any integer counts: "2" is true and "0" is false,
    // while "yes" gives Default. The "1" and "0" of WriteBool take this branch.
    return Ok ? Value != 0 : Default;
}

bool TIniFile::ValueExists(const QString& Section, const QString& Ident) const
{
    return FindEntry(Section, Ident) != nullptr;
}

QStringList TIniFile::ReadSection(const QString& Section) const
{
    QStringList Keys;
    if (const qsizetype Index = SectionIndex(Section); Index >= 0)
        for (const TEntry& Entry : FSections[Index].Entries)
            Keys << Entry.Key;
    return Keys;
}

void TIniFile::WriteString(const QString& Section, const QString& Ident, const QString& Value)
{
    // A line break in a value would start a new key on the next read.
    QString Clean = Value;
    // For example, "a\r\nb" is stored as "a  b".
    Clean.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
    TSection& Target = SectionFor(Section);
    auto Existing =
        std::find_if(Target.Entries.begin(), Target.Entries.end(), [&](const TEntry& E) {
            return E.Key.compare(Ident, Qt::CaseInsensitive) == 0;
        });
    if (Existing != Target.Entries.end())
        Existing->Value = Clean;
    else
        Target.Entries.append({Ident, Clean});
    // FDirty is set even when the new value equals the old one, so the next UpdateFile rewrites
    // the file.
    FDirty = true;
}

void TIniFile::WriteInteger(const QString& Section, const QString& Ident, int Value)
{
    WriteString(Section, Ident, QString::number(Value));
}

void TIniFile::WriteBool(const QString& Section, const QString& Ident, bool Value)
{
    WriteString(Section, Ident, Value ? QStringLiteral("1") : QStringLiteral("0"));
}

void TIniFile::DeleteKey(const QString& Section, const QString& Ident)
{
    const qsizetype Index = SectionIndex(Section);
    if (Index < 0)
        return;
    auto& Entries = FSections[Index].Entries;
    // Every entry matching Ident is removed, duplicates read from the file included; the section
    // stays even if it becomes empty.
    const qsizetype Removed = Entries.removeIf(
        [&](const TEntry& E) { return E.Key.compare(Ident, Qt::CaseInsensitive) == 0; });
    if (Removed > 0)
        FDirty = true;
}
