#pragma once

#include <QMap>
#include <QString>

class QWidget;

namespace pellam {

// Context help by help number: the program supplies its topics (number to
// text, plain or HTML), and each control gets its number. The topic shows
// as the control's What's This text (Shift+F1, the title bar's help button
// of a dialog, or QWhatsThis::createAction()). A control without a number of
// its own shows the topic of the nearest enclosing control that has one,
// since What's This requests go up to the parent widgets until answered.
class ContextHelp
{
public:
    explicit ContextHelp(QMap<int, QString> topics = {});

    void setTopics(QMap<int, QString> topics) { m_topics = std::move(topics); }
    QString topic(int number) const { return m_topics.value(number); }

    // Gives `control` the help number and the What's This text of its topic
    // (none when the number has no topic).
    void assign(QWidget* control, int number) const;

    // The help number of a control: its own, else that of the nearest
    // enclosing control; 0 when none has one.
    static int numberOf(const QWidget* control);

private:
    QMap<int, QString> m_topics;
};

} // namespace pellam
