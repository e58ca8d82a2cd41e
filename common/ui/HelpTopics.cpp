/*
 * Parses the plain-text topics of a program's help into a map keyed by help number and gives them
 * out as What's This HTML. Control runs from forProgram(), which builds the resource paths,
 * through fromFile(), which reads the text, to fromText(), which parses it and collects problems
 * without stopping at them. assignTo() later pairs the stored topics with widgets by object name.
 * The contents page is kept only as a path and is read anew at each contentsHtml() call.
 */
#include "ui/HelpTopics.h"

#include "ui/ContextHelp.h"

#include <QFile>
#include <QRegularExpression>
#include <QWidget>

namespace pellam {

namespace {

// `ok` must not be null. It tells an unreadable file from an empty one, since both give an empty
// string.
QString readText(const QString& path, bool* ok)
{
    QFile file(path);
    *ok = file.open(QIODevice::ReadOnly);
    return *ok ? QString::fromUtf8(file.readAll()) : QString();
}

// Joins the lines of each paragraph with blanks; paragraphs are kept apart
// by one blank line, and blank lines at both ends are dropped.
QString paragraphs(const QStringList& lines)
{
    QStringList result;
    QString current;
    for (const QString& raw : lines) {
        const QString line = raw.trimmed();
        if (line.isEmpty()) {
            if (!current.isEmpty())
                result.append(current);
            current.clear();
        } else {
            // The lines "a", "b", "", "c" become "a b", a blank line, then "c".
            current += (current.isEmpty() ? QString() : QStringLiteral(" ")) + line;
        }
    }
    if (!current.isEmpty())
        result.append(current);
    return result.join(QStringLiteral("\n\n"));
}

} // namespace

QString HelpTopic::toHtml() const
{
    if (isNull())
        return QString();
    QString html = QStringLiteral("<p><b>%1</b></p>").arg(title.toHtmlEscaped());
    const QStringList parts = text.split(QStringLiteral("\n\n"), Qt::SkipEmptyParts);
    for (const QString& part : parts)
        html += QStringLiteral("<p>%1</p>").arg(part.toHtmlEscaped());
    return html;
}

HelpTopics HelpTopics::forProgram(const QString& program)
{
    const QString folder = QStringLiteral(":/help/") + program + QLatin1Char('/');
    return fromFile(folder + QStringLiteral("topics.txt"),
                    folder + program + QStringLiteral(".html"));
}

HelpTopics HelpTopics::fromFile(const QString& topicsFile, const QString& contentsFile)
{
    bool ok = false;
    const QString text = readText(topicsFile, &ok);
    HelpTopics help = fromText(text);
    help.m_contentsFile = contentsFile;
    // Parsing the empty text of an unreadable file adds no problem, so this message then stands
    // alone.
    if (!ok)
        help.m_problems.prepend(QStringLiteral("%1: cannot be read").arg(topicsFile));
    return help;
}

HelpTopics HelpTopics::fromText(const QString& text)
{
    // "@ 12 BtnOpen Open a file" gives number 12, control "BtnOpen" and title "Open a file"; a
    // control name therefore cannot contain blanks.
    static const QRegularExpression head(QStringLiteral("^@\\s*(\\d+)\\s+(\\S+)\\s+(\\S.*)$"));
    HelpTopics help;
    HelpTopic current;
    QStringList body;
    // Stores the open topic, if there is one. A topic without text is reported but not stored, so
    // its number stays free for a later topic.
    const auto finish = [&]() {
        if (current.isNull())
            return;
        current.text = paragraphs(body);
        if (current.text.isEmpty())
            help.m_problems.append(QStringLiteral("topic %1 has no text").arg(current.number));
        else
            help.m_topics.insert(current.number, current);
        current = HelpTopic();
        body.clear();
    };

    const QStringList lines = text.split(QLatin1Char('\n'));
    for (int i = 0; i < lines.size(); ++i) {
        const QString line = lines.at(i).trimmed();
        // Skipped before the body is touched, so a comment line does not split a paragraph.
        if (line.startsWith(QLatin1Char('#')))
            continue;
        if (!line.startsWith(QLatin1Char('@'))) {
            if (!current.isNull())
                body.append(line);
            else if (!line.isEmpty())
                help.m_problems.append(QStringLiteral("line %1: text outside a topic").arg(i + 1));
            continue;
        }
        // Must come before the checks below: the duplicate test needs the previous topic in the
        // map, and a malformed head line must not let its text run on into that topic.
        finish();
        const QRegularExpressionMatch match = head.match(line);
        // toInt() gives 0 for a number too large for int, so that is rejected just as "@ 0 ..."
        // is; 0 is reserved for the null topic.
        const int number = match.hasMatch() ? match.captured(1).toInt() : 0;
        if (number <= 0) {
            help.m_problems.append(
                QStringLiteral("line %1: expected \"@ number control title\"").arg(i + 1));
            continue;
        }
        // The first topic with a number wins; text under the repeated one is reported as outside a
        // topic.
        if (help.m_topics.contains(number)) {
            help.m_problems.append(
                QStringLiteral("line %1: topic %2 is given twice").arg(i + 1).arg(number));
            continue;
        }
        current.number = number;
        current.control = match.captured(2);
        current.title = match.captured(3).trimmed();
    }
    finish();
    return help;
}

QMap<int, QString> HelpTopics::whatsThisTexts() const
{
    QMap<int, QString> texts;
    for (auto it = m_topics.cbegin(); it != m_topics.cend(); ++it)
        texts.insert(it.key(), it.value().toHtml());
    return texts;
}

QList<int> HelpTopics::assignTo(QWidget* form) const
{
    QList<int> missing;
    const ContextHelp help(whatsThisTexts());
    for (const HelpTopic& topic : m_topics) {
        // findChild() searches only below the form, so the form's own name is compared first.
        QWidget* control =
            form->objectName() == topic.control ? form : form->findChild<QWidget*>(topic.control);
        if (control)
            help.assign(control, topic.number);
        else
            missing.append(topic.number);
    }
    return missing;
}

QString HelpTopics::contentsHtml() const
{
    bool ok = false;
    return m_contentsFile.isEmpty() ? QString() : readText(m_contentsFile, &ok);
}

} // namespace pellam
