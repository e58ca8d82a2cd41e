#pragma once

#include <QObject>

#include <functional>

class QSoundEffect;

namespace pellam {

// Plays a wave file asynchronously: play() returns at once and the sound
// goes on while the program works. A new sound replaces one still playing.
// A file that is missing or cannot be played (not a wave file, no sound
// output) gives the system's default sound instead, QApplication::beep().
class SoundPlayer : public QObject
{
    Q_OBJECT

public:
    explicit SoundPlayer(QObject* parent = nullptr);

    void play(const QString& file);

    // Tests replace the default sound.
    void setDefaultSound(std::function<void()> sound);

private:
    void onStatusChanged();
    void playDefault();

    QSoundEffect* m_effect;
    bool m_playWhenReady = false;
    std::function<void()> m_defaultSound;
};

} // namespace pellam
