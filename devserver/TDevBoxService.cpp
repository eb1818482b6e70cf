/*
 * Answers two subscription queries from the server's in-memory data. The constructor registers
 * both handlers with the server under their protocol numbers. Each handler reads the request,
 * builds a JSON reply and sends it on the same session under the same number.
 */
#include "devserver/TDevBoxService.h"

#include "core/UserType.h"
#include "core/json/TJsonReader.h"
#include "core/json/TJsonWriter.h"
#include "devserver/TDevServer.h"
#include "devserver/TDevSession.h"
#include "net/ProtocolNumbers.h"

#include <QDate>

TDevBoxService::TDevBoxService(TDevServer& Server) : FServer(Server)
{
    FServer.Register(PN_GetBox, [this](TDevSession& S, const TDevRequest& R) { OnGetBox(S, R); });
    FServer.Register(PN_CmdCms, [this](TDevSession& S, const TDevRequest& R) { OnCmdCms(S, R); });
}

void TDevBoxService::OnGetBox(TDevSession& Session, const TDevRequest& Request)
{
    // Always about the connection's own account: one user cannot look up another's service.
    const TDevAccount& Me = *FServer.AccountOf(Session);
    const int RoomID = Request.Data.GetInt(u"roomid");
    const QString EDate = Me.Boxes.value(RoomID);
    // Only the first ten characters are parsed, so a time part is ignored and the box counts
    // through its end day; a room with no entry gives an empty string, an invalid date and ok
    // false.
    const QDate End = QDate::fromString(EDate.left(10), QStringLiteral("yyyy-MM-dd"));
    const bool Ok = End.isValid() && End >= QDate::currentDate();
    TJsonWriter W;
    W.BeginObject()
        .AddBool(u"ok", Ok)
        .AddString(u"edate", Ok ? EDate : QString())
        .AddInt(u"roomid", RoomID)
        .EndObject();
    Session.Send(PN_GetBox, W.Text());
}

void TDevBoxService::OnCmdCms(TDevSession& Session, const TDevRequest& Request)
{
    const QString ExpertId = Request.Data.GetString(u"expertid");
    const TDevAccount* Expert = FServer.Data().FindAccount(ExpertId);
    // A refusal carries only ok false; on success isgetcms is echoed back unchanged.
    const bool Ok = Expert && Expert->UserType == UT_Expert;
    TJsonWriter W;
    W.BeginObject().AddBool(u"ok", Ok);
    if (Ok)
        W.AddString(u"expertid", Expert->UserId)
            .AddBool(u"isgetcms", Request.Data.GetBool(u"isgetcms"));
    W.EndObject();
    Session.Send(PN_CmdCms, W.Text());
}
