#pragma once

#include <QTemporaryDir>

// Points the settings store (and the drive map beside it) at a fresh empty
// folder for as long as the object lives.
class IsolatedSettings
{
public:
    IsolatedSettings();
    ~IsolatedSettings();
    QString configHome() const { return m_dir.path(); }
    // The bytes of the settings store's file, empty while there is none.
    QByteArray storeBytes() const;

private:
    QTemporaryDir m_dir;
    QByteArray m_previous;
    bool m_hadPrevious = false;
};
