#include "setformat/ShortNames.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QSet>

#include <algorithm>

namespace pellam {

namespace {

// Characters an 8.3 name may hold besides the dot: ASCII letters and digits
// and a few marks. Blanks, + , ; = [ ], the characters no file name may hold
// elsewhere, control characters and all non-ASCII characters may not.
bool isShortNameChar(QChar c)
{
    const char16_t u = c.unicode();
    if ((u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || (u >= '0' && u <= '9'))
        return true;
    return QLatin1String("$%'-_@~`!(){}^#&").contains(c);
}

// Upper case, with every character an 8.3 name may not hold dropped.
QString cleaned(const QString& text)
{
    QString out;
    for (const QChar c : text) {
        if (!isShortNameChar(c))
            continue;
        const char16_t u = c.unicode();
        out.append((u >= 'a' && u <= 'z') ? QChar(u - 'a' + 'A') : c);
    }
    return out;
}

// A long name cut into what its alias is made of: the cleaned base (all of
// it, dots dropped) and up to three cleaned characters of the last extension.
struct AliasParts
{
    QString base;
    QString ext;

    // The alias with number n: as much of the base as leaves room for "~n".
    QString alias(int n) const
    {
        const QString tail = QLatin1Char('~') + QString::number(n);
        QString name = base.left(std::max<int>(0, 8 - tail.size())) + tail;
        if (!ext.isEmpty())
            name += QLatin1Char('.') + ext;
        return name;
    }
    // The first character every alias of these parts begins with.
    QChar lead() const { return base.isEmpty() ? QLatin1Char('~') : base.at(0); }
};

AliasParts aliasParts(const QString& fileName)
{
    // Leading dots mark no extension (".profile").
    int start = 0;
    while (start < fileName.size() && fileName.at(start) == QLatin1Char('.'))
        ++start;
    const QString name = fileName.mid(start);
    const int dot = name.lastIndexOf(QLatin1Char('.'));
    AliasParts parts;
    parts.base = cleaned(dot < 0 ? name : name.left(dot));
    if (dot >= 0)
        parts.ext = cleaned(name.mid(dot + 1)).left(3);
    return parts;
}

bool caseInsensitiveOrder(const QString& a, const QString& b)
{
    const int order = a.compare(b, Qt::CaseInsensitive);
    return order != 0 ? order < 0 : a < b;
}

// Aliases greater than this do not fit 8.3 any more ("~9999999" is the last).
constexpr int kLastAliasNumber = 9999999;

} // namespace

bool fitsEightDotThree(const QString& fileName)
{
    if (fileName.count(QLatin1Char('.')) > 1)
        return false;
    const int dot = fileName.indexOf(QLatin1Char('.'));
    const QString base = dot < 0 ? fileName : fileName.left(dot);
    const QString ext = dot < 0 ? QString() : fileName.mid(dot + 1);
    if (base.isEmpty() || base.size() > 8 || (dot >= 0 && (ext.isEmpty() || ext.size() > 3)))
        return false;
    return std::all_of(base.cbegin(), base.cend(), isShortNameChar) &&
           std::all_of(ext.cbegin(), ext.cend(), isShortNameChar);
}

// Windows hands out aliases as files are created, each taking the lowest
// number not yet taken. Without a record of creation order, the files that
// need an alias take their turns in name order (letter case ignored); the
// names that fit 8.3 as they stand are taken from the start.
QString shortNameIn(const QString& folder, const QString& fileName)
{
    if (fileName.isEmpty() || fileName == QLatin1String(".") || fileName == QLatin1String("..") ||
        fitsEightDotThree(fileName))
        return fileName;

    const AliasParts own = aliasParts(fileName);
    const QStringList names = QDir(folder).entryList(QDir::AllEntries | QDir::Hidden |
                                                     QDir::System | QDir::NoDotAndDotDot);

    // One pass over the folder.
    QSet<QString> taken; // upper case: aliases are compared without regard to case
    QList<std::pair<QString, AliasParts>> rivals; // names whose aliases could equal ours
    bool listed = false;
    for (const QString& name : names) {
        if (fitsEightDotThree(name)) {
            taken.insert(name.toUpper());
            continue;
        }
        listed = listed || name == fileName;
        AliasParts parts = name == fileName ? own : aliasParts(name);
        if (parts.ext == own.ext && parts.lead() == own.lead())
            rivals.append({name, std::move(parts)});
    }
    if (!listed)
        rivals.append({fileName, own});
    std::sort(rivals.begin(), rivals.end(),
              [](const auto& a, const auto& b) { return caseInsensitiveOrder(a.first, b.first); });

    // Names whose bases agree in their first six characters have the same
    // aliases, number for number. As numbers are only ever taken, each such
    // group goes on from the number where its last search ended.
    QHash<QString, int> nextFree;
    for (const auto& [name, parts] : rivals) {
        const QString group = parts.base.left(6);
        auto next = nextFree.find(group);
        if (next == nextFree.end())
            next = nextFree.insert(group, 1);
        int& n = next.value();
        while (n < kLastAliasNumber && taken.contains(parts.alias(n)))
            ++n;
        const QString alias = parts.alias(n);
        if (name == fileName)
            return alias;
        taken.insert(alias);
    }
    return own.alias(1); // not reached: the file is among its rivals
}

QString shortPathOf(const QString& path)
{
    if (!QFileInfo::exists(path))
        return path;
    const int slash = path.lastIndexOf(QLatin1Char('/'));
    const QString name = path.mid(slash + 1);
    const QString folder =
        slash < 0 ? QStringLiteral(".") : (slash == 0 ? QStringLiteral("/") : path.left(slash));
    return path.left(slash + 1) + shortNameIn(folder, name);
}

} // namespace pellam
