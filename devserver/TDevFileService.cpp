#include "devserver/TDevFileService.h"

#include "core/DateTimeValue.h"
#include "core/UserType.h"
#include "core/json/TJsonReader.h"
#include "core/json/TJsonWriter.h"
#include "devserver/TDevServer.h"
#include "devserver/TDevSession.h"
#include "net/ProtocolNumbers.h"

#include <QDateTime>
#include <QRegularExpression>

namespace {

// Names end up in paths on the file server and in save dialogs: a separator or a control
// character has no business in them.
bool IsPlainName(const QString& Name)
{
    if (Name.trimmed().isEmpty() || Name == QLatin1String(".") || Name == QLatin1String(".."))
        return false;
    for (const QChar C : Name)
        if (C == QLatin1Char('/') || C == QLatin1Char('\\') || C.unicode() < 0x20 ||
            C.unicode() == 0x7f)
            return false;
    return true;
}

bool IsSaveName(const QString& Name)
{
    static const QRegularExpression Pattern(QStringLiteral("^[0-9a-f]{32}(\\.[^.]*)?$"));
    return IsPlainName(Name) && Pattern.match(Name).hasMatch();
}

bool IsStaff(const TDevAccount& Account)
{
    return Account.UserType == UT_Service || Account.UserType == UT_SuperAdmin;
}

QString OkReply(bool Ok, int ID)
{
    TJsonWriter W;
    W.BeginObject().AddBool(u"ok", Ok).AddInt(u"fileid", ID).EndObject();
    return W.TakeText();
}

} // namespace

TDevFileService::TDevFileService(TDevServer& Server) : FServer(Server)
{
    using namespace std::placeholders;
    FServer.Register(PN_AddFileShare, std::bind(&TDevFileService::OnAdd, this, _1, _2));
    FServer.Register(PN_FileUpEnd, std::bind(&TDevFileService::OnUpEnd, this, _1, _2));
    FServer.Register(PN_EditFileShare, std::bind(&TDevFileService::OnEdit, this, _1, _2));
    FServer.Register(PN_DelFileShare, std::bind(&TDevFileService::OnDelete, this, _1, _2));
    FServer.Register(PN_ShareFileList, std::bind(&TDevFileService::OnList, this, _1, _2));
}

QList<TDevSharedFile> TDevFileService::FilesOf(const QString& UserId) const
{
    return FLists.value(UserId.toLower());
}

void TDevFileService::OnAdd(TDevSession& Session, const TDevRequest& Request)
{
    const TDevAccount* Sender = FServer.AccountOf(Session);
    TDevSharedFile File;
    // Whatever the request says, a file joins the sender's own list.
    File.UserId = Sender->UserId;
    File.FileName = Request.Data.GetString(u"filename");
    File.FileSize = Request.Data.GetInt64(u"filesize");
    File.SaveName = Request.Data.GetString(u"savename");
    File.Pwd = Request.Data.GetString(u"pwd");
    File.Mark = Request.Data.GetString(u"mark");
    File.Date = NowDateTimeText();
    if (!IsPlainName(File.FileName) || !IsSaveName(File.SaveName) || File.FileSize < 0 ||
        File.Mark.size() > MaxMarkLength) {
        Session.Send(PN_AddFileShare, OkReply(false, 0));
        return;
    }
    File.ID = FNextID++;
    FLists[File.UserId.toLower()].append(File);
    Session.Send(PN_AddFileShare, OkReply(true, File.ID));
}

void TDevFileService::OnUpEnd(TDevSession& Session, const TDevRequest& Request)
{
    const TDevAccount* Sender = FServer.AccountOf(Session);
    TDevSharedFile* File = Find(Request.Data.GetInt(u"fileid"));
    // The reply carries no verdict, so a refusal is silence.
    if (!File || File->UserId.compare(Sender->UserId, Qt::CaseInsensitive) != 0)
        return;
    File->IsOk = true;
    TJsonWriter W;
    W.BeginObject().AddInt(u"fileid", File->ID).EndObject();
    Session.Send(PN_FileUpEnd, W.TakeText());
}

void TDevFileService::OnEdit(TDevSession& Session, const TDevRequest& Request)
{
    const TDevAccount* Sender = FServer.AccountOf(Session);
    const int ID = Request.Data.GetInt(u"fileid");
    TDevSharedFile* File = Find(ID);
    const QString Name = Request.Data.GetString(u"filename");
    const QString Mark = Request.Data.GetString(u"mark");
    const bool Ok =
        File && MayChange(*Sender, *File) && IsPlainName(Name) && Mark.size() <= MaxMarkLength;
    if (Ok) {
        File->FileName = Name;
        File->Pwd = Request.Data.GetString(u"pwd");
        File->Mark = Mark;
    }
    // A refused change echoes the entry as it stands, so the asker's row stays true.
    TJsonWriter Info;
    Info.BeginObject().AddInt(u"fileid", ID);
    if (File && MayChange(*Sender, *File))
        Info.AddString(u"filename", File->FileName)
            .AddString(u"pwd", File->Pwd)
            .AddString(u"mark", File->Mark);
    Info.EndObject();
    TJsonWriter W;
    W.BeginObject().AddBool(u"ok", Ok).AddString(u"fileinfo", Info.TakeText()).EndObject();
    Session.Send(PN_EditFileShare, W.TakeText());
}

void TDevFileService::OnDelete(TDevSession& Session, const TDevRequest& Request)
{
    const TDevAccount* Sender = FServer.AccountOf(Session);
    const int ID = Request.Data.GetInt(u"fileid");
    const TDevSharedFile* File = Find(ID);
    const bool Ok =
        File && MayChange(*Sender, *File) && File->SaveName == Request.Data.GetString(u"savename");
    if (Ok)
        FLists[File->UserId.toLower()].removeIf(
            [ID](const TDevSharedFile& Entry) { return Entry.ID == ID; });
    Session.Send(PN_DelFileShare, OkReply(Ok, ID));
}

void TDevFileService::OnList(TDevSession& Session, const TDevRequest& Request)
{
    const TDevAccount* Sender = FServer.AccountOf(Session);
    const QString Owner = Request.Data.GetString(u"userid");
    // Nobody of that name: a refusal, not an empty list.
    const bool Known = FServer.Data().FindAccount(Owner) != nullptr;
    TJsonWriter W;
    W.BeginObject()
        .AddBool(u"ok", Known)
        .AddString(u"filelist", Known ? ListJson(Owner, *Sender) : QString())
        .EndObject();
    Session.Send(PN_ShareFileList, W.TakeText());
}

TDevSharedFile* TDevFileService::Find(int ID)
{
    for (QList<TDevSharedFile>& List : FLists)
        for (TDevSharedFile& File : List)
            if (File.ID == ID)
                return &File;
    return nullptr;
}

bool TDevFileService::MayChange(const TDevAccount& Sender, const TDevSharedFile& File)
{
    return IsStaff(Sender) || File.UserId.compare(Sender.UserId, Qt::CaseInsensitive) == 0;
}

// Every viewer gets each file's password: the client checks a typed password against the list
// entry itself before it downloads, so keeping it back would lock everyone but the owner out.
// The file is fetched by plain HTTP either way, so the password guards the client's dialog,
// not the bytes. Entries whose upload has not been confirmed are shown to those who may change
// them only.
QString TDevFileService::ListJson(const QString& UserId, const TDevAccount& Viewer) const
{
    TJsonWriter W;
    W.BeginArray();
    for (const TDevSharedFile& File : FLists.value(UserId.toLower())) {
        if (!File.IsOk && !MayChange(Viewer, File))
            continue;
        W.BeginObject()
            .AddInt(u"id", File.ID)
            .AddString(u"userid", File.UserId)
            .AddString(u"filename", File.FileName)
            .AddInt(u"filesize", File.FileSize)
            .AddString(u"savename", File.SaveName)
            .AddString(u"date", File.Date)
            .AddString(u"pwd", File.Pwd)
            .AddString(u"mark", File.Mark)
            .AddBool(u"isok", File.IsOk)
            .EndObject();
    }
    W.EndArray();
    return W.TakeText();
}
