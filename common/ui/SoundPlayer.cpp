/*
 * Plays a sound file through one QSoundEffect, which may finish loading after play() has returned.
 * m_playWhenReady marks a request still waiting: play() sets it, and onStatusChanged() clears it
 * when it starts the sound or falls back to the default.
 */
#include "ui/SoundPlayer.h"

#include <QApplication>
#include <QAudioDevice>
#include <QFileInfo>
#include <QMediaDevices>
#include <QSoundEffect>
#include <QUrl>

namespace pellam {

SoundPlayer::SoundPlayer(QObject* parent) : QObject(parent), m_effect(new QSoundEffect(this))
{
    connect(m_effect, &QSoundEffect::statusChanged, this, &SoundPlayer::onStatusChanged);
}

void SoundPlayer::setDefaultSound(std::function<void()> sound)
{
    m_defaultSound = std::move(sound);
}

void SoundPlayer::playDefault()
{
    if (m_defaultSound)
        m_defaultSound();
    else
        QApplication::beep();
}

void SoundPlayer::play(const QString& file)
{
    const QFileInfo info(file);
    if (file.isEmpty() || !info.isFile() || !info.isReadable() ||
        QMediaDevices::audioOutputs().isEmpty()) {
        m_effect->stop();
        // Drops a load still under way, which could otherwise start over the default sound.
        m_playWhenReady = false;
        playDefault();
        return;
    }
    // Load afresh each time: the file may have changed since the last call.
    m_effect->stop();
    m_playWhenReady = true;
    // Setting the same source again has no effect, so it is emptied first.
    m_effect->setSource(QUrl());
    m_effect->setSource(QUrl::fromLocalFile(info.absoluteFilePath()));
    // Covers a status reached without a later signal; the cleared flag prevents a second start.
    onStatusChanged();
}

void SoundPlayer::onStatusChanged()
{
    if (!m_playWhenReady)
        return;
    switch (m_effect->status()) {
    case QSoundEffect::Ready:
        m_playWhenReady = false;
        m_effect->play();
        break;
    case QSoundEffect::Error:
        m_playWhenReady = false;
        playDefault();
        break;
    default:
        break;
    }
}

} // namespace pellam
