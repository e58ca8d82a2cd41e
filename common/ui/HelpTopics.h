#pragma once

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

class QWidget;

namespace pellam {

// One context topic of a program's help: the help number of a control of
// its options dialog, the control's name, a title and a plain text whose
// paragraphs are separated by blank lines. A null topic has number 0.
struct HelpTopic
{
    int number = 0;
    QString control;
    QString title;
    QString text;

    bool isNull() const { return number == 0; }
    // Title and text as HTML for a What's This pop-up.
    QString toHtml() const;
};

// A program's help: its contents page (HTML) and its context topics by help
// number. Both are compiled into the program as resources under
// ":/help/<program>/": the contents "<program>.html" and the topics
// "topics.txt".
//
// The topics file is plain text. A line "@ <number> <control> <title>"
// starts a topic; the lines up to the next such line are its text, with
// blank lines between paragraphs; lines starting with "#" are comments.
// What is wrong in a file is listed by problems(), never silently dropped.
class HelpTopics
{
public:
    HelpTopics() = default;

    // The help of a program by its executable name ("kardel", "tovrin").
    static HelpTopics forProgram(const QString& program);
    // Topics read from a file or resource, with an optional contents file.
    static HelpTopics fromFile(const QString& topicsFile, const QString& contentsFile = QString());
    // Topics parsed from the text of a topics file.
    static HelpTopics fromText(const QString& text);

    // The topic of a help number; a null topic when the number has none.
    HelpTopic topic(int number) const { return m_topics.value(number); }
    QList<int> numbers() const { return m_topics.keys(); }
    bool isEmpty() const { return m_topics.isEmpty(); }

    // Topic texts as HTML by number, as ContextHelp takes them.
    QMap<int, QString> whatsThisTexts() const;

    // Gives every control of `form` that a topic names (by objectName) its
    // help number and What's This text through ContextHelp. Returns the
    // numbers whose control the form does not have.
    QList<int> assignTo(QWidget* form) const;

    // The contents page: its path (a resource path, as HelpWindow takes it)
    // and its HTML; the HTML is empty when the page cannot be read.
    QString contentsFile() const { return m_contentsFile; }
    QString contentsHtml() const;

    // What was wrong with the topics file: unreadable, malformed topic
    // lines, repeated numbers, topics without text.
    QStringList problems() const { return m_problems; }

private:
    QMap<int, HelpTopic> m_topics;
    QString m_contentsFile;
    QStringList m_problems;
};

} // namespace pellam
