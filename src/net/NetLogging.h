#pragma once

#include <QLoggingCategory>

// The server link's log: "quillon.net". Off below warnings unless a logging rule or the
// program's --verbose turns it on, because message bodies include private talk:
//  - warning: the link failed (refused, broken, a message over the size cap);
//  - info: one line per received message with its protocol number and length;
//  - debug: the received message itself, secrets masked.
// Tests and tools silence or open this area alone ("quillon.net.debug=true").
Q_DECLARE_LOGGING_CATEGORY(lcNet)

// The logging rules that turn the whole protocol trace on, bodies included.
inline constexpr char NetVerboseRules[] = "quillon.net.debug=true\nquillon.net.info=true";
