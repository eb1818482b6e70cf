#pragma once

#include <QByteArray>
#include <QString>

class TIniFile;

// TVOption.ini [Server]: where the message server is and how to speak to it. The one place
// these keys are named; keys and section are matched ignoring case, like every settings key.
struct TServerSettings
{
    static constexpr int DefaultPort = 8821;

    QString Host; // [Server] Host, trimmed; empty when not set
    int Port = DefaultPort;
    QByteArray CodePage;        // [Server] CodePage; empty means the link's default code page
    qint64 MaxMessageBytes = 0; // [Server] MaxMessageBytes; 0 (or anything not positive) means
                                // the transport's own limit
    // [Server] Tls: the link is encrypted. Only an empty value, "off", "0", "false" or "no"
    // leaves it in clear: a misspelt "on" must not quietly send the password unencrypted.
    bool Tls = false;
    QString CaFile; // [Server] CaFile: the certificates trusted instead of the system's roots
    // [Server] Pin: hex SHA-256 of the server's certificate as written (colons and case are
    // free); the link checks it and refuses a value that is no fingerprint.
    QString Pin;

    // The address to connect to: Host, or "127.0.0.1" when the file names none. Web
    // addresses built from the server host use Host as written.
    QString ConnectHost() const;

    static TServerSettings Load(const TIniFile& Ini);
    // Writes every key; the caller puts the file to disk.
    void Save(TIniFile& Ini) const;
};
