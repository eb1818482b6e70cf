#pragma once

#include <QString>

// The envelope around every message: {"protocol":N,"data":"<inner JSON text>","version":48}.
// The inner object travels as a JSON string, so its quotes and backslashes are escaped once
// more by the envelope.
inline constexpr int ProtocolVersion = 48;

QString PackProtocolData(int Protocol, const QString& Data);

// False when Text is not a JSON object; the outputs are then unspecified. A "data" sent as an
// object (not a string) yields that object's JSON text. Missing members read as 0 / empty.
// Never throws.
bool UnpackProtocolData(const QString& Text, int& Protocol, QString& Data, int& Version);

class TJsonDocument;
// The same, parsing into Scratch so a caller that unpacks many envelopes reuses its buffers.
bool UnpackProtocolData(const QString& Text, TJsonDocument& Scratch, int& Protocol, QString& Data,
                        int& Version);
