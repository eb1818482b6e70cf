/*
 * Pushes one fuzz input through the client's receive path the way a server's bytes arrive.
 * TFrameBuffer splits the input into frames, TAnsiCodec decodes each one, every document that
 * parses is walked, and the decoded text is handed to a single long-lived TVekAppClient.
 * SetHandlers installs a callback for every event, so each dispatch branch has a handler to reach,
 * and the handlers that receive JSON texts run the matching readers on them. Because the client
 * persists between inputs, FuzzDispatchOne clears its queued requests and its contacts after each
 * input.
 */
#include "FuzzDispatch.h"

#include "core/RecordJson.h"
#include "net/TAnsiCodec.h"
#include "net/TFrameBuffer.h"
#include "net/TVekAppClient.h"
#include "net/TVekClient.h"

#include <QLoggingCategory>

namespace {

// Walks every value so each getter runs on every kind of node.
qsizetype Walk(const TJsonValue& Value, int Depth = 0)
{
    // Every getter is called on each node and the results are summed, so none of the calls goes
    // unused.
    qsizetype sum = Value.ToString().size() + Value.ToInt() + qsizetype(Value.ToBool()) +
                    qsizetype(Value.ToInt64() & 1) + qsizetype(Value.ToDouble() > 0);
    // Nodes deeper than 64 levels are read but not descended into, which bounds the recursion on
    // deeply nested input.
    if (Depth > 64)
        return sum;
    for (const TJsonValue child : Value)
        sum += Walk(child, Depth + 1);
    // The keyed lookup runs on every node, objects and non-objects alike.
    return sum + Value[u"roomid"].ToInt();
}

void ReadNested(const QString& Text)
{
    ReadContactList(Text);
    ReadRoomUserList(Text);
    ReadImageList(Text);
    ReadFileList(Text);
    ReadFileInfo(Text);
}

void SetHandlers(TVekAppClient& C)
{
    C.SetOnCreateRoom([](std::unique_ptr<TRoomItem>, const QString&) {});
    C.SetOnAddRoomItem([](std::unique_ptr<TRoomItem>) {});
    C.SetOnDeleteRoom([](const QString&, bool, int) {});
    C.SetOnEnterRoom([](std::unique_ptr<TMeInfo>, TRoomItem&, bool, const QString&) {});
    C.SetOnRecNotice([](int, int, const QString&) {});
    C.SetOnRecCmd([](TOrderItem&) {});
    C.SetOnRecMes([](TMessageItem& Item) {
        ReadImageList(Item.ImgData);
        TJsonDocument font;
        font.Parse(Item.FontString);
    });
    C.SetOnConnect([](bool) {});
    C.SetOnAddRoomUserItem([](int, bool, const QString& List) { ReadRoomUserList(List); });
    C.SetOnExitRoom([](int, int, int, const QString&, const QString&) {});
    C.SetOnEditRoom([](const TRoomItem*, const QString&) {});
    C.SetOnChangeBackList([](int, const QString&, const QString&) {});
    C.SetOnChangeAssistant([](int, const QString&, const QString&) {});
    C.SetOnSetAssistant([](int, const QString&, const QString&) {});
    C.SetOnKickUser([](int, const QString&, const QString&) {});
    C.SetOnImageUploadEnd([](int, const QString&) {});
    // On login, the lists held in the user info go through all the nested readers.
    C.SetOnLogin([&C](int) { ReadNested(C.MeInfo().UserList); });
    // What the contact tree does with the list: the directory is emptied and refilled, one
    // record per user ID.
    C.SetOnImFriendList([&C](const QString& List) {
        C.ClearFriendList();
        for (auto& contact : ReadContactList(List))
            C.AddFriendInfo(std::move(contact));
    });
    C.SetOnRecPhoneMes([](TPhoneMesItem&) {});
    C.SetOnRecImSendMes([](TMessageItem& Item) { ReadImageList(Item.ImgData); });
    C.SetOnIMImageUploadEnd([](const QString&, const QString&, const QString&) {});
    C.SetOnUserState([](int, const QString&, const QString&, bool) {});
    C.SetOnPhoneSendMes([](TPhoneMesItem&) {});
    C.SetOnDisConnectUser([](const QString&) {});
    C.SetOnFileUpEnd([](int) {});
    C.SetOnAddFileShare([](bool, int) {});
    C.SetOnGetBox([](int, bool, const QString&) {});
    C.SetOnGetFileList([](bool, const QString& List) { ReadFileList(List); });
    C.SetOnEditFileShare([](bool, const QString& Info) { ReadFileInfo(Info); });
    C.SetOnDelFileShare([](bool, int) {});
    C.SetOnDecreaseCmsCount([] {});
    C.SetOnAddUserToImUserList([](TMeInfo&) {});
    C.SetOnMusicPlay([](TMusicItem&) {});
    C.SetOnMusicPosition([](TMusicItem&) {});
    C.SetMessageBoxHandler([](const QString&, const QString&) {});
}

TVekAppClient& Client()
{
    // Built once on first use and kept for the rest of the process. The logging filter is set
    // first so that debug output stays off while fuzzing.
    static TVekAppClient* client = [] {
        QLoggingCategory::setFilterRules(QStringLiteral("quillon.debug=false"));
        auto* c = new TVekAppClient(nullptr);
        SetHandlers(*c);
        return c;
    }();
    return *client;
}

} // namespace

int FuzzDispatchOne(const uint8_t* Data, size_t Size)
{
    static TAnsiCodec codec;
    TVekAppClient& client = Client();
    // A fresh buffer for each input, so no partial frame carries over from the previous one; 64 *
    // 1024 is the size cap it is given.
    TFrameBuffer frames(64 * 1024);
    QList<QByteArray> complete;
    frames.Append(QByteArrayView(reinterpret_cast<const char*>(Data), qsizetype(Size)), complete);
    for (const QByteArray& frame : complete) {
        const QString text = codec.Decode(frame);
        TJsonDocument doc;
        // The text is walked only if it parses, but it is dispatched either way, so malformed text
        // also reaches DoReceiveData.
        if (doc.Parse(text))
            Walk(doc.Root());
        client.DoReceiveData(text);
    }
    // Replies queue requests (the contact list after a login) and contacts pile up; neither
    // may grow across inputs.
    client.VekClient().ClearAllData();
    client.ClearFriendList();
    return 0;
}
