#pragma once

// libcups keeps the print server it reaches, the server's port, the user it
// asks as and the encryption it asks for separately for each thread: a
// thread reads them from the environment and client.conf the first time it
// asks, and keeps them; a program may set them for one thread (Qt's password
// dialog sets the user that the user typed). A request that one thread hands
// to another to make is made with the settings of the thread that handed it
// over, so that it reaches the same server as the same user.

#include <QByteArray>

class CupsThreadSettings {
public:
    // The settings of the calling thread (read now, when it has none yet).
    static CupsThreadSettings OfThisThread();
    // Gives the calling thread these settings.
    void ApplyToThisThread() const;

private:
    QByteArray server_;
    int port_ = 0;
    QByteArray user_;
    int encryption_ = 0;
};
