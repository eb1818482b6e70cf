#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// An INI text file as the settings files TVOption.ini, Local.ini and user.db are written:
// "[Section]" headers and "Key=Value" lines, UTF-8. Section and key names compare without
// regard to case ("ImFont" and "IMFont" are one section); the file keeps its order and its
// unknown entries. Writes stay in memory until UpdateFile() (or the object's end) puts the
// whole file to disk in one replace, so a batch of keys costs one rewrite and a reader never
// sees half of it. A missing file reads as empty; a write that cannot reach the disk is
// reported by UpdateFile() and on the debug output, never thrown, as settings are never worth
// losing the user's work over.
class TIniFile
{
public:
    explicit TIniFile(const QString& FileName);
    // Writes what is still pending.
    ~TIniFile();
    TIniFile(const TIniFile&) = delete;
    TIniFile& operator=(const TIniFile&) = delete;

    // Puts pending writes to disk; true when there were none. False with the reason in Error
    // when the file could not be replaced; the writes stay pending for the next attempt.
    bool UpdateFile(QString* Error = nullptr);

    QString FileName() const { return FFileName; }

    // Replaces what was read with Text, read as the file would be; what is written goes to the
    // file as usual. For INI text that arrives another way than in a file.
    void ParseText(const QString& Text);
    // The whole file as UpdateFile() writes it.
    QString ToText() const;

    QString ReadString(const QString& Section, const QString& Ident,
                       const QString& Default = {}) const;
    int ReadInteger(const QString& Section, const QString& Ident, int Default) const;
    bool ReadBool(const QString& Section, const QString& Ident, bool Default) const;
    bool ValueExists(const QString& Section, const QString& Ident) const;
    QStringList ReadSection(const QString& Section) const;

    void WriteString(const QString& Section, const QString& Ident, const QString& Value);
    void WriteInteger(const QString& Section, const QString& Ident, int Value);
    void WriteBool(const QString& Section, const QString& Ident, bool Value);
    void DeleteKey(const QString& Section, const QString& Ident);

private:
    struct TEntry
    {
        QString Key;
        QString Value;
    };
    struct TSection
    {
        QString Name;
        QList<TEntry> Entries;
    };

    void Load();
    qsizetype SectionIndex(const QString& Name) const;
    const TEntry* FindEntry(const QString& Section, const QString& Ident) const;
    TSection& SectionFor(const QString& Name);

    QString FFileName;
    QList<TSection> FSections;
    bool FDirty = false;
};
