/*
 * Builds the loopback server's data from a JSON file: LoadFromJson reads settings, departments,
 * accounts and rooms in turn, with helpers copying each object field by field. Keys left out take
 * Qt's defaults of empty, 0 or false. Lookups scan the lists in order, and ContactsOf picks an
 * account's contacts from its own list or from the user-type rules in IsDefaultContact.
 */
#include "devserver/TDevData.h"

#include "core/DateTimeValue.h"
#include "core/UserType.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

TDevAccount ReadAccount(const QJsonObject& O)
{
    TDevAccount A;
    A.UserId = O.value("userid").toString();
    A.Password = O.value("password").toString();
    A.UserType = O.value("usertype").toInt();
    A.NickName = O.value("nickname").toString();
    A.Sex = O.value("sex").toInt();
    A.Deptid = O.value("deptid").toString();
    A.IBTeach = O.value("ibteach").toBool();
    A.IBOperID = O.value("iboperid").toString();
    A.Vipsdate = O.value("vipsdate").toString();
    A.Vipedate = O.value("vipedate").toString();
    A.Belong = O.value("belong").toString();
    A.EnumModule = O.value("enummodule").toString();
    A.PhoneNum = O.value("phonenum").toString();
    A.OnlineTime = O.value("onlinetime").toDouble();
    A.PhoneMesCount = O.value("phonemescount").toInt();
    A.FNotice = O.value("fnotice").toString();
    A.OauthToken = O.value("oauth_token").toString();
    A.OauthTokenSecret = O.value("oauth_token_secret").toString();
    A.Barred = O.value("barred").toBool();
    A.Elsewhere = O.value("elsewhere").toBool();
    A.LoginError = O.value("loginerror").toInt();
    A.NoDisturb = O.value("nodisturb").toBool();
    // The key's presence alone marks an explicit list, so "contacts": [] means no contacts at all
    // rather than the defaults.
    A.HasContactList = O.contains("contacts");
    for (const QJsonValue& V : O.value("contacts").toArray())
        A.Contacts << V.toString();
    // Maps each entry's roomid to its edate text; a repeated roomid keeps the last entry.
    for (const QJsonValue& V : O.value("boxes").toArray())
        A.Boxes.insert(V.toObject().value("roomid").toInt(), V.toObject().value("edate").toString());
    return A;
}

TDevRoom ReadRoom(const QJsonObject& O)
{
    TDevRoom R;
    R.RoomID = O.value("roomid").toInt();
    R.Deptid = O.value("roomdeptid").toString();
    R.RoomName = O.value("roomname").toString();
    R.CreateUser = O.value("createuser").toString();
    R.CreateTime = O.value("createtime").toString();
    R.Mark = O.value("roommark").toString();
    R.Notice = O.value("notice").toString();
    R.Belong = O.value("belong").toString();
    R.BelongName = O.value("belongname").toString();
    R.AssistantList = O.value("assistantlist").toString();
    R.BackList = O.value("backlist").toString();
    R.RoomPwd = O.value("roompwd").toString();
    R.WorkUser = O.value("workuser").toString();
    R.PVisits = O.value("pvisits").toInt();
    R.BoxInstructions = O.value("boxinstructions").toBool();
    // A course given relative to the server's start keeps the sample data "live" whenever the
    // demo runs.
    const QJsonObject Course = O.value("course").toObject();
    if (!Course.isEmpty()) {
        // With startedminutesago 30 and lengthminutes 90 at clock value N, the course runs from
        // N-1800 to N+3600, so it is always half an hour in when the server starts.
        const qint64 Begin = LocalClockSeconds() - Course.value("startedminutesago").toInt() * 60;
        R.SVBeginTime = quint32(Begin);
        R.SVEndTime = quint32(Begin + Course.value("lengthminutes").toInt() * 60);
    }
    return R;
}

} // namespace

std::optional<TDevData> TDevData::LoadFromFile(const QString& FileName, QString& Error)
{
    QFile File(FileName);
    if (!File.open(QIODevice::ReadOnly)) {
        Error = QStringLiteral("cannot read %1: %2").arg(FileName, File.errorString());
        return std::nullopt;
    }
    return LoadFromJson(File.readAll(), Error);
}

std::optional<TDevData> TDevData::LoadFromJson(const QByteArray& Json, QString& Error)
{
    QJsonParseError ParseError;
    const QJsonDocument Doc = QJsonDocument::fromJson(Json, &ParseError);
    // Anything but a top-level object is refused, including a valid JSON array.
    if (!Doc.isObject()) {
        Error =
            QStringLiteral("sample data is not a JSON object: %1").arg(ParseError.errorString());
        return std::nullopt;
    }
    const QJsonObject Root = Doc.object();
    TDevData Data;
    const QJsonObject Settings = Root.value("settings").toObject();
    for (auto It = Settings.begin(); It != Settings.end(); ++It) {
        // ftpport is read as a number, falling back to 21 when it is not one; every other setting
        // is read as text, so a non-string value becomes empty.
        if (It.key() == QLatin1String("ftpport"))
            Data.FFtpPort = It.value().toInt(21);
        else
            Data.FSettings.insert(It.key(), It.value().toString());
    }
    for (const QJsonValue& V : Root.value("departments").toArray()) {
        const QJsonObject O = V.toObject();
        Data.FDepartments.append({O.value("deptid").toString(), O.value("deptname").toString(),
                                  O.value("notice").toString()});
    }
    for (const QJsonValue& V : Root.value("accounts").toArray()) {
        TDevAccount A = ReadAccount(V.toObject());
        // A bad account aborts the whole load; rooms are taken as they are, without such checks.
        if (A.UserId.isEmpty()) {
            Error = QStringLiteral("an account without userid");
            return std::nullopt;
        }
        // FindAccount ignores case, so "Bob" and "bob" count as the same account.
        if (Data.FindAccount(A.UserId)) {
            Error = QStringLiteral("account %1 appears twice").arg(A.UserId);
            return std::nullopt;
        }
        Data.FAccounts.append(A);
    }
    for (const QJsonValue& V : Root.value("rooms").toArray())
        Data.FRooms.append(ReadRoom(V.toObject()));
    return Data;
}

void TDevData::SetSetting(const QString& Key, const QString& Value)
{
    // toInt gives 0 for text that is not a number, which sets the port to 0.
    if (Key == QLatin1String("ftpport"))
        FFtpPort = Value.toInt();
    else
        FSettings.insert(Key, Value);
}

TDevAccount* TDevData::FindAccount(const QString& UserId)
{
    // First match in list order; the pointer stays valid only while FAccounts is not resized.
    for (TDevAccount& A : FAccounts)
        if (A.UserId.compare(UserId, Qt::CaseInsensitive) == 0)
            return &A;
    return nullptr;
}

const TDevAccount* TDevData::FindAccount(const QString& UserId) const
{
    return const_cast<TDevData*>(this)->FindAccount(UserId);
}

TDevRoom* TDevData::FindRoom(const QString& Deptid, int RoomID)
{
    // Room department IDs match regardless of case, while FindDepartment below compares them
    // exactly.
    for (TDevRoom& R : FRooms)
        if (R.RoomID == RoomID && R.Deptid.compare(Deptid, Qt::CaseInsensitive) == 0)
            return &R;
    return nullptr;
}

const TDevDepartment* TDevData::FindDepartment(const QString& Deptid) const
{
    for (const TDevDepartment& D : FDepartments)
        if (D.Deptid == Deptid)
            return &D;
    return nullptr;
}

QList<const TDevAccount*> TDevData::ContactsOf(const TDevAccount& Account) const
{
    QList<const TDevAccount*> Result;
    // IDs with no matching account are dropped quietly; the result keeps the list's order.
    if (Account.HasContactList) {
        for (const QString& Id : Account.Contacts)
            if (const TDevAccount* Other = FindAccount(Id))
                Result.append(Other);
        return Result;
    }
    // The default rules never include the account itself.
    for (const TDevAccount& Other : FAccounts)
        if (&Other != &Account && IsDefaultContact(Account, Other))
            Result.append(&Other);
    return Result;
}

bool TDevData::IsDefaultContact(const TDevAccount& Me, const TDevAccount& Other) const
{
    const int T = Other.UserType;
    // Customers and advisors are linked through IBOperID: a customer sees the advisor its IBOperID
    // names, and an advisor sees the customers whose IBOperID is its own ID; an unknown user type
    // sees nobody.
    switch (Me.UserType) {
    case UT_Customer:
        return T == UT_Service ||
               (T == UT_Advisor && Other.UserId.compare(Me.IBOperID, Qt::CaseInsensitive) == 0);
    case UT_Expert:
        return T == UT_Service || T == UT_Advisor ||
               (T == UT_Customer && Other.Deptid == Me.Deptid);
    case UT_Service:
        // Service staff see everyone but super admins, other service accounts included.
        return T != UT_SuperAdmin;
    case UT_Advisor:
        return T == UT_Service || T == UT_Expert ||
               (T == UT_Customer && Other.IBOperID.compare(Me.UserId, Qt::CaseInsensitive) == 0);
    case UT_SuperAdmin:
        return true;
    default:
        return false;
    }
}
