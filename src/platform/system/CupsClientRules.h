#pragma once

// What every client of the CUPS print server goes by, as libcups does: how
// the server tells the names of its destinations apart, and where a client
// finds its settings. Free of libcups, so that the editor can go by it
// without loading its CUPS module; the CUPS spooler goes by the same.

#include <QByteArrayView>
#include <QString>
#include <QStringList>

// Whether `a` and `b` (UTF-8) are one destination name to the server: their
// ASCII letters in any case, every other byte the same ("Qé" and "QÉ" are
// two names).
bool SameCupsName(QByteArrayView a, QByteArrayView b);

// The client's settings file `name` ("client.conf", "lpoptions") in the
// places libcups reads it from, the place that counts first: the user's
// ("~/.cups/<name>", the folder from HOME when it is set, even to nothing,
// else from the user's account; left out when neither gives one), then the
// system's (in CUPS_SERVERROOT when it is set, else in /etc/cups).
QStringList CupsClientFiles(const char* name);

// Where the client takes the print server's name from, as libcups looks:
// "CUPS_SERVER" when that variable is set to a name, else the first
// client.conf of CupsClientFiles with a "ServerName" line (in any case).
// Empty when none of them names one.
QString CupsServerNameSource();
