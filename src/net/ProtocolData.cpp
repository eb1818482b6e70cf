#include "ProtocolData.h"

#include "core/json/TJsonReader.h"
#include "core/json/TJsonWriter.h"

QString PackProtocolData(int Protocol, const QString& Data)
{
    TJsonWriter writer;
    writer.BeginObject()
        .AddInt(u"protocol", Protocol)
        .AddString(u"data", Data)
        .AddInt(u"version", ProtocolVersion)
        .EndObject();
    return writer.TakeText();
}

bool UnpackProtocolData(const QString& Text, int& Protocol, QString& Data, int& Version)
{
    TJsonDocument doc;
    return UnpackProtocolData(Text, doc, Protocol, Data, Version);
}

bool UnpackProtocolData(const QString& Text, TJsonDocument& doc, int& Protocol, QString& Data,
                        int& Version)
{
    if (!doc.ParseObject(Text))
        return false;
    const TJsonValue root = doc.Root();
    Protocol = root.GetInt(u"protocol");
    Data = root.GetString(u"data");
    Version = root.GetInt(u"version");
    return true;
}
